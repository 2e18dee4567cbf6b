/*
 * Packs rasterised glyphs into one shared texture and remembers where each went. A lookup in
 * glyph() either hits the map or rasterises the glyph, has place() reserve a spot, copies the
 * pixels and stores the uvs. Growing the texture or clearing it moves uvs already handed out, and
 * both bump the generation so that holders can tell.
 */
#include "engine/ui/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/ui/text/FontFace.h"

namespace engine {
namespace {
std::unique_ptr<GlyphAtlas>& instance() {
  static std::unique_ptr<GlyphAtlas> atlas;
  return atlas;
}
}  // namespace

GlyphAtlas& GlyphAtlas::get() {
  auto& a = instance();
  if (!a) a.reset(new GlyphAtlas());
  return *a;
}

// Destroys the atlas, so references from get() end here; the next get() builds a new one.
void GlyphAtlas::reset() {
  instance().reset();
}

GlyphAtlas::GlyphAtlas() : texture_(std::make_shared<UITexture>("glyphs", kWidth, 256)) {}

// Map, shelf position and pixels are emptied together, since stored uvs mean nothing once the
// space is reused. The texture keeps the height it has grown to.
void GlyphAtlas::clear() {
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  texture_->fill(0, 0, 0, 0);
  ++generation_;
}

// Glyphs go left to right on a shelf as tall as its tallest glyph; a full shelf starts the next
// one below it. False means the glyph is too wide or the texture cannot grow further.
bool GlyphAtlas::place(int w, int h, int& x, int& y) {
  if (w + 1 > kWidth) return false;
  if (shelfX_ + w + 1 > kWidth) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  while (shelfY_ + h + 1 > texture_->height()) {
    if (texture_->height() * 2 > kMaxHeight) return false;
    // Taller texture: stored v coordinates shrink, and texts holding old ones rebuild.
    const float ratio = float(texture_->height()) / float(texture_->height() * 2);
    texture_->resize(kWidth, texture_->height() * 2);
    // The rows have not moved, but v is a fraction of the height: row 128 is 0.5 of 256 rows and
    // 0.25 of 512.
    for (auto& [k, g] : glyphs_) {
      g.uv0.y *= ratio;
      g.uv1.y *= ratio;
    }
    ++generation_;
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h + 1);
  return true;
}

const AtlasGlyph& GlyphAtlas::glyph(FontFace* face, uint32_t id, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  // The id is dropped without a face, so all missing characters of one size share a box.
  const Key key{face, face ? id : 0, pixelSize};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  GlyphBitmap bm;
  if (face) {
    if (!face->render(id, pixelSize, bm)) bm = GlyphBitmap{};
  } else {
    // A hollow box a little narrower than the advance.
    const int w = std::max(3, int(float(pixelSize) * 0.5f));
    const int h = std::max(4, int(float(pixelSize) * 0.7f));
    const int stroke = std::max(1, pixelSize / 16);
    bm.width = w;
    bm.height = h;
    bm.left = std::max(1, pixelSize / 20);
    bm.top = h;
    bm.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool edge = x < stroke || y < stroke || x >= w - stroke || y >= h - stroke;
        uint8_t* p = &bm.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = edge ? 255 : 0;
      }
  }
  AtlasGlyph g;
  g.width = bm.width;
  g.height = bm.height;
  g.left = bm.left;
  g.top = bm.top;
  g.color = face && face->colorBitmaps();
  if (bm.width > 0 && bm.height > 0) {
    int x = 0, y = 0;
    if (!place(bm.width, bm.height, x, y)) {
      Log::Info("glyph atlas: full at ", texture_->height(), " rows; starting over");
      clear();
      if (!place(bm.width, bm.height, x, y)) {
        // Does not fit even an empty atlas: an entry without size is cached, so the next request
        // does not try again.
        g.width = g.height = 0;
        return glyphs_[key] = g;
      }
    }
    auto& px = texture_->mutablePixels();
    for (int row = 0; row < bm.height; ++row)
      std::memcpy(&px[(size_t(y + row) * kWidth + size_t(x)) * 4],
                  &bm.rgba[size_t(row) * size_t(bm.width) * 4], size_t(bm.width) * 4);
    texture_->markDirty(y, y + bm.height);
    // The height is read after place(), which may have grown the texture.
    const float tw = float(kWidth), th = float(texture_->height());
    g.uv0 = {float(x) / tw, float(y) / th};
    g.uv1 = {float(x + bm.width) / tw, float(y + bm.height) / th};
  }
  // The reference points into the map: adding glyphs leaves it valid, clearing the atlas does not.
  return glyphs_[key] = g;
}

}  // namespace engine
