#pragma once
#include "engine/core/Math.h"

namespace engine {

// An axis-aligned box: centre and half-size.
struct Bounds {
  Vector3 center{0.0f};
  Vector3 extents{0.0f};

  static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  bool Contains(const Vector3& p) const;
  bool Intersects(const Bounds& other) const;
  void Encapsulate(const Vector3& p);
  void Encapsulate(const Bounds& other);
  // The box around this one after the transform (all eight corners).
  Bounds transformed(const Matrix4& m) const;
};

}  // namespace engine
