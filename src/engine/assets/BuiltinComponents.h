#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/assets/Asset.h"

namespace engine {

class Material;

// The engine's own component types as templates and scenes name them, with their fields:
//   BoxCollider, SphereCollider, CapsuleCollider   center, isTrigger, size / radius, height,
//                                                   direction
//   Rigidbody        mass, isKinematic, useGravity, drag, angularDrag, constraints
//   NavMeshSource    kind ("Floor" / "Obstacle"), center, size
//   NavMeshAgent     speed, acceleration, angularSpeed, radius, height, stoppingDistance,
//                    baseOffset, updateRotation
//   MeshRenderer     mesh (a built-in kind name or a composed mesh object), materials (each a
//                    material resource path "Materials/Brick" or an inline material object)
//   Camera           fieldOfView, orthographic, orthographicSize, nearClipPlane, farClipPlane,
//                    depth, cullingMask, clearFlags, backgroundColor
//   Light            lightType ("Directional" / "Point" / "Spot"), color, intensity, range,
//                    spotAngle, shadows
// Also installs the physics layer names ("Transparent", "Floor", ...) for the "layer" member.
// Runs once; a name some module registered first is left as it is. Object tree builds call it,
// so nothing else needs to.
void RegisterBuiltinComponents();

// A shared material from "Materials/<name>.mat.json":
//   { "shader": "Standard", "color": [r, g, b, a], "floats": {"_Mixture": 0},
//     "renderQueue": 2000 }
// Every renderer naming the same path draws with the same Material.
class MaterialAsset : public Asset {
 public:
  explicit MaterialAsset(std::shared_ptr<Material> material) : material_(std::move(material)) {}
  const std::shared_ptr<Material>& material() const { return material_; }

  static void RegisterAssetKind();

 private:
  std::shared_ptr<Material> material_;
};

// A material from its JSON form (above, plus an optional "name"); nullptr with `error` set on
// bad input (unknown shader, a value of the wrong type).
std::shared_ptr<Material> MaterialFromJson(const nlohmann::json& json, const std::string& name,
                                           std::string& error);

}  // namespace engine
