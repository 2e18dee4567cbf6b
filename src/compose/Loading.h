#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class AsyncOperation;
class GameObject;
}  // namespace engine

// The loading screen and the map loader. loadMap shows the screen, loads the map's scene (or
// keeps it when the current map already uses that scene), preloads the pooled templates once
// per run, hands the map record to MapManage, and raises GameEvents.OnLoaded when both loads
// are done. The screen is the component's object: shown while active.
class Loading : public engine::Component {
 public:
  // The one loading screen: set when the component wakes, cleared when it is destroyed.
  static inline engine::Ref<Loading> load;

  const char* typeName() const override { return "Loading"; }
  void Awake() override;
  void OnDestroy() override;

  // Shows the screen; for a map id above 0 also stops the game run and starts the loads.
  void loadMap(int mapId);
  // Called as each load ends: with both done, announces the end and hides the screen.
  void overLoad();

  // The template preload has finished (it runs once per run).
  bool loaedRoleAndEnemy = false;
  // The current map load has finished.
  bool loaedMap = false;

  // The root objects of the loaded map scene, as the map load last took them.
  const std::vector<engine::Ref<engine::GameObject>>& mapRoots() const { return mapRoots_; }

  // Folders of pooled templates, in preload order.
  static const std::vector<std::string>& preloadFolders();

 private:
  engine::Routine preloadRoleAndEnemy();
  engine::Routine loadMapRoutine(int mapId);
  bool takeRoots(const std::string& sceneName);
  std::string loadEventId(const std::string& name) const;

  bool preloadStarted_ = false;
  engine::Coroutine mapLoad_;
  std::shared_ptr<engine::AsyncOperation> sceneOp_;
  std::vector<engine::Ref<engine::GameObject>> mapRoots_;
};
