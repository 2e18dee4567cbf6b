/*
 * Static entry points for physics queries and settings: each call finds the current engine's
 * PhysicsWorld and forwards to it, so no state is held here.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
// Looked up on every call instead of cached, so a reference never outlives its engine between
// calls.
PhysicsWorld& world() {
  return Engine::current().system<PhysicsWorld>();
}
}  // namespace

// `hit` is written only when something was struck; on a miss it keeps whatever the caller had in
// it.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  auto hits = world().raycast(origin, direction, maxDistance, layerMask, triggers, true);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  return !world().raycast(origin, direction, maxDistance, layerMask, triggers, true).empty();
}

// Passes false where both Raycast overloads pass true, and returns the world's list as it comes,
// empty on a miss.
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  return world().raycast(origin, direction, maxDistance, layerMask, triggers, false);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  world().ignoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  return world().layersIgnored(a, b);
}

Vector3 Physics::gravity() {
  return world().gravity();
}

// Reaches only the world that is current at the time of the call.
void Physics::setGravity(const Vector3& value) {
  world().setGravity(value);
}

void Physics::SyncTransforms() {
  world().syncTransforms();
}

}  // namespace engine
