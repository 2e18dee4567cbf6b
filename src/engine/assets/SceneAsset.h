#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/Asset.h"

namespace engine {

// A scene file, "Scenes/<name>.scene.json": { "name": "map_1", "roots": [ objects ] }.
class SceneAsset : public Asset {
 public:
  explicit SceneAsset(nlohmann::json document) : document_(std::move(document)) {}
  const nlohmann::json& document() const { return document_; }
  // The array of root object nodes (an empty array when the file has none).
  const nlohmann::json& roots() const;

  static std::shared_ptr<SceneAsset> Parse(const std::string& text, const std::string& label);
  static void RegisterAssetKind();
  // "map_1" → "Scenes/map_1".
  static std::string resourcePath(const std::string& sceneName) { return "Scenes/" + sceneName; }

 private:
  nlohmann::json document_;
};

}  // namespace engine
