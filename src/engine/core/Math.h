#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

inline constexpr Vector3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 kRight{1.0f, 0.0f, 0.0f};

// Euler angles in degrees, applied about Z, then X, then Y (yaw last), the order the game's
// data and scenes are written in.
Quaternion quatFromEuler(const Vector3& eulerDegrees);
Vector3 eulerFromQuat(const Quaternion& q);  // each angle in [0, 360)

inline float sqrMagnitude(const Vector3& v) {
  return glm::dot(v, v);
}

}  // namespace engine
