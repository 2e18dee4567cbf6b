#pragma once
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// Queries and settings of the current Engine's physics world.
class Physics {
 public:
  static constexpr int kAllLayers = ~0;
  // Every layer except "Ignore Raycast" (2).
  static constexpr int kDefaultRaycastLayers = ~(1 << 2);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The nearest collider the ray hits within maxDistance whose layer is in layerMask.
  // Trigger colliders are skipped unless asked for. A ray starting inside a shape does not
  // hit that shape.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static bool Raycast(const Vector3& origin, const Vector3& direction,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(
      const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
      int layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

  // Colliders on layers a and b neither collide nor report triggers with each other.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);

  static Vector3 gravity();
  static void setGravity(const Vector3& value);

  // Pushes Transform changes into the world now instead of at the next step.
  static void SyncTransforms();
};

}  // namespace engine
