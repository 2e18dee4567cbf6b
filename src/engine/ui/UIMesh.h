#pragma once
#include <vector>

#include "engine/ui/DrawList.h"

namespace engine {

// Geometry of one graphic in its rectangle's local coordinates (origin at the pivot), before
// the canvas maps it to the screen.
struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;

  void clear() {
    vertices.clear();
    indices.clear();
  }
  bool empty() const { return indices.empty(); }
  // An axis-aligned quad from (x0, y0) to (x1, y1); uv0 goes with (x0, y1) (top-left), uv1 with
  // (x1, y0) (bottom-right).
  void addRect(float x0, float y0, float x1, float y1, Vector2 uv0, Vector2 uv1, uint32_t color);
  // Corners bottom-left, bottom-right, top-right, top-left.
  void addQuad(const Vector2 pos[4], const Vector2 uv[4], uint32_t color);
  // A convex polygon as a fan around vertex 0.
  void addFan(const std::vector<UIVertex>& verts);
};

}  // namespace engine
