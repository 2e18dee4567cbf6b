#pragma once
#include <array>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/backend/gl/Gl.h"
#include "engine/backend/gl/MeshGeometry.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"

namespace engine::gl {

// One built-in shape at its unit size in a vertex buffer, with a vertex array for the lit and
// unlit programs and one for the depth program; the per-instance attributes are pointed at the
// frame's instance buffer draw by draw.
struct GpuShape {
  GLuint vbo = 0;
  GLuint vao = 0;
  GLuint depthVao = 0;
  GLsizei vertexCount = 0;
};

// A part of a mesh as an instance of its shape: where it sits in mesh space, how its normals
// turn, and whether it mirrors (its triangles then wind the other way).
struct GpuPart {
  Matrix4 local{1.0f};
  glm::mat3 normal{1.0f};
  MeshKind kind = MeshKind::Box;
  bool mirrored = false;
};

// A mesh as the renderer draws it: its parts sorted into the renderer's material slots (slots
// past the last material fold into it), and its box in mesh space.
struct GpuMesh {
  std::vector<std::vector<GpuPart>> slots;
  Bounds bounds;
};

// The six shapes every procedural mesh is made of, and each mesh's parts. Every part of every
// mesh is an instance of one of the six shapes, so a crowd of different models, each of a dozen
// parts, is a handful of instanced draws. Meshes are immutable once shared, so an entry stays
// valid while its mesh lives; entries of meshes that are gone are dropped by collect().
class GlMeshCache {
 public:
  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  // Uploads the shapes; needs a current GL context.
  void init();
  const GpuShape& shape(MeshKind kind) const { return shapes_[static_cast<size_t>(kind)]; }
  // The parts of the mesh for a renderer with `materialCount` materials (at least one).
  const GpuMesh& mesh(const std::shared_ptr<const Mesh>& mesh, int materialCount);
  void collect();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Mesh> mesh;
    GpuMesh gpu;
  };
  // One entry per mesh and slot count: renderers sharing a mesh with different numbers of
  // materials each keep theirs, and the slots a frame has gathered stay where they are.
  using Key = std::pair<const Mesh*, int>;
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const Mesh*>()(k.first) ^
             (static_cast<size_t>(k.second) * 0x9e3779b97f4a7c15u);
    }
  };

  std::array<GpuShape, 6> shapes_{};
  std::unordered_map<Key, Entry, KeyHash> entries_;
};

}  // namespace engine::gl
