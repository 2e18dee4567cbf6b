#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace engine {

class Rigidbody;
namespace detail {
struct ColliderBinding;
// Bumped by every change to a collider or body that a Transform stamp does not show; a query
// between steps syncs the world only when this or a Transform moved.
inline uint64_t physicsEdits = 1;
}  // namespace detail

// A physics shape on an object. Its size follows the Transform's lossy scale. A collider
// without a Rigidbody on its object or a parent is static; with one it moves with that body.
// A trigger collider reports overlaps (OnTriggerEnter/Stay/Exit) and never pushes anything.
// While disabled or on an inactive object it is out of the world.
class Collider : public Component {
 public:
  enum class Shape { Box, Sphere, Capsule };

  ~Collider() override;

  virtual Shape shape() const = 0;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool value) {
    isTrigger_ = value;
    ++detail::physicsEdits;
    edited_ = true;
  }
  // Centre of the shape in the object's local space.
  const Vector3& center() const { return center_; }
  void setCenter(const Vector3& value) {
    center_ = value;
    ++detail::physicsEdits;
    edited_ = true;
  }

  // The Rigidbody this collider moves with (on its object or the nearest parent that has
  // one), nullptr when static.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vector3 center_{0.0f};
  detail::ColliderBinding* binding_ = nullptr;

 protected:
  // A setting changed since the world last built or checked this collider.
  bool edited_ = true;
};

class BoxCollider : public Collider {
 public:
  const char* typeName() const override { return "BoxCollider"; }
  Shape shape() const override { return Shape::Box; }
  const Vector3& size() const { return size_; }
  void setSize(const Vector3& value) {
    size_ = value;
    ++detail::physicsEdits;
    edited_ = true;
  }

 private:
  Vector3 size_{1.0f};
};

class SphereCollider : public Collider {
 public:
  const char* typeName() const override { return "SphereCollider"; }
  Shape shape() const override { return Shape::Sphere; }
  float radius() const { return radius_; }
  void setRadius(float value) {
    radius_ = value;
    ++detail::physicsEdits;
    edited_ = true;
  }

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  const char* typeName() const override { return "CapsuleCollider"; }
  Shape shape() const override { return Shape::Capsule; }
  float radius() const { return radius_; }
  void setRadius(float value) {
    radius_ = value;
    ++detail::physicsEdits;
    edited_ = true;
  }
  // Total height, caps included.
  float height() const { return height_; }
  void setHeight(float value) {
    height_ = value;
    ++detail::physicsEdits;
    edited_ = true;
  }
  // Axis of the capsule in local space: 0 = X, 1 = Y, 2 = Z.
  int direction() const { return direction_; }
  void setDirection(int axis) {
    direction_ = axis;
    ++detail::physicsEdits;
    edited_ = true;
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
