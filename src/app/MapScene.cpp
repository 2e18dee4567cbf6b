/*
 * Turns a map id into a scene and loads it, saying on stderr why a load failed. loadMapScene asks
 * sceneOfMap for the number and hands it to loadScene, which checks that the asset exists before
 * loading it.
 */
#include "app/MapScene.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/SceneManager.h"

namespace app {

int sceneOfMap(int mapId) {
  auto table = engine::Resources::Load<engine::TextAsset>("Data/map_level");
  if (!table) return 0;
  // With exceptions off, broken JSON parses to a discarded value, which is neither object nor
  // array, so the result is 0.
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
  // A command-line failure is said whatever the log setting.
  if (!engine::Resources::Exists<engine::SceneAsset>(engine::SceneAsset::resourcePath(name))) {
    std::fprintf(stderr, "kettlerun: there is no scene %s\n", name.c_str());
    return false;
  }
  if (engine::SceneManager::LoadScene(name)) return true;
  std::fprintf(stderr, "kettlerun: the scene %s could not be loaded\n", name.c_str());
  return false;
}

bool loadMapScene(int mapId) {
  const int scene = sceneOfMap(mapId);
  // Zero also covers a record without a "map" field.
  if (scene <= 0) {
    std::fprintf(stderr, "kettlerun: --map %d: there is no such map in the map table\n", mapId);
    return false;
  }
  return loadScene(scene);
}

}  // namespace app
