#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine::gl {

struct Vertex {
  Vector3 position;
  Vector3 normal;
};

// Triangles (three vertices each, no index buffer) of a built-in shape at its unit size, with
// outward normals, wound counter-clockwise seen from outside in a right-handed reading of the
// coordinates.
void appendShape(MeshKind kind, std::vector<Vertex>& out);

// Every part of the mesh that draws with material slot `slot`, placed in mesh space.
// Slots past the renderer's last material fold into it, so `lastSlot` takes the parts of
// every slot from it on.
void appendMeshSlot(const Mesh& mesh, int slot, bool lastSlot, std::vector<Vertex>& out);

}  // namespace engine::gl
