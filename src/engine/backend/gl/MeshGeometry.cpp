#include "engine/backend/gl/MeshGeometry.h"

#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>

namespace engine::gl {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 14;  // around the Y axis
constexpr int kRings = 8;      // pole to pole of a sphere

void tri(std::vector<Vertex>& out, const Vertex& a, const Vertex& b, const Vertex& c) {
  out.push_back(a);
  out.push_back(b);
  out.push_back(c);
}

// A flat quad a-b-c-d (counter-clockwise seen from where `n` points).
void quad(std::vector<Vertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  tri(out, {a, n}, {b, n}, {c, n});
  tri(out, {a, n}, {c, n}, {d, n});
}

void box(std::vector<Vertex>& out) {
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float s : {-1.0f, 1.0f}) {
      Vector3 n(0.0f);
      n[axis] = s;
      Vector3 u(0.0f), v(0.0f);
      u[(axis + 1) % 3] = 1.0f;
      v[(axis + 2) % 3] = 1.0f;
      if (s < 0) std::swap(u, v);
      const Vector3 c = n * h;
      quad(out, c - (u + v) * h, c + (u - v) * h, c + (u + v) * h, c + (v - u) * h, n);
    }
  }
}

Vector3 ring(float angle, float radius, float y) {
  return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// A surface of revolution through the profile points (radius, y) from bottom to top, with
// the normals given per profile point.
void lathe(std::vector<Vertex>& out, const std::vector<Vector2>& profile,
           const std::vector<Vector2>& normals) {
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int s = 0; s < kSegments; ++s) {
      const float a0 = 2.0f * kPi * s / kSegments;
      const float a1 = 2.0f * kPi * (s + 1) / kSegments;
      auto at = [&](size_t p, float a) {
        const Vector3 pos = ring(a, profile[p].x, profile[p].y);
        Vector3 n = ring(a, normals[p].x, normals[p].y);
        return Vertex{pos, glm::normalize(n)};
      };
      const Vertex b0 = at(i, a0), b1 = at(i, a1), t0 = at(i + 1, a0), t1 = at(i + 1, a1);
      // Angle grows from +X towards +Z; seen from outside that runs right to left.
      if (profile[i].x > 1e-6f) tri(out, b0, t1, b1);
      if (profile[i + 1].x > 1e-6f) tri(out, b0, t0, t1);
    }
  }
}

void cap(std::vector<Vertex>& out, float radius, float y, bool up) {
  const Vector3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
  const Vector3 c(0.0f, y, 0.0f);
  for (int s = 0; s < kSegments; ++s) {
    const Vector3 p0 = ring(2.0f * kPi * s / kSegments, radius, y);
    const Vector3 p1 = ring(2.0f * kPi * (s + 1) / kSegments, radius, y);
    if (up)
      tri(out, {c, n}, {p1, n}, {p0, n});
    else
      tri(out, {c, n}, {p0, n}, {p1, n});
  }
}

// Half circle of `rings` steps from the south pole to the north pole, as (radius, y) and
// normals, centred at y = 0, with the middle stretched by `stretch` (capsules).
void sphereProfile(float r, float stretch, std::vector<Vector2>& p, std::vector<Vector2>& n) {
  for (int i = 0; i <= kRings; ++i) {
    const float t = -kPi / 2 + kPi * i / kRings;
    const Vector2 dir(std::cos(t), std::sin(t));
    const float y = dir.y * r + (i < kRings / 2 ? -stretch : i > kRings / 2 ? stretch : 0.0f);
    p.emplace_back(dir.x * r, y);
    n.push_back(dir);
    if (i == kRings / 2 && stretch > 0) {
      // Split the equator into the two ends of the straight middle.
      p.back().y = -stretch;
      p.emplace_back(dir.x * r, stretch);
      n.push_back(dir);
    }
  }
}

}  // namespace

void appendShape(MeshKind kind, std::vector<Vertex>& out) {
  std::vector<Vector2> profile, normals;
  switch (kind) {
    case MeshKind::Box:
      box(out);
      return;
    case MeshKind::Sphere:
      sphereProfile(0.5f, 0.0f, profile, normals);
      lathe(out, profile, normals);
      return;
    case MeshKind::Capsule:
      sphereProfile(0.5f, 0.5f, profile, normals);
      lathe(out, profile, normals);
      return;
    case MeshKind::Cylinder:
      lathe(out, {{0.5f, -1.0f}, {0.5f, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 0.0f}});
      cap(out, 0.5f, 1.0f, true);
      cap(out, 0.5f, -1.0f, false);
      return;
    case MeshKind::Cone: {
      const Vector2 slope = glm::normalize(Vector2(1.0f, 0.5f));
      lathe(out, {{0.5f, -0.5f}, {0.0f, 0.5f}}, {slope, slope});
      cap(out, 0.5f, -0.5f, false);
      return;
    }
    case MeshKind::Plane:
      quad(out, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
      return;
  }
}

void appendMeshSlot(const Mesh& mesh, int slot, bool lastSlot, std::vector<Vertex>& out) {
  std::vector<Vertex> shape;
  for (const MeshPart& part : mesh.parts) {
    if (part.materialIndex != slot && !(lastSlot && part.materialIndex > slot)) continue;
    shape.clear();
    appendShape(part.kind, shape);
    const Matrix4 m = part.localMatrix();
    const glm::mat3 nm = glm::inverseTranspose(glm::mat3(m));
    // A mirroring scale turns the winding inside out; swap two corners back.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    for (size_t i = 0; i < shape.size(); i += 3) {
      Vertex v[3];
      for (int k = 0; k < 3; ++k) {
        v[k].position = Vector3(m * Vector4(shape[i + k].position, 1.0f));
        const Vector3 n = nm * shape[i + k].normal;
        const float len = glm::length(n);
        v[k].normal = len > 1e-8f ? n / len : Vector3(0, 1, 0);
      }
      if (mirrored) std::swap(v[1], v[2]);
      out.insert(out.end(), v, v + 3);
    }
  }
}

}  // namespace engine::gl
