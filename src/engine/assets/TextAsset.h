#pragma once
#include <memory>
#include <string>

#include "engine/assets/Asset.h"

namespace engine {

// A packaged text file (.json, .txt, .bytes), read whole.
class TextAsset : public Asset {
 public:
  explicit TextAsset(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }

  static void RegisterAssetKind();

 private:
  std::string text_;
};

}  // namespace engine
