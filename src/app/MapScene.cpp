#include "app/MapScene.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneAsset.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace app {

bool loadMapScene(int mapId) {
  const std::string name = "map_" + std::to_string(mapId);
  if (!engine::Resources::Exists<engine::SceneAsset>(engine::SceneAsset::resourcePath(name))) {
    engine::Log::Error("no scene for map ", mapId);
    return false;
  }
  return engine::SceneManager::LoadScene(name) != nullptr;
}

}  // namespace app
