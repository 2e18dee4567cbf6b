#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

// Relays the trigger callbacks of its object's collider to whoever set them (a bullet's flight
// and blast volumes live on child objects, the bullet on the root).
class ColliderListener : public engine::Component {
 public:
  using Callback = std::function<void(engine::Collider*)>;

  const char* typeName() const override { return "ColliderListener"; }

  Callback onTriggerEnter;
  Callback onTriggerExit;
  Callback onTriggerStay;

  void OnTriggerEnter(engine::Collider* other) override {
    if (onTriggerEnter) onTriggerEnter(other);
  }
  void OnTriggerExit(engine::Collider* other) override {
    if (onTriggerExit) onTriggerExit(other);
  }
  void OnTriggerStay(engine::Collider* other) override {
    if (onTriggerStay) onTriggerStay(other);
  }

  // The object's own collider when it is of kind T.
  template <typename T>
  T* getCollider() {
    if (!_collider) _collider = GetComponent<engine::Collider>();
    return dynamic_cast<T*>(_collider);
  }

 private:
  engine::Collider* _collider = nullptr;
};
