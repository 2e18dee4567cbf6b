/*
 * Tests and grows boxes by going from centre and half-size to the min and max corners and back.
 * Comparisons are inclusive, so touching boxes intersect.
 */
#include "engine/render/Bounds.h"

namespace engine {

bool Bounds::Contains(const Vector3& p) const {
  const Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  const Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z &&
         a1.z >= b0.z;
}

void Bounds::Encapsulate(const Vector3& p) {
  *this = FromMinMax(glm::min(min(), p), glm::max(max(), p));
}

void Bounds::Encapsulate(const Bounds& o) {
  *this = FromMinMax(glm::min(min(), o.min()), glm::max(max(), o.max()));
}

Bounds Bounds::transformed(const Matrix4& m) const {
  const Vector3 lo = min(), hi = max();
  Vector3 outLo(0.0f), outHi(0.0f);
  // The bits of i pick a corner: i = 5 gives hi.x, lo.y, hi.z. The first corner seeds both limits,
  // otherwise the origin would be pulled into a box far from it.
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    const Vector3 p = Vector3(m * Vector4(corner, 1.0f));
    outLo = i == 0 ? p : glm::min(outLo, p);
    outHi = i == 0 ? p : glm::max(outHi, p);
  }
  return FromMinMax(outLo, outHi);
}

}  // namespace engine
