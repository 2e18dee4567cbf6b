#pragma once
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
  Transform* transform = nullptr;  // the collider's transform
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  float distance = 0.0f;
};

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

}  // namespace engine
