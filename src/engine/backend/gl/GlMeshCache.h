#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backend/gl/Gl.h"
#include "engine/backend/gl/MeshGeometry.h"
#include "engine/render/Mesh.h"

namespace engine::gl {

// Geometry of one material slot of a mesh, in one vertex buffer.
struct GpuSlot {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLsizei vertexCount = 0;
};

// GPU copies of the procedural meshes, one vertex buffer per (mesh, material slot): all the
// parts drawn with a slot are baked into mesh space once, so a building of forty boxes is one
// draw. Meshes are immutable once shared, so an entry stays valid while its mesh lives;
// entries of meshes that are gone are freed by collect().
class GlMeshCache {
 public:
  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  // The slots of the mesh for a renderer with `materialCount` materials (at least one).
  const std::vector<GpuSlot>& slots(const std::shared_ptr<const Mesh>& mesh, int materialCount);
  void collect();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Mesh> mesh;
    int materialCount = 0;
    std::vector<GpuSlot> slots;
  };
  void release(Entry& entry);

  std::unordered_map<const Mesh*, Entry> entries_;
  std::vector<Vertex> scratch_;
};

}  // namespace engine::gl
