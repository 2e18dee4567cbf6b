#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

// Shared by an object and every Ref to it. `alive` clears when the object is really
// destroyed; `generation` steps when a pooled object's life ends (it goes back to its pool),
// so that a Ref taken in one life reads empty in every later one.
struct LifeToken {
  bool alive = true;
  uint32_t generation = 0;
};

// Base of scene objects and components: an identity and a life token.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint64_t instanceId() const { return instanceId_; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
  bool alive() const { return life_->alive; }
  uint32_t generation() const { return life_->generation; }

 protected:
  friend class GameObject;
  void markDead() { life_->alive = false; }
  // Ends the current life: every Ref, owner-bound subscription, timer and tween taken so
  // far reads its target as gone.
  void endLife() { ++life_->generation; }

 private:
  uint64_t instanceId_;
  std::shared_ptr<LifeToken> life_;
};

// A handle to an object that may be destroyed while the handle lives: it reads empty once its
// target is gone, so a manager's list or a callback never touches a dead unit.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) {
      life_ = target->lifeToken();
      generation_ = life_->generation;
    }
  }
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const {
    return (life_ && life_->alive && life_->generation == generation_) ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
  uint32_t generation_ = 0;
};

}  // namespace engine
