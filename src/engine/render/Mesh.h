#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

// Built-in shapes, centred on their origin, unit sized:
//  Box       1 × 1 × 1
//  Sphere    diameter 1
//  Capsule   diameter 1, height 2 along Y
//  Cylinder  diameter 1, height 2 along Y
//  Cone      base diameter 1, height 1 along Y, apex at +Y
//  Plane     1 × 1 in XZ, facing +Y
enum class MeshKind { Box, Sphere, Capsule, Cylinder, Cone, Plane };

const char* meshKindName(MeshKind kind);
bool parseMeshKind(std::string_view text, MeshKind& out);

// One shape of a composed mesh, placed in the mesh's space, drawn with the renderer's
// material at `materialIndex`.
struct MeshPart {
  MeshKind kind = MeshKind::Box;
  Vector3 offset{0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 scale{1.0f};
  int materialIndex = 0;

  Matrix4 localMatrix() const;
  Bounds localBounds() const;  // in mesh space
};

// A procedural model: a list of built-in shapes.
class Mesh {
 public:
  std::string name;
  std::vector<MeshPart> parts;

  // A shared single-part mesh of the shape.
  static std::shared_ptr<const Mesh> Primitive(MeshKind kind);
  static Bounds unitBounds(MeshKind kind);

  Bounds bounds() const;          // mesh space; empty box at the origin when there are no parts
  int materialSlotCount() const;  // highest materialIndex + 1

  // { "name": "Crate", "parts": [ {"kind": "Box", "offset": [0, 0.5, 0],
  //   "rotation": [0, 45, 0] (Euler degrees), "scale": [1, 1, 1], "material": 0} ] }
  // nullptr with a logged, returned message on bad input.
  static std::shared_ptr<Mesh> fromJson(const nlohmann::json& json, std::string* error = nullptr);
};

}  // namespace engine
