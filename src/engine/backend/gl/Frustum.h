#pragma once
#include <array>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine::gl {

// The six planes of a clip-space volume (GL depth −1..1), for culling boxes.
class Frustum {
 public:
  explicit Frustum(const Matrix4& viewProj) {
    const glm::mat4 m = glm::transpose(viewProj);
    planes_ = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  }
  // False only when the box lies wholly outside one plane.
  bool intersects(const Bounds& b) const {
    for (const Vector4& p : planes_) {
      const Vector3 n(p);
      const float r = glm::dot(glm::abs(n), b.extents);
      if (glm::dot(n, b.center) + p.w + r < 0.0f) return false;
    }
    return true;
  }

 private:
  std::array<Vector4, 6> planes_;
};

}  // namespace engine::gl
