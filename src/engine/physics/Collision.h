#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One point of a contact, seen from the object receiving the callback.
struct ContactPoint {
  Vector3 point{0.0f};
  Vector3 normal{0.0f};     // points away from the other collider, towards this one
  float separation = 0.0f;  // negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other side of the contact.
class Collision {
 public:
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other side's body, nullptr for a static collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Transform* transform = nullptr;
  // Velocity of the other side relative to this one, taken before the step that made contact.
  Vector3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine
