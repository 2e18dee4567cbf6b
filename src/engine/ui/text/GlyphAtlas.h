#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/ui/UITexture.h"

namespace engine {

class FontFace;

// Where a rasterised glyph sits in the atlas: uv of its top-left and bottom-right, its size
// and placement in pixels at the size it was drawn.
struct AtlasGlyph {
  Vector2 uv0{0.0f}, uv1{0.0f};
  int width = 0, height = 0;
  int left = 0, top = 0;
  bool color = false;  // a colour glyph: drawn untinted
};

// The glyphs of every text, rasterised on demand into one RGBA texture (1024 wide; its height
// doubles as it fills, up to 4096, then it starts over and texts rebuild, which they notice
// through generation()). Shelf packing with a pixel of padding. Main thread only.
class GlyphAtlas {
 public:
  static GlyphAtlas& get();
  static void reset();

  // A glyph at a pixel size; `face` null gives the box drawn for missing characters.
  const AtlasGlyph& glyph(FontFace* face, uint32_t glyph, int pixelSize);
  const std::shared_ptr<UITexture>& texture() const { return texture_; }
  uint64_t generation() const { return generation_; }
  size_t glyphCount() const { return glyphs_.size(); }

  static constexpr int kWidth = 1024;
  static constexpr int kMaxHeight = 4096;

 private:
  GlyphAtlas();
  bool place(int w, int h, int& x, int& y);
  void clear();
  struct Key {
    const FontFace* face;
    uint32_t glyph;
    int size;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.face) ^ (size_t(k.glyph) * 2654435761u) ^
             (size_t(k.size) << 20);
    }
  };
  std::shared_ptr<UITexture> texture_;
  std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  uint64_t generation_ = 1;
};

}  // namespace engine
