#pragma once
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a procedural mesh with the object's transform. Part i uses material slot
// parts[i].materialIndex (the last material when the list is shorter).
class MeshRenderer final : public Renderer {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<const Mesh> mesh) : mesh_(std::move(mesh)) {}
  const char* typeName() const override { return "MeshRenderer"; }

  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<const Mesh> mesh);

  Bounds localBounds() const;
  Bounds bounds() const override;

 private:
  std::shared_ptr<const Mesh> mesh_;
};

}  // namespace engine
