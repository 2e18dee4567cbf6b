/*
 * Appends quads and fans to an indexed triangle mesh.
 */
#include "engine/ui/UIMesh.h"

namespace engine {

void UIMesh::addRect(float x0, float y0, float x1, float y1, Vector2 uv0, Vector2 uv1,
                     uint32_t color) {
  const Vector2 p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  // v runs against y: the bottom corners take uv1.y and the top ones uv0.y.
  const Vector2 uv[4] = {{uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}};
  addQuad(p, uv, color);
}

void UIMesh::addQuad(const Vector2 pos[4], const Vector2 uv[4], uint32_t color) {
  const auto base = static_cast<uint32_t>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back(UIVertex{pos[i], uv[i], color});
  // Two triangles share the 0-2 diagonal; with 8 vertices present they are 8, 9, 10 and 8, 10, 11.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

void UIMesh::addFan(const std::vector<UIVertex>& verts) {
  if (verts.size() < 3) return;
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  // n corners give n - 2 triangles: 5 make 0-1-2, 0-2-3 and 0-3-4.
  for (uint32_t i = 1; i + 1 < verts.size(); ++i) {
    indices.push_back(base);
    indices.push_back(base + i);
    indices.push_back(base + i + 1);
  }
}

}  // namespace engine
