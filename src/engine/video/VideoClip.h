#pragma once
#include <string>

#include "engine/assets/Asset.h"

namespace engine {

// A packaged video ("Video/v11" → Video/v11.mp4). The core keeps only where it is; a video
// backend decodes it.
class VideoClip : public Asset {
 public:
  explicit VideoClip(std::string filePath) : filePath_(std::move(filePath)) {}
  const std::string& filePath() const { return filePath_; }
  static void RegisterAssetKind();

 private:
  std::string filePath_;
};

}  // namespace engine
