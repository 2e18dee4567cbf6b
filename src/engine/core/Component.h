#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Collision;

namespace detail {
// True while T still has Component's own hook: T (and every class between) left it alone. A
// hook T overrides out of reach (private or protected) counts as overridden.
template <typename T>
concept KeepsFixedUpdate = requires {
  { &T::FixedUpdate } -> std::same_as<void (Component::*)()>;
};
template <typename T>
concept KeepsUpdate = requires {
  { &T::Update } -> std::same_as<void (Component::*)()>;
};
template <typename T>
concept KeepsLateUpdate = requires {
  { &T::LateUpdate } -> std::same_as<void (Component::*)()>;
};
}  // namespace detail

// Base of every behaviour. Lifecycle, as the frame loop calls it:
//  Awake      once, when the component is added to an active object, or on the object's
//             first activation if it was added while inactive;
//  OnEnable   after Awake and whenever the component becomes active and enabled again;
//  Start      once, before the component's first FixedUpdate/Update;
//  FixedUpdate / Update / LateUpdate   while active and enabled;
//  OnDisable  when it stops being active and enabled;
//  OnDestroy  when it is destroyed (only if Awake ran).
// Deactivating the object stops its component's routines; disabling the component does not.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool value);
  bool isActiveAndEnabled() const;

  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Timed routines owned by this component.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& coroutine);
  void StopAllCoroutines();

  // The type name used by templates and logs; set by the component registry or by the
  // subclass. Empty for unregistered types.
  virtual const char* typeName() const { return ""; }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics callbacks, delivered to every component of the collider's object.
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}
  virtual void OnCollisionEnter(const Collision&) {}

  // Which physics callbacks the component's type overrides, found where the type is known
  // (AddComponent<T>, the component registry); physics skips components without them.
  // Components made any other way count as having both.
  enum PhysicsHookBits : unsigned { kTriggerHooks = 1, kCollisionHooks = 2 };
  unsigned physicsHooks() const { return physicsHooks_; }
  template <typename T>
  static constexpr unsigned physicsHooksOf();
  template <typename T>
  void takePhysicsHooksOf() {
    physicsHooks_ = physicsHooksOf<T>();
  }
  // Destroy() was called on it (or its object); it goes at the end of the frame.
  bool destroyQueued() const { return destroyQueued_; }

  // The per-frame hooks a component gets are the ones its class overrides; the frame walks
  // a component in a phase only while it is started, active and enabled.
  enum HookBits : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
  static constexpr unsigned kAllHooks = kFixedUpdate | kUpdate | kLateUpdate;
  template <typename T>
  static constexpr unsigned hooksOf() {
    return (detail::KeepsFixedUpdate<T> ? 0u : kFixedUpdate) |
           (detail::KeepsUpdate<T> ? 0u : kUpdate) |
           (detail::KeepsLateUpdate<T> ? 0u : kLateUpdate);
  }
  unsigned frameHooks() const { return hooks_; }
  // A component of type T that knows its frame and physics hooks; AddComponent<T> and the
  // component registry make theirs this way. One made otherwise (a plain make_unique handed
  // to AddComponent) is walked in all three phases.
  template <typename T, typename... Args>
  static std::unique_ptr<T> Make(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    static_cast<Component&>(*c).hooks_ = hooksOf<T>();
    c->template takePhysicsHooksOf<T>();
    return c;
  }

 private:
  friend class GameObject;
  friend class Engine;
  friend class RoutineScheduler;
  // OnEnable / OnDisable with the bookkeeping of the phase lists around them.
  void callOnEnable();
  void callOnDisable();

  GameObject* gameObject_ = nullptr;
  unsigned hooks_ = kAllHooks;
  int phaseSlot_[3] = {-1, -1, -1};  // index in the engine's per-phase lists, -1 if not there
  int startSlot_ = -1;               // index in the pending (or running) Start list
  bool startInBatch_ = false;
  uint64_t order_ = 0;                   // creation order, which the phase lists keep
  std::vector<RoutineState*> routines_;  // live routines it owns
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyQueued_ = false;
  unsigned physicsHooks_ = kTriggerHooks | kCollisionHooks;
};

template <typename T>
constexpr unsigned Component::physicsHooksOf() {
  // &T::f names Component::f unless T or a base between overrides it.
  using Trigger = void (Component::*)(Collider*);
  const bool trigger = !std::is_same_v<decltype(&T::OnTriggerEnter), Trigger> ||
                       !std::is_same_v<decltype(&T::OnTriggerStay), Trigger> ||
                       !std::is_same_v<decltype(&T::OnTriggerExit), Trigger>;
  const bool collision =
      !std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>;
  return (trigger ? kTriggerHooks : 0u) | (collision ? kCollisionHooks : 0u);
}

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <typename T, typename... Args>
std::unique_ptr<T> detail::makeComponent(Args&&... args) {
  return Component::Make<T>(std::forward<Args>(args)...);
}
template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
}  // namespace engine
