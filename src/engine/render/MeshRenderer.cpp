/*
 * Swaps the drawn mesh, reports the change to the render model, and gives bounds that collapse to
 * the object's position without a mesh.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void MeshRenderer::setMesh(std::shared_ptr<const Mesh> mesh) {
  mesh_ = std::move(mesh);
  noteEdited();
}

Bounds MeshRenderer::localBounds() const {
  return mesh_ ? mesh_->bounds() : Bounds{};
}

Bounds MeshRenderer::bounds() const {
  if (!mesh_) return Renderer::bounds();
  return localBounds().transformed(transform()->localToWorldMatrix());
}

}  // namespace engine
