/*
 * Runs the world: it owns scenes and objects, and each tick drives starts, fixed steps, updates,
 * routines, systems and deferred destruction in a fixed order. Components sit in one list per
 * frame hook, and each remembers its index there. Removing one during a frame leaves a null hole,
 * so a walk in progress keeps valid indices; compactLists closes the holes at the end of the tick.
 * Destroying is normally queued and carried out by flushDestroyQueue, while unloading a scene or
 * ending the engine tears objects down at once. Engines can nest, and g_current names the one in
 * charge.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneEdits.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"

namespace engine {
namespace {
// The engine that Engine::current() returns. tick and the destructor put their own engine here for
// their duration, and previous_ links each engine to the one that was current when it was made.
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
  Engine* saved = g_current;
  g_current = this;  // OnDisable/OnDestroy see this world as the current one
  shuttingDown_ = true;
  // Routines go before the objects and once more after them, since the last hooks could start new
  // ones. The systems are let go last because destroyNow still notifies them.
  routines_->destroyAll();
  std::vector<Scene*> scenes;
  for (auto& scene : scenes_) scenes.push_back(scene.get());
  scenes.push_back(persistentScene_.get());
  for (Scene* scene : scenes) destroyRoots(scene);
  // Objects not reachable from a scene root (should not happen) go last.
  while (!objects_.empty()) destroyNow(objects_.begin()->first);
  routines_->destroyAll();
  systems_.clear();
  ownedSystems_.clear();
  if (saved == this) {
    g_current = previous_;
  } else {
    // Ended out of order: the engines made after this one skip it on their way back.
    g_current = saved;
    // With engines A, B and C made in that order, ending B first finds C pointing at B and points
    // it at A, so that ending C later makes A current.
    for (Engine* e = g_current; e; e = e->previous_) {
      if (e->previous_ == this) {
        e->previous_ = previous_;
        break;
      }
    }
  }
}

Engine& Engine::current() {
  if (!g_current) {
    // No hidden world: state made in one would outlive every test and mix with the next.
    Log::Error("Engine::current(): no engine exists; create an engine::Engine first");
    std::abort();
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
  // The systems hear of the unloading while the scene's objects still exist. The loop walks a
  // copy, so a system may add or remove systems in its callback.
  for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->onSceneUnloading(scene);
  destroyRoots(scene);
  scene->loaded_ = false;
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [scene](const auto& s) { return s.get() == scene; });
  // Holds the Scene until the function returns, so the caller's pointer stays valid while a new
  // active scene is chosen.
  std::unique_ptr<Scene> keep;
  if (it != scenes_.end()) {
    keep = std::move(*it);
    scenes_.erase(it);
  }
  if (activeScene_ == scene) {
    // There is an active scene after unloading too: the oldest one left, or a new empty one.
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
  // Systems run by ascending order(); the stable sort keeps those with equal order in the sequence
  // they were added.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
}

void Engine::notifyParentChanged(Transform* moved) {
  // Walks systems_ itself, not a copy, so onParentChanged must not add or remove systems.
  for (EngineSystem* s : systems_) s->onParentChanged(moved);
}

void Engine::removeSystem(EngineSystem* system) {
  std::erase(systems_, system);
}

// --- objects -----------------------------------------------------------------------------

GameObject* Engine::registerObject(std::unique_ptr<GameObject> go) {
  GameObject* raw = go.get();
  raw->engine_ = this;
  // The object's index in objectOrder_, by which destroyNow can blank its entry without a search.
  raw->orderSlot_ = objectOrder_.size();
  objects_.emplace(raw, std::move(go));
  objectOrder_.push_back(raw);
  return raw;
}

void Engine::notifyLifeEnded(GameObject* root) {
  for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->onLifeEnded(root);
}

void Engine::registerComponent(Component* c) {
  c->order_ = nextComponentOrder_++;
}

// Takes a single hook bit: 1, 2 or 4 selects list 0, 1 or 2, and any other value gives 0. Holes
// are not counted, so 10 entries with 3 holes give 7.
size_t Engine::walkedCount(unsigned phaseBit) const {
  for (int p = 0; p < 3; ++p)
    if (phaseBit == (1u << p))
      return phases_[p].items.size() -
             static_cast<size_t>(
                 std::count(phases_[p].items.begin(), phases_[p].items.end(), nullptr));
  return 0;
}

void Engine::queueStart(Component* c) {
  // A slot of 0 or more means the component is already waiting, so queuing twice has no effect.
  if (c->started_ || c->startSlot_ >= 0) return;
  c->startSlot_ = static_cast<int>(pendingStart_.size());
  c->startInBatch_ = false;
  pendingStart_.push_back(c);
}

// Blanks the entry instead of erasing it, which would shift the slots of the others and upset a
// runStarts in progress. startInBatch_ tells which of the two lists the slot refers to.
void Engine::unqueueStart(Component* c) {
  if (c->startSlot_ < 0) return;
  (c->startInBatch_ ? startBatch_ : pendingStart_)[c->startSlot_] = nullptr;
  c->startSlot_ = -1;
}

// Enters the component in the list of each hook its class overrides, skipping lists it is already
// in. It must have started and be enabled, which is why both callOnEnable and runStarts call this.
void Engine::link(Component* c) {
  if (!c->started_ || !c->enabledCalled_ || c->destroyQueued_) return;
  for (int p = 0; p < 3; ++p) {
    if (!(c->hooks_ & (1u << p)) || c->phaseSlot_[p] >= 0) continue;
    PhaseList& list = phases_[p];
    c->phaseSlot_[p] = static_cast<int>(list.items.size());
    list.items.push_back(c);
    // Entries should follow creation order. If component 5 returns when the last entry is 9, the
    // list is marked unsorted and put right before its next walk.
    if (c->order_ < list.lastOrder)
      list.unsorted = true;
    else
      list.lastOrder = c->order_;
  }
}

void Engine::unlink(Component* c) {
  for (int p = 0; p < 3; ++p) {
    if (c->phaseSlot_[p] < 0) continue;
    phases_[p].items[c->phaseSlot_[p]] = nullptr;
    phases_[p].holes = true;
    c->phaseSlot_[p] = -1;
  }
}

// Only marks and queues the object; its hooks run when the queue is flushed at the end of the
// tick. Repeated calls are ignored.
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
  SceneEdits::note();  // it stops drawing now, without an OnDisable
  // Leaving the phase lists now means no further frame hooks, though OnDisable and OnDestroy wait
  // for the flush.
  unlink(c);
  componentDestroyQueue_.push_back(c);
}

void Engine::queueDelayedDestroy(GameObject* go, float delay) {
  // The delay runs on game time, which follows the time scale and stands still at scale 0. The Ref
  // lets tick drop the entry if the object is gone by then.
  delayedDestroy_.push_back({Ref<GameObject>(go), time_ + delay});
}

// The hooks run while the component is still in its object's list. It is then moved out before the
// entry is erased, so its destructor runs with the list already in order.
void Engine::destroyComponentNow(Component* c) {
  if (c->enabledCalled_) c->callOnDisable();
  unlink(c);
  if (c->awoken_) c->OnDestroy();
  routines_->stopAll(c);
  unqueueStart(c);
  GameObject* go = c->gameObject_;
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) {
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
  }
}

void Engine::destroyRoots(Scene* scene) {
  // The list is taken first, so nothing walks it while its objects go; roots made by the
  // objects' last hooks go in the next round.
  while (!scene->roots_.empty()) {
    std::vector<GameObject*> roots = std::move(scene->roots_);
    scene->roots_.clear();
    for (GameObject* go : roots) destroyNow(go, true);
  }
}

void Engine::destroyNow(GameObject* root, bool sceneGoing) {
  // A parent and its child may both be queued; the child goes with the parent and is no longer
  // found here on its own turn.
  if (objects_.find(root) == objects_.end()) return;
  // Collect the subtree, parent first.
  std::vector<GameObject*> subtree;
  // Children are pushed in reverse so they pop in order: a root with children A and B, where A has
  // A1, gives root, A, A1, B. The mark set on each object makes a later queueDestroy on it do
  // nothing.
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
  const std::vector<EngineSystem*> systems = systems_;
  // The hooks for the whole subtree run before any of its objects is freed, so they can still
  // reach parents and children. Within an object, all components get OnDisable before the first
  // OnDestroy. The size is read again on each pass because a hook may add components.
  for (GameObject* go : subtree) {
    for (EngineSystem* s : systems) s->onObjectDestroyed(go);
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      c->destroyQueued_ = true;
      if (c->enabledCalled_) c->callOnDisable();
    }
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->awoken_) {
        // Cleared before the call so that OnDestroy cannot run twice.
        c->awoken_ = false;
        c->OnDestroy();
      }
      routines_->stopAll(c);
    }
  }
  // With its whole scene going the root is no longer in the scene's list (destroyRoots took
  // it), which keeps unloading linear.
  if (root->transform_->parent() || !sceneGoing) root->transform_->detachFromParent();
  // Holes, not erasure: this may run inside a frame hook's walk over these lists (a scene
  // unloaded from an Update), whose indices must stay valid; holes are compacted per frame.
  for (GameObject* go : subtree) {
    for (auto& c : go->components_) {
      unlink(c.get());
      unqueueStart(c.get());
    }
    objectOrder_[go->orderSlot_] = nullptr;
    objectsDirty_ = true;
    auto it = objects_.find(go);
    if (it != objects_.end()) {
      // Taken out of the map first, so the object's destructor runs when its entry is already
      // gone. Its children belong to objects_ too and follow in their own turn of this loop.
      std::unique_ptr<GameObject> owned = std::move(it->second);
      objects_.erase(it);
      go->transform_->children_.clear();
      owned.reset();
    }
  }
}

void Engine::flushDestroyQueue() {
  // Hooks run here may queue more destruction, so this repeats until both queues are empty. Each
  // queue is moved aside before it is walked. Components whose object is queued as well are left
  // to destroyNow.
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
  // From now on these slots index startBatch_, and unqueueStart has to blank them there.
  for (Component* c : startBatch_)
    if (c) c->startInBatch_ = true;
  for (size_t i = 0; i < startBatch_.size(); ++i) {
    Component* c = startBatch_[i];
    if (!c) continue;
    // Given up before the checks below, so that a component skipped as inactive can be queued
    // again later.
    c->startSlot_ = -1;
    if (c->started_ || c->destroyQueued_) continue;
    if (!c->isActiveAndEnabled()) {
      continue;  // activation will queue it again
    }
    // Set before Start, so enabling the component from inside it does not queue a second one. The
    // link follows Start, so no frame hook comes earlier, and link refuses a component that Start
    // disabled or destroyed.
    c->started_ = true;
    c->Start();
    link(c);
  }
  startBatch_.clear();
}

// Closes holes and restores creation order. Orders 3, hole, 8, 5 shrink to 3, 8, 5; the sorted run
// ends before 5, and merging gives 3, 5, 8 with slots 0, 1, 2. Slots move, so this must not run
// while the same list is being walked.
void Engine::compactPhase(int p) {
  PhaseList& list = phases_[p];
  if (!list.holes && !list.unsorted) return;
  auto& items = list.items;
  std::erase(items, nullptr);
  if (list.unsorted) {
    // Only appends break the order: sort the tail past the sorted run and merge it in.
    auto byOrder = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
    auto mid = std::is_sorted_until(items.begin(), items.end(), byOrder);
    std::sort(mid, items.end(), byOrder);
    std::inplace_merge(items.begin(), mid, items.end(), byOrder);
  }
  for (size_t i = 0; i < items.size(); ++i) items[i]->phaseSlot_[p] = static_cast<int>(i);
  list.lastOrder = items.empty() ? 0 : items.back()->order_;
  list.holes = list.unsorted = false;
}

void Engine::compactLists() {
  for (int p = 0; p < 3; ++p) compactPhase(p);
  if (objectsDirty_) {
    std::erase(objectOrder_, nullptr);
    for (size_t i = 0; i < objectOrder_.size(); ++i) objectOrder_[i]->orderSlot_ = i;
    objectsDirty_ = false;
  }
}

// Calls one hook on all linked components. A call through a member pointer is still virtual, so
// the subclass's version runs.
template <void (Component::*Hook)()>
void Engine::runPhase(int phase) {
  // Components that came back earlier in this frame take their place in creation order.
  if (phases_[phase].unsorted) compactPhase(phase);
  // By index: a hook may add components (appended, first walked next frame) or remove
  // them (holes).
  std::vector<Component*>& items = phases_[phase].items;
  const size_t n = items.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = items[i]) (c->*Hook)();
}

// --- frame loop --------------------------------------------------------------------------

void Engine::tick(double realDelta) {
  Engine* saved = g_current;
  // Makes this engine current for the frame and restores the other at the end, so several engines
  // can be ticked in turn.
  g_current = this;
  if (realDelta < 0) realDelta = 0;
  ++frameCount_;
  unscaledDeltaTime_ = static_cast<float>(realDelta);
  unscaledTime_ += realDelta;
  // The cap limits game time only. With a cap of 0.1 and scale 1, a stall of 0.5 s gives a
  // deltaTime of 0.1 and an unscaledDeltaTime of 0.5.
  const double capped = std::min(realDelta, static_cast<double>(maximumDeltaTime_));
  const double scaled = capped * timeScale_;
  deltaTime_ = static_cast<float>(scaled);
  time_ += scaled;

  // Start must come before the first FixedUpdate. The second pass, after the fixed steps, does the
  // same for Update with components that those steps added.
  runStarts();

  // Fixed steps catch the fixed clock up with game time.
  fixedAccumulator_ += scaled;
  const double step = fixedDeltaTime_;
  // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over, so the next such
  // frame runs three. The 1e-9 keeps rounding from delaying a step that is due, and a step of 0 or
  // less skips the loop, which would otherwise not end.
  while (step > 0 && fixedAccumulator_ + 1e-9 >= step) {
    fixedAccumulator_ -= step;
    fixedTime_ += step;
    inFixedStep_ = true;
    runPhase<&Component::FixedUpdate>(0);
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->fixedStep(fixedDeltaTime_);
    inFixedStep_ = false;
  }

  runStarts();
  runPhase<&Component::Update>(1);
  routines_->resumeFrame();
  for (EngineSystem* s : std::vector<EngineSystem*>(systems_))
    s->update(deltaTime_, unscaledDeltaTime_);
  runPhase<&Component::LateUpdate>(2);
  for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->render();
  routines_->resumeEndOfFrame();
  if (!endOfFrameCalls_.empty()) {
    // Moved aside, so a call that registers another one leaves it for the next frame.
    auto calls = std::move(endOfFrameCalls_);
    endOfFrameCalls_.clear();
    for (auto& fn : calls) fn();
  }
  // Comes just before the flush, so an object whose time is up goes in this same frame.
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
  // After the flush, because destroying leaves holes; no hook is walking the lists at this point.
  compactLists();
  g_current = saved;
}

// A quit request lets the current tick finish and stops before the next.
void Engine::runFrames(int64_t frames, double frameTime) {
  for (int64_t i = 0; i < frames && !quitRequested_; ++i) tick(frameTime);
}

// The predicate is tested before the first frame, so an already true condition runs none, and
// after each tick, so it still counts on the frame that asked to quit.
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
    // Measured from frame start to frame start, so the sleep below is included. The first delta is
    // close to zero.
    const double dt = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    tick(dt);
    if (targetFrameRate_ > 0) {
      // At a target of 40 the budget is 25 ms: a frame that took 10 ms sleeps for about 15, one
      // that took 30 does not sleep. The next budget counts from its own start, so lost time is
      // not made up.
      const auto budget = std::chrono::duration_cast<clock::duration>(
          std::chrono::duration<double>(1.0 / targetFrameRate_));
      const auto next = frameStart + budget;
      if (clock::now() < next) std::this_thread::sleep_until(next);
    }
  }
}

}  // namespace engine
