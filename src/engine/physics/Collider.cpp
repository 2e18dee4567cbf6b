#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
  // Normally OnDisable took it out already; never leave the world a dangling pointer (nor a
  // callback being delivered).
  if (Engine::hasCurrent())
    if (auto* world = Engine::current().findSystem<PhysicsWorld>()) world->colliderDestroyed(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  for (GameObject* go = gameObject(); go; go = go->parentObject()) {
    if (Rigidbody* rb = go->GetComponent<Rigidbody>())
      return rb->isActiveAndEnabled() ? rb : nullptr;
  }
  return nullptr;
}

void Collider::OnEnable() {
  Engine::current().system<PhysicsWorld>().addCollider(this);
}

void Collider::OnDisable() {
  if (auto* world = Engine::current().findSystem<PhysicsWorld>()) world->removeCollider(this);
}

}  // namespace engine
