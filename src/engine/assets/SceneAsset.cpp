/*
 * Turns scene text into a JSON document and registers the loader that does this for ".scene.json"
 * files. The loader reads the file through Resources, Parse checks the outer shape, and the asset
 * keeps the document, to which roots() returns a reference.
 */
#include "engine/assets/SceneAsset.h"
#include "engine/json/JsonText.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

const nlohmann::json& SceneAsset::roots() const {
  // Static, because the function returns a reference that must outlive the call.
  static const nlohmann::json empty = nlohmann::json::array();
  auto it = document_.find("roots");
  return it == document_.end() ? empty : *it;
}

std::shared_ptr<SceneAsset> SceneAsset::Parse(const std::string& text, const std::string& label) {
  std::string error;
  nlohmann::json j = parseJsonDocument(text, &error);
  if (j.is_discarded()) {
    Log::Error(label, ": not valid JSON (", error, ")");
    return nullptr;
  }
  if (!j.is_object()) {
    Log::Error(label, ": a scene must be a JSON object with \"roots\"");
    return nullptr;
  }
  auto roots = j.find("roots");
  // A missing "roots" passes, since roots() then answers with the empty array. Refusing other
  // types here means that roots() of a parsed scene is an array in either case.
  if (roots != j.end() && !roots->is_array()) {
    Log::Error(label, ": \"roots\" must be an array");
    return nullptr;
  }
  return std::make_shared<SceneAsset>(std::move(j));
}

void SceneAsset::RegisterAssetKind() {
  Resources::RegisterKind<SceneAsset>("SceneAsset", {".scene.json"},
                                      [](const AssetSource& source) -> std::shared_ptr<SceneAsset> {
                                        std::string text;
                                        if (!Resources::ReadFile(source.filePath, text))
                                          return nullptr;
                                        return Parse(text, "scene '" + source.resourcePath + "'");
                                      });
}

}  // namespace engine
