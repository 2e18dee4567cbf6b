/*
 * Converts between Euler degrees and quaternions, with both directions sharing one rotation order.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Quaternion quatFromEuler(const Vector3& e) {
  const Quaternion qx = glm::angleAxis(glm::radians(e.x), kRight);
  const Quaternion qy = glm::angleAxis(glm::radians(e.y), kUp);
  const Quaternion qz = glm::angleAxis(glm::radians(e.z), kForward);
  return qy * qx * qz;
}

Vector3 eulerFromQuat(const Quaternion& qIn) {
  const Quaternion q = glm::normalize(qIn);
  const glm::mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz; m[col][row]
  const float sinX = -m[2][1];
  float x, y, z;
  // With x at 90 or -90 degrees, y and z turn about the same axis, so z is set to 0 and y carries
  // the combined turn.
  if (std::fabs(sinX) < 0.999999f) {
    x = std::asin(sinX);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float rad) {
    float d = glm::degrees(rad);
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // Rounding noise just below zero, such as -0.0001, wraps to 359.9999 and reads 0 here.
    if (d >= 359.9995f) d = 0.0f;
    return d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

}  // namespace engine
