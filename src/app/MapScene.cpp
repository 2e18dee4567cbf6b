#include "app/MapScene.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace app {

int sceneOfMap(int mapId) {
  auto table = engine::Resources::Load<engine::TextAsset>("Data/map_level");
  if (!table) return 0;
  const auto doc = nlohmann::json::parse(table->text(), nullptr, false);
  const nlohmann::json& rows =
      doc.is_object() && doc.contains("dataArray") ? doc["dataArray"] : doc;
  if (!rows.is_array()) return 0;
  for (const auto& row : rows)
    if (row.is_object() && row.value("id", 0) == mapId) return row.value("map", 0);
  return 0;
}

bool loadScene(int sceneNumber) {
  const std::string name = "map_" + std::to_string(sceneNumber);
  if (!engine::Resources::Exists<engine::SceneAsset>(engine::SceneAsset::resourcePath(name))) {
    engine::Log::Error("no scene ", name);
    return false;
  }
  return engine::SceneManager::LoadScene(name) != nullptr;
}

bool loadMapScene(int mapId) {
  const int scene = sceneOfMap(mapId);
  if (scene <= 0) {
    engine::Log::Error("no map ", mapId, " in the map table");
    return false;
  }
  return loadScene(scene);
}

}  // namespace app
