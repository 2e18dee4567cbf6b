/*
 * Builds meshes out of unit shapes, either the shared single-shape ones or those described in
 * JSON, and measures them. kKinds ties each kind to its name for parsing, printing and the
 * primitives. Bounds run from a shape's unit box through its part's matrix to a union over the
 * parts. fromJson() hands out a mesh only when its checks pass; a failed check gives null plus a
 * message saying which field was wrong.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr std::array<std::pair<MeshKind, const char*>, 6> kKinds{{{MeshKind::Box, "Box"},
                                                                  {MeshKind::Sphere, "Sphere"},
                                                                  {MeshKind::Capsule, "Capsule"},
                                                                  {MeshKind::Cylinder, "Cylinder"},
                                                                  {MeshKind::Cone, "Cone"},
                                                                  {MeshKind::Plane, "Plane"}}};

// A missing key counts as success and leaves out at the caller's default. On failure out may be
// partly written, so the caller must drop it.
bool readVector(const nlohmann::json& obj, const char* key, Vector3& out, std::string& problem) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  if (!it->is_array() || it->size() != 3) {
    problem = std::string(key) + ": expected an array of three numbers";
    return false;
  }
  for (size_t i = 0; i < 3; ++i) {
    const auto& v = (*it)[i];
    // The check is made on the double: 1e39 is finite there but would not fit a float, whose range
    // ends near 3.4e38.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > 1e30) {
      problem = std::string(key) + ": expected an array of three numbers";
      return false;
    }
    out[static_cast<int>(i)] = v.get<float>();
  }
  return true;
}
}  // namespace

const char* meshKindName(MeshKind kind) {
  for (const auto& [k, n] : kKinds)
    if (k == kind) return n;
  return "?";
}

bool parseMeshKind(std::string_view text, MeshKind& out) {
  for (const auto& [k, n] : kKinds) {
    if (text == n) {
      out = k;
      return true;
    }
  }
  return false;
}

Matrix4 MeshPart::localMatrix() const {
  // Read right to left: scale, then rotate, then move, so the offset is neither scaled nor turned.
  return glm::translate(Matrix4(1.0f), offset) * glm::mat4_cast(rotation) *
         glm::scale(Matrix4(1.0f), scale);
}

Bounds MeshPart::localBounds() const {
  // The result encloses the turned unit box, not the shape itself: a sphere turned 45 degrees
  // about Y gets x and z half-sizes of about 0.71 rather than 0.5.
  return Mesh::unitBounds(kind).transformed(localMatrix());
}

Bounds Mesh::unitBounds(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box:
    case MeshKind::Sphere:
    case MeshKind::Cone:
      return {Vector3(0.0f), Vector3(0.5f)};
    case MeshKind::Capsule:
    case MeshKind::Cylinder:
      return {Vector3(0.0f), Vector3(0.5f, 1.0f, 0.5f)};
    case MeshKind::Plane:
      return {Vector3(0.0f), Vector3(0.5f, 0.0f, 0.5f)};
  }
  return {};
}

std::shared_ptr<const Mesh> Mesh::Primitive(MeshKind kind) {
  // Built once on the first call and shared afterwards. Entry i belongs to kKinds[i], so the
  // lookup below uses the same index.
  static const std::array<std::shared_ptr<const Mesh>, 6> shared = [] {
    std::array<std::shared_ptr<const Mesh>, 6> out;
    for (size_t i = 0; i < kKinds.size(); ++i) {
      auto m = std::make_shared<Mesh>();
      m->name = kKinds[i].second;
      m->parts.push_back(MeshPart{kKinds[i].first});
      out[i] = std::move(m);
    }
    return out;
  }();
  for (size_t i = 0; i < kKinds.size(); ++i)
    if (kKinds[i].first == kind) return shared[i];
  return shared[0];
}

Bounds Mesh::bounds() const {
  if (parts.empty()) return {};
  // Starting from the first part and not from an empty box keeps the origin out when no part
  // reaches it.
  Bounds b = parts.front().localBounds();
  for (size_t i = 1; i < parts.size(); ++i) b.Encapsulate(parts[i].localBounds());
  return b;
}

int Mesh::materialSlotCount() const {
  int n = 0;
  // Parts using slots 0 and 3 give 4, gaps included; no parts give 0.
  for (const MeshPart& p : parts) n = std::max(n, p.materialIndex + 1);
  return n;
}

std::shared_ptr<Mesh> Mesh::fromJson(const nlohmann::json& json, std::string* error) {
  auto mesh = std::make_shared<Mesh>();
  std::string problem;
  auto check = [&]() -> bool {
    if (!json.is_object()) return problem = "expected a JSON object", false;
    if (auto it = json.find("name"); it != json.end()) {
      if (!it->is_string()) return problem = "name: expected a string", false;
      mesh->name = it->get<std::string>();
    }
    auto parts = json.find("parts");
    if (parts == json.end() || !parts->is_array() || parts->empty())
      return problem = "parts: expected a non-empty array", false;
    for (size_t i = 0; i < parts->size(); ++i) {
      const auto& pj = (*parts)[i];
      const std::string where = "parts[" + std::to_string(i) + "]";
      if (!pj.is_object()) return problem = where + ": expected an object", false;
      MeshPart part;
      auto kind = pj.find("kind");
      if (kind == pj.end() || !kind->is_string() ||
          !parseMeshKind(kind->get<std::string>(), part.kind))
        return problem =
                   where + ".kind: expected one of Box, Sphere, Capsule, Cylinder, Cone, Plane",
               false;
      Vector3 euler(0.0f);
      std::string sub;
      // Absent fields keep MeshPart's defaults, and euler stays at zero. A bad one is reported
      // with its path, as in "parts[1].scale: expected an array of three numbers".
      if (!readVector(pj, "offset", part.offset, sub) || !readVector(pj, "rotation", euler, sub) ||
          !readVector(pj, "scale", part.scale, sub))
        return problem = where + "." + sub, false;
      part.rotation = quatFromEuler(euler);
      if (auto m = pj.find("material"); m != pj.end()) {
        if (!m->is_number_integer() || m->get<int>() < 0)
          return problem = where + ".material: expected a material index of 0 or more", false;
        part.materialIndex = m->get<int>();
      }
      mesh->parts.push_back(part);
    }
    return true;
  };
  if (check()) return mesh;
  // The name is read before the parts, so a message about a part can carry it; it is empty when
  // the name itself was missing or bad.
  const std::string line = "Mesh \"" + mesh->name + "\": " + problem;
  Log::Error(line);
  if (error) *error = line;
  return nullptr;
}

}  // namespace engine
