#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

class GameObject;
class Transform;
class Component;
class RoutineScheduler;

// A module that takes part in the frame (physics, timers, tweens, rendering). Systems are
// called in ascending `order` within each phase.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int order() const { return 0; }
  // After the components' FixedUpdate, once per fixed step (physics steps here).
  virtual void fixedStep(float /*fixedDelta*/) {}
  // After Update and the routines: timers, tweens.
  virtual void update(float /*scaledDelta*/, float /*unscaledDelta*/) {}
  // After LateUpdate.
  virtual void render() {}
  // Called when an object is about to be destroyed, before its components get OnDestroy.
  virtual void onObjectDestroyed(GameObject* /*object*/) {}
  // The object of `moved` (and so its whole subtree) has just been given a new parent.
  virtual void onParentChanged(Transform* /*moved*/) {}
  // Called when a pooled object's life ended (GameObject::EndLife): Refs to it and its
  // descendants already read empty; drop what was bound to them.
  virtual void onLifeEnded(GameObject* /*root*/) {}
  // Called when a scene's objects are about to be unloaded.
  virtual void onSceneUnloading(Scene* /*scene*/) {}
};

// The running game world: the object registry, the scenes, the clocks and the frame loop.
// One is current at a time (tests make their own); static helpers (GameObject::Find, Time,
// Resources) go through Engine::current().
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The current engine; calling it with none is a programming error (logged, then abort).
  // Code that may run without a world asks hasCurrent() first.
  static Engine& current();
  static bool hasCurrent();

  // --- frame loop -------------------------------------------------------------------------
  // One frame with the given real elapsed time in seconds.
  void tick(double realDeltaSeconds);
  // Headless: runs n frames of a fixed frame time as fast as possible.
  void runFrames(int64_t frames, double frameTime = 1.0 / 40.0);
  // Runs frames until the predicate is true or maxFrames passed; returns whether it became true.
  bool runUntil(int64_t maxFrames, const std::function<bool()>& predicate,
                double frameTime = 1.0 / 40.0);
  // Real time, capped at the target frame rate, until quit() is called or shouldStop says so.
  void runRealtime(const std::function<bool()>& shouldStop = {});
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // True while the engine tears its world down; systems skip callbacks then.
  bool shuttingDown() const { return shuttingDown_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // --- clocks ------------------------------------------------------------------------------
  float time() const { return static_cast<float>(time_); }
  double timeDouble() const { return time_; }
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  double unscaledTimeDouble() const { return unscaledTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }
  float fixedTime() const { return static_cast<float>(fixedTime_); }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  float realtimeSinceStartup() const;

  // --- scenes ------------------------------------------------------------------------------
  Scene* activeScene() const { return activeScene_; }
  Scene* persistentScene() const { return persistentScene_.get(); }
  Scene* createScene(const std::string& name);
  void setActiveScene(Scene* scene);
  // Destroys every root of the scene at once and forgets the scene. The persistent scene
  // cannot be unloaded.
  void unloadScene(Scene* scene);
  std::vector<Scene*> loadedScenes() const;
  Scene* findScene(const std::string& name) const;

  // --- systems -----------------------------------------------------------------------------
  void addSystem(EngineSystem* system);
  void removeSystem(EngineSystem* system);
  // A system owned by the engine, created on first request (physics, timers, tweens...).
  template <typename T>
  T& system() {
    auto key = typeKey<T>();
    auto it = ownedSystems_.find(key);
    if (it == ownedSystems_.end()) {
      auto owned = std::make_unique<T>();
      T* raw = owned.get();
      ownedSystems_.emplace(key, std::move(owned));
      addSystem(raw);
      return *raw;
    }
    return *static_cast<T*>(it->second.get());
  }
  template <typename T>
  T* findSystem() {
    auto it = ownedSystems_.find(typeKey<T>());
    return it == ownedSystems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  RoutineScheduler& routines() { return *routines_; }

  // --- objects -----------------------------------------------------------------------------
  size_t objectCount() const { return objects_.size(); }
  // Components the frame walks in a phase (Component::kFixedUpdate, kUpdate or kLateUpdate):
  // started, active, enabled and overriding that hook.
  size_t walkedCount(unsigned phaseBit) const;
  template <typename Fn>
  void forEachObject(Fn&& fn) const {
    for (auto* go : objectOrder_)
      if (go) fn(go);
  }

  // Runs `fn` at the end of the current frame, after end-of-frame routines.
  void atEndOfFrame(std::function<void()> fn) { endOfFrameCalls_.push_back(std::move(fn)); }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  template <typename T>
  static const void* typeKey() {
    static const char key = 0;
    return &key;
  }

  GameObject* registerObject(std::unique_ptr<GameObject> go);
  void notifyLifeEnded(GameObject* root);
  void notifyParentChanged(Transform* moved);
  void registerComponent(Component* c);
  void queueDestroy(GameObject* go);
  void queueDestroy(Component* c);
  void queueDelayedDestroy(GameObject* go, float delay);
  // `sceneGoing`: the root's whole scene is going and has already forgotten its roots.
  void destroyNow(GameObject* go, bool sceneGoing = false);
  void destroyRoots(Scene* scene);
  void destroyComponentNow(Component* c);
  void flushDestroyQueue();
  void runStarts();
  void queueStart(Component* c);
  void unqueueStart(Component* c);
  // Puts a started, active and enabled component into the lists of the hooks it has, and
  // takes it out again.
  void link(Component* c);
  void unlink(Component* c);
  void compactPhase(int phase);
  void compactLists();
  template <void (Component::*Hook)()>
  void runPhase(int phase);

  // One list per frame phase (FixedUpdate, Update, LateUpdate) of the components that get
  // that hook now, in creation order. Removal leaves a hole (a walk may be under way);
  // holes are compacted at the end of the frame.
  struct PhaseList {
    std::vector<Component*> items;
    uint64_t lastOrder = 0;
    bool holes = false;
    bool unsorted = false;  // a component came back after later ones were added
  };
  PhaseList phases_[3];
  uint64_t nextComponentOrder_ = 1;

  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> objectOrder_;  // creation order; nullptr holes compacted per frame
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;  // the Starts being run now
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  struct DelayedDestroy {
    Ref<GameObject> target;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroy_;
  bool objectsDirty_ = false;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistentScene_;
  Scene* activeScene_ = nullptr;
  int nextSceneHandle_ = 1;

  std::vector<EngineSystem*> systems_;
  std::unordered_map<const void*, std::unique_ptr<EngineSystem>> ownedSystems_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::vector<std::function<void()>> endOfFrameCalls_;

  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedTime_ = 0;
  double fixedAccumulator_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float fixedDeltaTime_ = 0.02f;
  float timeScale_ = 1.0f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  bool quitRequested_ = false;
  bool shuttingDown_ = false;
  int targetFrameRate_ = 40;
  std::chrono::steady_clock::time_point startedAt_;
  Engine* previous_ = nullptr;
};

}  // namespace engine
