#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class PhysicsRecorder;
class Rigidbody;
class GameObject;
class Transform;

// The Bullet world of one Engine (Engine::current().system<PhysicsWorld>()). Each fixed step
// it pushes Transform changes into the world, runs exactly one simulation step of the fixed
// delta, writes dynamic bodies back to their Transforms, then delivers the trigger and
// collision callbacks.
//
// Callback rules:
//  - a pair reports only if at least one side carries a Rigidbody (on the collider's object or
//    a parent); two trigger colliders report to each other only under that same rule;
//    OnCollisionEnter needs at least one dynamic (non-kinematic) body;
//  - trigger overlap is the real shapes touching or penetrating, not their bounding boxes;
//  - OnTriggerStay comes on every step after the enter while the shapes still overlap;
//  - colliders of one Rigidbody never report each other;
//  - callbacks go to every component of the collider's object;
//  - disabling a collider, or deactivating or destroying its object, ends its overlaps at once:
//    both sides get OnTriggerExit right then (not at the next step), while both still exist.
// Contacts of a dynamic body are found at the start of the step, before it moves, so its
// callbacks come one step after the pose that caused them.
class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // Physics runs before the other systems of the fixed phase.
  int order() const override { return -100; }
  void fixedStep(float fixedDelta) override;
  void onObjectDestroyed(GameObject* object) override;
  void onParentChanged(Transform* moved) override;
  // A Rigidbody component was made or destroyed: every collider looks for its body again.
  void bodyComponentsChanged();

  Vector3 gravity() const;
  void setGravity(const Vector3& value);
  void ignoreLayerCollision(int a, int b, bool ignore);
  bool layersIgnored(int a, int b) const;

  std::vector<RaycastHit> raycast(const Vector3& origin, const Vector3& direction,
                                  float maxDistance, int layerMask,
                                  QueryTriggerInteraction triggers, bool nearestOnly);
  void syncTransforms();
  // Benchmarks only: sees every Bullet add, remove, step and ray query (nullptr: off).
  void setRecorder(PhysicsRecorder* recorder);

  // Colliders in the world and trigger/contact pairs currently reported.
  size_t colliderCount() const;
  size_t pairCount() const;

  // Called by the components.
  void addCollider(Collider* collider);
  void removeCollider(Collider* collider, bool deliverExits = true);
  void colliderDestroyed(Collider* collider);
  void addRigidbody(Rigidbody* body);
  void removeRigidbody(Rigidbody* body);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  std::vector<Transform*> relinkStack_;
};

}  // namespace engine
