#include "engine/core/Engine.h"

#include <algorithm>
#include <thread>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine()
    : persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad", 0)),
      routines_(std::make_unique<RoutineScheduler>()),
      startedAt_(std::chrono::steady_clock::now()),
      previous_(g_current) {
  g_current = this;
  activeScene_ = createScene("Untitled");
}

Engine::~Engine() {
  shuttingDown_ = true;
  routines_->destroyAll();
  std::vector<GameObject*> roots;
  for (auto& scene : scenes_)
    for (GameObject* go : scene->roots_) roots.push_back(go);
  for (GameObject* go : persistentScene_->roots_) roots.push_back(go);
  for (GameObject* go : roots) destroyNow(go);
  // Objects not reachable from a scene root (should not happen) go last.
  while (!objects_.empty()) destroyNow(objects_.begin()->first);
  routines_->destroyAll();
  systems_.clear();
  ownedSystems_.clear();
  g_current = previous_;
}

Engine& Engine::current() {
  if (!g_current) {
    // A process-wide default, so that code run outside a test fixture still has a world.
    static Engine* fallback = new Engine();
    return *fallback;
  }
  return *g_current;
}

bool Engine::hasCurrent() {
  return g_current != nullptr;
}

float Engine::realtimeSinceStartup() const {
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - startedAt_).count();
}

// --- scenes ------------------------------------------------------------------------------

Scene* Engine::createScene(const std::string& name) {
  scenes_.push_back(std::make_unique<Scene>(name, nextSceneHandle_++));
  return scenes_.back().get();
}

void Engine::setActiveScene(Scene* scene) {
  if (scene && scene != persistentScene_.get()) activeScene_ = scene;
}

void Engine::unloadScene(Scene* scene) {
  if (!scene || scene == persistentScene_.get()) return;
  for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->onSceneUnloading(scene);
  std::vector<GameObject*> roots = scene->roots_;
  for (GameObject* go : roots) destroyNow(go);
  scene->loaded_ = false;
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [scene](const auto& s) { return s.get() == scene; });
  std::unique_ptr<Scene> keep;
  if (it != scenes_.end()) {
    keep = std::move(*it);
    scenes_.erase(it);
  }
  if (activeScene_ == scene) {
    activeScene_ = scenes_.empty() ? createScene("Untitled") : scenes_.front().get();
  }
}

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) out.push_back(s.get());
  return out;
}

Scene* Engine::findScene(const std::string& name) const {
  for (const auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

// --- systems -----------------------------------------------------------------------------

void Engine::addSystem(EngineSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) != systems_.end()) return;
  systems_.push_back(system);
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
}

void Engine::removeSystem(EngineSystem* system) {
  std::erase(systems_, system);
}

// --- objects -----------------------------------------------------------------------------

GameObject* Engine::registerObject(std::unique_ptr<GameObject> go) {
  GameObject* raw = go.get();
  objects_.emplace(raw, std::move(go));
  objectOrder_.push_back(raw);
  return raw;
}

void Engine::notifyLifeEnded(GameObject* root) {
  for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->onLifeEnded(root);
}

void Engine::registerComponent(Component* c) {
  components_.push_back(c);
}

void Engine::queueDestroy(GameObject* go) {
  if (go->destroyQueued_) return;
  go->destroyQueued_ = true;
  destroyQueue_.push_back(go);
}

void Engine::queueDestroy(Component* c) {
  if (c->destroyQueued_) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("a Transform cannot be destroyed; destroy its object instead");
    return;
  }
  c->destroyQueued_ = true;
  componentDestroyQueue_.push_back(c);
}

void Engine::queueDelayedDestroy(GameObject* go, float delay) {
  delayedDestroy_.push_back({Ref<GameObject>(go), time_ + delay});
}

void Engine::destroyComponentNow(Component* c) {
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  routines_->stopAll(c);
  GameObject* go = c->gameObject_;
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) {
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
    std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
    std::replace(startBatch_.begin(), startBatch_.end(), c, static_cast<Component*>(nullptr));
    componentsDirty_ = true;
  }
}

void Engine::destroyNow(GameObject* root) {
  if (objects_.find(root) == objects_.end()) return;
  // Collect the subtree, parent first.
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    subtree.push_back(go);
    go->destroyQueued_ = true;
    const auto& children = go->transform_->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back((*it)->gameObject());
  }
  for (GameObject* go : subtree) {
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->onObjectDestroyed(go);
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      c->destroyQueued_ = true;
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
      }
      routines_->stopAll(c);
    }
  }
  root->transform_->detachFromParent();
  std::unordered_set<const Component*> dead;
  for (GameObject* go : subtree)
    for (auto& c : go->components_) dead.insert(c.get());
  // Holes, not erasure: this may run inside a frame hook's walk over these lists (a scene
  // unloaded from an Update), whose indices must stay valid; holes are compacted per frame.
  auto isDead = [&](Component* c) { return c && dead.count(c); };
  std::replace_if(components_.begin(), components_.end(), isDead, static_cast<Component*>(nullptr));
  std::replace_if(pendingStart_.begin(), pendingStart_.end(), isDead,
                  static_cast<Component*>(nullptr));
  std::replace_if(startBatch_.begin(), startBatch_.end(), isDead, static_cast<Component*>(nullptr));
  componentsDirty_ = true;
  for (GameObject* go : subtree) {
    std::replace(objectOrder_.begin(), objectOrder_.end(), go, static_cast<GameObject*>(nullptr));
    objectsDirty_ = true;
    auto it = objects_.find(go);
    if (it != objects_.end()) {
      std::unique_ptr<GameObject> owned = std::move(it->second);
      objects_.erase(it);
      go->transform_->children_.clear();
      owned.reset();
    }
  }
}

