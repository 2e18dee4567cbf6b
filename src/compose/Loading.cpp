#include "compose/Loading.h"

#include "battle/MapManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavSystem.h"
#include "engine/scene/SceneManager.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/Res.h"
#include "services/Analytics.h"

void Loading::Awake() {
  load = this;
}

void Loading::OnDestroy() {
  if (load.get() == this) load.reset();
}

const std::vector<std::string>& Loading::preloadFolders() {
  static const std::vector<std::string> folders{"Role",   "Enemy", "Effects",
                                                "Bullet", "Trap",  "PickUp"};
  return folders;
}

std::string Loading::loadEventId(const std::string& name) const {
  return EBPType::newOrOld(name);
}

void Loading::loadMap(int mapId) {
  gameObject()->SetActive(true);
  if (mapId <= 0) return;
  GameConfig::IsRunGame(false);
  // A second request while the first preload still runs does not start another one.
  if (!loaedRoleAndEnemy && !preloadStarted_) {
    preloadStarted_ = true;
    StartCoroutine(preloadRoleAndEnemy());
  }
  // A newer request replaces a map load still under way.
  // Deliberate: the replaced load's scene is cancelled, not let through. Let through, it would
  // activate later and unload whatever scene the newer request settled on (a request back to
  // the current scene would end on the replaced map's scene with the newer map's points).
  if (mapLoad_.running()) StopCoroutine(mapLoad_);
  if (sceneOp_) engine::SceneManager::CancelLoad(sceneOp_);
  sceneOp_.reset();
  mapLoad_ = StartCoroutine(loadMapRoutine(mapId));
}

engine::Routine Loading::preloadRoleAndEnemy() {
  Analytics::post(loadEventId("LOAD_START"));
  for (const std::string& folder : preloadFolders()) {
    Res::ResList_GO.push_back(engine::Resources::LoadAll<engine::GameObjectTemplate>(folder));
    co_await engine::NextFrame();
  }
  engine::AudioClip::RegisterAssetKind();
  auto& clips = Res::ResList_AC.emplace_back();
  for (auto& clip : engine::Resources::LoadAll<engine::AudioClip>("Sound")) clips.push_back(clip);
  co_await engine::NextFrame();
  loaedRoleAndEnemy = true;
  overLoad();
}

bool Loading::takeRoots(const std::string& sceneName) {
  mapRoots_.clear();
  if (engine::Scene* scene = engine::SceneManager::GetSceneByName(sceneName))
    for (engine::GameObject* root : scene->GetRootGameObjects()) mapRoots_.emplace_back(root);
  return !mapRoots_.empty();
}

engine::Routine Loading::loadMapRoutine(int mapId) {
  loaedMap = false;
  DataManage* data = DataManage::Manage();
  const DMap* record = data ? data->getData<DMap>(mapId) : nullptr;
  if (!record) co_return;  // logged by the lookup; the screen stays up
  const DMap map = *record;
  const std::string sceneName = Res::getMapScenePath(map.map);

  MapManage* maps = MapManage::Manage();
  const DMap* current = maps ? maps->curMapDat() : nullptr;
  // Deliberate: the scene counts as already there only if it really is loaded; a map record
  // left over from a scene that is gone loads the scene again rather than waiting forever.
  if (current && current->map == map.map && engine::SceneManager::GetSceneByName(sceneName)) {
    takeRoots(sceneName);
    co_await engine::NextFrame();
  } else {
    sceneOp_ = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
    auto op = sceneOp_;
    op->allowSceneActivation = false;
    while (op->progress() < 0.9f) {
      if (op->failed()) {
        engine::Log::Error("Loading: scene ", sceneName, " of map ", mapId, " could not be loaded");
        co_return;
      }
      co_await engine::NextFrame();
    }
    op->allowSceneActivation = true;
    engine::Resources::UnloadUnusedAssets();
    takeRoots(sceneName);
    co_await engine::NextFrame();
  }
  while (!takeRoots(sceneName)) co_await engine::NextFrame();

  // Every map scene walks on its own navigation mesh, built from its floor and buildings; a
  // reused scene keeps the mesh already built from it.
  if (engine::Scene* scene = engine::SceneManager::GetSceneByName(sceneName)) {
    auto& nav = engine::Engine::current().system<engine::NavSystem>();
    if (!nav.isBuiltFrom(*scene) && !nav.BuildFromScene(*scene))
      engine::Log::Error("Loading: scene ", sceneName, " has no navigation mesh");
  }

  if (MapManage* m = MapManage::Manage()) m->init(map);
  loaedMap = true;
  overLoad();
}

void Loading::overLoad() {
  if (loaedMap && loaedRoleAndEnemy) {
    GameEvents::OnLoaded.Invoke();
    gameObject()->SetActive(false);
    Analytics::post(loadEventId("LOAD_END"));
  } else {
    Analytics::post(loadEventId("LOAD_ERROR"));
  }
}
