#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UITexture.h"

namespace engine {

// Packs a colour as RGBA8 in memory order r, g, b, a (little-endian: r | g << 8 | ...).
uint32_t packColor(const Color& c);
Color unpackColor(uint32_t rgba);

// One vertex of UI geometry: position in screen pixels (origin at the bottom-left corner of
// the screen, y up, the same frame as Camera screen points and UI pointer positions), texture
// coordinates (see UITexture), colour RGBA8 straight alpha multiplied with the texel.
struct UIVertex {
  Vector2 position{0.0f};
  Vector2 uv{0.0f};
  uint32_t color = 0xffffffffu;
};
static_assert(sizeof(UIVertex) == 20, "UIVertex is uploaded as it is");

// A clip rectangle in screen pixels (same frame as the vertices). A renderer sets a scissor
// to it: x from xMin to xMax, y from yMin to yMax, both from the bottom-left.
struct UIClipRect {
  float xMin = 0.0f, yMin = 0.0f, xMax = 0.0f, yMax = 0.0f;
  bool operator==(const UIClipRect&) const = default;
};

// A run of triangles drawn with one texture and one clip state.
struct UIDrawCommand {
  TextureId texture = kWhiteTexture;
  bool clipped = false;  // false: no scissor
  UIClipRect clip;
  uint32_t indexOffset = 0;  // first index in DrawList::indices
  uint32_t indexCount = 0;   // a multiple of 3
};

// What the UI hands a renderer each frame: all canvases, in drawing order (back to front),
// as indexed triangles. Draw it with alpha blending (SRC_ALPHA, ONE_MINUS_SRC_ALPHA), no depth
// test, no culling (mirrored elements flip the winding), an orthographic projection of
// 0..screenWidth × 0..screenHeight, commands in order.
//
// Every texture a command names is in `textures` (valid until the next build); upload the
// ones whose version is newer than the renderer's copy before drawing.
struct DrawList {
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UIDrawCommand> commands;
  std::vector<const UITexture*> textures;

  void clear();
  bool empty() const { return commands.empty(); }

  // Builders. Each starts a new command when the texture or the clip state differs from the
  // last one's, else extends it.
  void setState(const UITexture* texture, const UIClipRect* clip);
  // Corners in order bottom-left, bottom-right, top-right, top-left.
  void addQuad(const Vector2 pos[4], const Vector2 uv[4], uint32_t color);
  // A triangle fan of `count` vertices (radial fills): vertex 0 is the centre.
  void addFan(const UIVertex* verts, int count);
  // Raw triangles of the current state; `indices` are relative to `verts`.
  void addTriangles(const UIVertex* verts, int vertexCount, const uint32_t* idx, int indexCount);

 private:
  const UITexture* currentTexture_ = nullptr;
  bool currentClipped_ = false;
  UIClipRect currentClip_;
  bool stateOpen_ = false;
  void ensureCommand();
};

}  // namespace engine
