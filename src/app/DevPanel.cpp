/*
 * Fills the panel with callbacks for the overlay to call. They capture nothing and look up the
 * profile, battle, engine and loading screen when pressed, so the panel can be built before those
 * exist and outlast a scene change.
 */
#include "app/DevPanel.h"

#include <algorithm>
#include <limits>

#include "app/MapScene.h"
#include "battle/RoleManage.h"
#include "compose/Loading.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frame/GameConfig.h"
#include "profile/UserData.h"

namespace app {

engine::overlay::DevPanel makeDevPanel() {
  engine::overlay::DevPanel panel;
  panel.buttons.emplace_back("Erase all stored data", [] {
    UserData::eraseAllStoredData();
    engine::Log::Info("developer: erased all stored data; the profile is not saved this run");
  });
  panel.buttons.emplace_back("Add 1000 gold", [] {
    if (UserData* ud = UserData::Manage()) {
      ud->addGold(1000);
    }
  });
  panel.buttons.emplace_back("Add a level-90 reinforcement hero", [] {
    // Outside a battle the press is only logged, and the squad is left alone.
    if (!GameConfig::IsBattle()) {
      engine::Log::Info("developer: reinforcements join a running battle only");
      return;
    }
    if (RoleManage* roles = RoleManage::Manage()) roles->addReinforcements(1001, 90);
  });
  panel.getTimeScale = [] { return engine::Engine::current().timeScale(); };
  panel.setTimeScale = [](float s) { engine::Engine::current().setTimeScale(s); };
  panel.jumpToMap = [](int mapId) {
    // An existing loading screen takes the jump; without one the map scene is loaded directly.
    if (Loading* loading = Loading::load.get())
      loading->loadMap(mapId);
    else
      loadMapScene(mapId);
  };
  return panel;
}

}  // namespace app
