#include "app/MapScene.h"

#include <cstdio>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneAsset.h"
#include "engine/scene/SceneManager.h"

namespace app {

bool loadMapScene(int mapId) {
  const std::string name = "map_" + std::to_string(mapId);
  // A command-line failure is said whatever the log setting.
  if (!engine::Resources::Exists<engine::SceneAsset>(engine::SceneAsset::resourcePath(name))) {
    std::fprintf(stderr, "kettlerun: --map %d: there is no scene map_%d\n", mapId, mapId);
    return false;
  }
  if (engine::SceneManager::LoadScene(name)) return true;
  std::fprintf(stderr, "kettlerun: the scene map_%d could not be loaded\n", mapId);
  return false;
}

}  // namespace app