void Engine::flushDestroyQueue() {
  while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : components) {
      if (!c->gameObject_->destroyQueued_) destroyComponentNow(c);
    }
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (GameObject* go : objects) destroyNow(go);
  }
}

void Engine::runStarts() {
  if (pendingStart_.empty()) return;
  // Starts may add components; those wait for the next pass.
  // A member, so that an object destroyed by an earlier Start leaves a hole here too.
  startBatch_ = std::move(pendingStart_);
  pendingStart_.clear();
  for (size_t i = 0; i < startBatch_.size(); ++i) {
    Component* c = startBatch_[i];
    if (!c || c->started_ || c->destroyQueued_) continue;
    if (!c->isActiveAndEnabled()) {
      continue;  // activation will queue it again
    }
    c->started_ = true;
    c->Start();
  }
  startBatch_.clear();
}

void Engine::compactComponentLists() {
  if (componentsDirty_) {
    std::erase(components_, nullptr);
    std::erase(pendingStart_, nullptr);
    componentsDirty_ = false;
  }
  if (objectsDirty_) {
    std::erase(objectOrder_, nullptr);
    objectsDirty_ = false;
  }
}

// --- frame loop --------------------------------------------------------------------------

void Engine::tick(double realDelta) {
  Engine* saved = g_current;
  g_current = this;
  if (realDelta < 0) realDelta = 0;
  ++frameCount_;
  unscaledDeltaTime_ = static_cast<float>(realDelta);
  unscaledTime_ += realDelta;
  const double capped = std::min(realDelta, static_cast<double>(maximumDeltaTime_));
  const double scaled = capped * timeScale_;
  deltaTime_ = static_cast<float>(scaled);
  time_ += scaled;

  runStarts();

  // Fixed steps catch the fixed clock up with game time.
  fixedAccumulator_ += scaled;
  const double step = fixedDeltaTime_;
  while (step > 0 && fixedAccumulator_ + 1e-9 >= step) {
    fixedAccumulator_ -= step;
    fixedTime_ += step;
    inFixedStep_ = true;
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (c && c->started_ && (c->frameHooks() & Component::kFixedUpdate) &&
          c->isActiveAndEnabled())
        c->FixedUpdate();
    }
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->fixedStep(fixedDeltaTime_);
    inFixedStep_ = false;
  }

  runStarts();
  {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (c && c->started_ && (c->frameHooks() & Component::kUpdate) && c->isActiveAndEnabled())
        c->Update();
    }
  }
  routines_->resumeFrame();
  for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
    s->update(deltaTime_, unscaledDeltaTime_);
  {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (c && c->started_ && (c->frameHooks() & Component::kLateUpdate) && c->isActiveAndEnabled())
        c->LateUpdate();
    }
  }
  for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->render();
  routines_->resumeEndOfFrame();
  if (!endOfFrameCalls_.empty()) {
    auto calls = std::move(endOfFrameCalls_);
    endOfFrameCalls_.clear();
    for (auto& fn : calls) fn();
  }
  if (!delayedDestroy_.empty()) {
    std::vector<DelayedDestroy> keep;
    for (auto& d : delayedDestroy_) {
      if (!d.target) continue;
      if (time_ >= d.at)
        queueDestroy(d.target.get());
      else
        keep.push_back(d);
    }
    delayedDestroy_ = std::move(keep);
  }
  flushDestroyQueue();
  compactComponentLists();
  g_current = saved;
}

void Engine::runFrames(int64_t frames, double frameTime) {
  for (int64_t i = 0; i < frames && !quitRequested_; ++i) tick(frameTime);
}

bool Engine::runUntil(int64_t maxFrames, const std::function<bool()>& predicate, double frameTime) {
  if (predicate()) return true;
  for (int64_t i = 0; i < maxFrames && !quitRequested_; ++i) {
    tick(frameTime);
    if (predicate()) return true;
  }
  return false;
}

void Engine::runRealtime(const std::function<bool()>& shouldStop) {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  while (!quitRequested_ && !(shouldStop && shouldStop())) {
    const auto frameStart = clock::now();
    const double dt = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    tick(dt);
    if (targetFrameRate_ > 0) {
      const auto budget = std::chrono::duration_cast<clock::duration>(
          std::chrono::duration<double>(1.0 / targetFrameRate_));
      const auto next = frameStart + budget;
      if (clock::now() < next) std::this_thread::sleep_until(next);
    }
  }
}

}  // namespace engine
