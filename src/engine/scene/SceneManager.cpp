/*
 * Loads scenes either in one call or spread over frames; both paths share start() and activate().
 * start() creates an empty scene and lists it in pendingScenes_, which hides it from lookups and
 * from Single-mode unloading until activate() takes it off. Asynchronous requests wait in queue_,
 * and update() moves only the front one on, by at most one stage per call. Failed and cancelled
 * loads end in drop(), except that onSceneUnloading() settles a load whose scene was unloaded from
 * outside.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/assets/ObjectTreeBuilder.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneAsset.h"
#include "engine/core/Log.h"

namespace engine {

SceneManager::SceneManager() = default;
SceneManager::~SceneManager() = default;

SceneManager& SceneManager::instance() {
  return Engine::current().system<SceneManager>();
}

Scene* SceneManager::GetActiveScene() {
  return Engine::current().activeScene();
}

bool SceneManager::SetActiveScene(Scene* scene) {
  Engine& engine = Engine::current();
  // Both checks here only compare addresses, so a null, pending or unknown scene gives false and
  // the active scene stays.
  if (!scene || instance().isPending(scene)) return false;
  auto loaded = engine.loadedScenes();
  if (std::find(loaded.begin(), loaded.end(), scene) == loaded.end()) return false;
  engine.setActiveScene(scene);
  return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
  SceneManager& self = instance();
  for (Scene* s : Engine::current().loadedScenes())
    if (s->name() == name && !self.isPending(s)) return s;
  return nullptr;
}

CallbackList<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() {
  return instance().sceneLoaded_;
}

void SceneManager::setObjectsPerFrame(size_t count) {
  // A count of 0 becomes 1, so each building frame asks the builder for at least one object.
  instance().objectsPerFrame_ = std::max<size_t>(count, 1);
}

size_t SceneManager::objectsPerFrame() {
  return instance().objectsPerFrame_;
}

bool SceneManager::isPending(const Scene* scene) const {
  return std::find(pendingScenes_.begin(), pendingScenes_.end(), scene) != pendingScenes_.end();
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  SceneManager& self = instance();
  Load load;
  load.op = std::make_shared<AsyncOperation>(name);
  load.mode = mode;
  // start() returns false only before it creates a scene, so a failure here leaves nothing to
  // unload.
  if (!self.start(load)) {
    self.fail(load, "no readable scene file");
    return nullptr;
  }
  load.builder->build();
  load.builder->resolve();
  Scene* scene = load.scene;
  self.activate(load);
  return scene;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                             LoadSceneMode mode) {
  SceneManager& self = instance();
  auto op = std::make_shared<AsyncOperation>(name);
  // A scene that does not exist fails now rather than after a frame of waiting.
  if (!Resources::Exists<SceneAsset>(SceneAsset::resourcePath(name))) {
    Load load;
    load.op = op;
    load.mode = mode;
    // This temporary load has no scene, so fail() just logs and marks the operation. The caller
    // gets it back already done and must look at isDone() or failed().
    self.fail(load, "no scene file '" + SceneAsset::resourcePath(name) + ".scene.json'");
    return op;
  }
  auto load = std::make_unique<Load>();
  load->op = op;
  load->mode = mode;
  self.queue_.push_back(std::move(load));
  return op;
}

bool SceneManager::start(Load& load) {
  const std::string& name = load.op->sceneName();
  load.asset = Resources::Load<SceneAsset>(SceneAsset::resourcePath(name));
  if (!load.asset) return false;
  if (auto n = load.asset->document().find("name");
      n != load.asset->document().end() && (!n->is_string() || n->get<std::string>() != name)) {
    // A differing name in the file only warns; the scene is created under the requested name.
    Log::Warning("scene '", name, "': the file names itself ", n->dump());
  }
  Engine& engine = Engine::current();
  load.scene = engine.createScene(name);
  pendingScenes_.push_back(load.scene);
  load.builder = std::make_unique<ObjectTreeBuilder>(
      load.asset->roots(), ObjectTreeBuilder::Mode::Scene, "scene '" + name + "'", load.scene);
  return true;
}

void SceneManager::activate(Load& load) {
  Engine& engine = Engine::current();
  Scene* scene = load.scene;
  // Taken off the pending list before anything wakes, so GetSceneByName() and SetActiveScene() no
  // longer refuse the scene when its objects' own code runs.
  std::erase(pendingScenes_, scene);
  if (load.mode == LoadSceneMode::Single) {
    // Old objects go (OnDestroy) before the new ones wake, so a new Awake never finds them.
    engine.setActiveScene(scene);
    // Other pending scenes are spared: if B is loaded with LoadScene() while C is half built in
    // the queue, A is unloaded but C goes on building.
    for (Scene* old : engine.loadedScenes())
      if (old != scene && !isPending(old)) engine.unloadScene(old);
  }
  load.builder->activate();
  load.builder.reset();
  load.asset.reset();
  // The operation is complete before any listener runs, so sceneLoaded handlers and then completed
  // both see isDone() true and scene() set.
  load.op->progress_ = 1.0f;
  load.op->done_ = true;
  load.op->scene_ = scene;
  sceneLoaded_.Invoke(scene, load.mode);
  if (load.op->completed) load.op->completed(*load.op);
}

void SceneManager::fail(Load& load, const std::string& why) {
  Log::Error("SceneManager: cannot load scene '", load.op->sceneName(), "': ", why);
  drop(load);
}

bool SceneManager::CancelLoad(const std::shared_ptr<AsyncOperation>& op) {
  if (!op || op->isDone()) return false;
  SceneManager& self = instance();
  auto it = std::find_if(self.queue_.begin(), self.queue_.end(),
                         [&](const auto& l) { return l->op == op; });
  if (it == self.queue_.end()) return false;  // being activated right now
  // The load leaves the queue before drop() runs completed, since that callback may queue or
  // cancel other loads. The local pointer keeps it alive until then.
  std::unique_ptr<Load> load = std::move(*it);
  self.queue_.erase(it);
  Log::Info("SceneManager: load of scene '", op->sceneName(), "' cancelled");
  // Set before drop(), so completed can tell a cancelled load from one that failed.
  op->cancelled_ = true;
  self.drop(*load);
  return true;
}

void SceneManager::drop(Load& load) {
  load.builder.reset();
  load.asset.reset();
  if (Scene* scene = load.scene) {
    load.scene = nullptr;
    // Off the pending list before the unload, so onSceneUnloading() ignores this scene and the
    // load is not ended a second time.
    std::erase(pendingScenes_, scene);
    Engine::current().unloadScene(scene);
  }
  load.op->failed_ = true;
  load.op->done_ = true;
  if (load.op->completed) load.op->completed(*load.op);
}

void SceneManager::update(float, float) {
  if (queue_.empty()) return;
  Load* load = queue_.front().get();
  auto pop = [this, load] {
    // Searched by address rather than by a kept iterator, because completed runs inside fail() and
    // may append loads, which invalidates deque iterators.
    auto it = std::find_if(queue_.begin(), queue_.end(),
                           [load](const auto& l) { return l.get() == load; });
    if (it != queue_.end()) queue_.erase(it);
  };
  switch (load->stage) {
    case Stage::Requested:
      if (!start(*load)) {
        fail(*load, "no readable scene file");
        pop();
        return;
      }
      load->op->progress_ = 0.1f;
      load->stage = Stage::Building;
      return;
    case Stage::Building: {
      const bool done = load->builder->build(objectsPerFrame_);
      const size_t total = load->builder->totalObjects();
      // Building covers 0.1 to 0.9: with 200 of 1000 objects built, progress is 0.1 + 0.8 * 0.2 =
      // 0.26. An empty scene goes straight to 0.9, which also avoids dividing by zero.
      load->op->progress_ = total == 0
                                ? 0.9f
                                : 0.1f + 0.8f * static_cast<float>(load->builder->builtObjects()) /
                                             static_cast<float>(total);
      if (done) {
        load->builder->resolve();
        load->op->progress_ = 0.9f;
        load->stage = Stage::Ready;
      }
      return;
    }
    case Stage::Ready:
      // Seen allowed now, activated on the next frame.
      if (load->op->allowSceneActivation) load->stage = Stage::Activate;
      return;
    case Stage::Activate: {
      auto keep = std::move(queue_.front());  // activation may queue more loads
      queue_.pop_front();
      activate(*keep);
      return;
    }
  }
}

void SceneManager::onSceneUnloading(Scene* scene) {
  if (!isPending(scene)) return;
  // Someone else unloaded a scene we were still building: that load cannot finish.
  std::erase(pendingScenes_, scene);
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    Load& load = **it;
    if (load.scene != scene) continue;
    load.scene = nullptr;
    Log::Error("SceneManager: scene '", load.op->sceneName(), "' was unloaded while loading");
    load.builder.reset();
    load.asset.reset();
    load.op->failed_ = true;
    load.op->done_ = true;
    // erase() frees the Load, so the operation is copied out first. The callback comes last
    // because it may change queue_, after which the loop could not go on.
    auto op = load.op;
    queue_.erase(it);
    if (op->completed) op->completed(*op);
    return;
  }
}

}  // namespace engine
