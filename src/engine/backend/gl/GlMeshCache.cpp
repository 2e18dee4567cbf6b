/*
 * Uploads the built-in shapes once and turns each mesh into a list of shape instances per material
 * slot. The renderer calls init() with a context current, then asks mesh() for the parts and
 * shape() for the buffers to draw them with. Entries hold their mesh weakly, so caching does not
 * keep a mesh alive.
 */
#include "engine/backend/gl/GlMeshCache.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_inverse.hpp>

namespace engine::gl {

GlMeshCache::~GlMeshCache() {
  for (GpuShape& s : shapes_) {
    if (s.vbo) glDeleteBuffers(1, &s.vbo);
    if (s.vao) glDeleteVertexArrays(1, &s.vao);
    if (s.depthVao) glDeleteVertexArrays(1, &s.depthVao);
  }
}

void GlMeshCache::init() {
  std::vector<Vertex> vertices;
  for (size_t k = 0; k < shapes_.size(); ++k) {
    GpuShape& s = shapes_[k];
    // A shape that already has its buffer is skipped, so calling this again uploads nothing twice.
    if (s.vbo) continue;
    vertices.clear();
    appendShape(static_cast<MeshKind>(k), vertices);
    s.vertexCount = static_cast<GLsizei>(vertices.size());
    glGenBuffers(1, &s.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glGenVertexArrays(1, &s.vao);
    glGenVertexArrays(1, &s.depthVao);
    // Both vertex arrays read the same buffer; the depth one leaves normals off.
    for (GLuint vao : {s.vao, s.depthVao}) {
      glBindVertexArray(vao);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<void*>(offsetof(Vertex, position)));
      if (vao == s.vao) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
      }
    }
    glBindVertexArray(0);
  }
}

const GpuMesh& GlMeshCache::mesh(const std::shared_ptr<const Mesh>& mesh, int materialCount) {
  materialCount = std::max(1, materialCount);
  auto [it, added] = entries_.try_emplace(Key{mesh.get(), materialCount});
  Entry& entry = it->second;
  // The same control block is the same mesh (alive: the caller holds it); otherwise a newer mesh
  // took the address of one that is gone.
  if (!added && !entry.mesh.owner_before(mesh) && !mesh.owner_before(entry.mesh)) return entry.gpu;
  entry.mesh = mesh;
  // Clears what a gone mesh at this address left behind.
  entry.gpu.slots.assign(static_cast<size_t>(materialCount), {});
  entry.gpu.bounds = mesh->bounds();
  for (const MeshPart& part : mesh->parts) {
    if (part.materialIndex < 0) continue;  // no slot draws it
    // Slots past the renderer's last material fold into it.
    const int slot = std::min(part.materialIndex, materialCount - 1);
    GpuPart p;
    p.local = part.localMatrix();
    // The inverse transpose keeps normals perpendicular under uneven scale.
    p.normal = glm::inverseTranspose(glm::mat3(p.local));
    p.kind = part.kind;
    // A scale of (-1, 1, 1) has determinant -1 and mirrors; two negative axes cancel out to a
    // rotation.
    p.mirrored = glm::determinant(glm::mat3(p.local)) < 0.0f;
    entry.gpu.slots[static_cast<size_t>(slot)].push_back(p);
  }
  return entry.gpu;
}

// Erasing ends the life of the GpuMesh references handed out for these entries, so no one may
// still use them.
void GlMeshCache::collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.mesh.expired())
      it = entries_.erase(it);
    else
      ++it;
  }
}

}  // namespace engine::gl
