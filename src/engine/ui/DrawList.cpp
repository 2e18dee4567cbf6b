/*
 * Collects UI geometry into shared vertex and index arrays and splits it into commands by texture
 * and clip. setState only records the wanted state; the add methods open a command through
 * ensureCommand when geometry arrives, so a state change with nothing drawn leaves no empty
 * command.
 */
#include "engine/ui/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Channels are clamped to 0..1 and rounded: 0.5 becomes 128, and opaque red packs to 0xff0000ff.
uint32_t packColor(const Color& c) {
  auto byte = [](float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

Color unpackColor(uint32_t rgba) {
  return Color{float(rgba & 0xff) / 255.0f, float((rgba >> 8) & 0xff) / 255.0f,
               float((rgba >> 16) & 0xff) / 255.0f, float((rgba >> 24) & 0xff) / 255.0f};
}

void DrawList::clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
  textures.clear();
  currentTexture_ = nullptr;
  currentClipped_ = false;
  stateOpen_ = false;
}

void DrawList::setState(const UITexture* texture, const UIClipRect* clip) {
  if (!texture) texture = UITexture::white().get();
  const bool clipped = clip != nullptr;
  // An unchanged state keeps the open command, so consecutive elements with the same texture and
  // clip share one draw.
  if (stateOpen_ && texture == currentTexture_ && clipped == currentClipped_ &&
      (!clipped || *clip == currentClip_))
    return;
  currentTexture_ = texture;
  currentClipped_ = clipped;
  currentClip_ = clipped ? *clip : UIClipRect{};
  stateOpen_ = false;
  if (std::find(textures.begin(), textures.end(), texture) == textures.end())
    textures.push_back(texture);
}

void DrawList::ensureCommand() {
  // Geometry added before any setState is drawn with the white texture and no clip.
  if (!currentTexture_) setState(nullptr, nullptr);
  if (stateOpen_) return;
  UIDrawCommand cmd;
  cmd.texture = currentTexture_->id();
  cmd.clipped = currentClipped_;
  cmd.clip = currentClip_;
  cmd.indexOffset = static_cast<uint32_t>(indices.size());
  commands.push_back(cmd);
  stateOpen_ = true;
}

void DrawList::addQuad(const Vector2 pos[4], const Vector2 uv[4], uint32_t color) {
  ensureCommand();
  const auto base = static_cast<uint32_t>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back(UIVertex{pos[i], uv[i], color});
  // Two triangles sharing the diagonal from corner 0 to corner 2; with base 8 they are 8, 9, 10
  // and 8, 10, 11.
  const uint32_t q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices.insert(indices.end(), q, q + 6);
  commands.back().indexCount += 6;
}

void DrawList::addFan(const UIVertex* verts, int count) {
  if (count < 3) return;
  std::vector<uint32_t> idx;
  idx.reserve(size_t(count - 2) * 3);
  // Five vertices give three triangles: 0 1 2, 0 2 3 and 0 3 4. Fewer than three give none.
  for (int i = 1; i + 1 < count; ++i) {
    idx.push_back(0);
    idx.push_back(uint32_t(i));
    idx.push_back(uint32_t(i + 1));
  }
  addTriangles(verts, count, idx.data(), static_cast<int>(idx.size()));
}

void DrawList::addTriangles(const UIVertex* verts, int vertexCount, const uint32_t* idx,
                            int indexCount) {
  if (vertexCount <= 0 || indexCount <= 0) return;
  ensureCommand();
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), verts, verts + vertexCount);
  // Indices arrive relative to verts, so they are shifted by the number of vertices stored before
  // this call.
  for (int i = 0; i < indexCount; ++i) indices.push_back(base + idx[i]);
  commands.back().indexCount += static_cast<uint32_t>(indexCount);
}

}  // namespace engine
