#pragma once
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct hb_font_t;

namespace engine {

// A glyph rasterised at a pixel size: RGBA rows top to bottom (coverage as white with alpha,
// colour glyphs in their colours), placed `left` right of the pen and `top` above the baseline.
struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0, top = 0;
  std::vector<uint8_t> rgba;
};

// One face of a font file: FreeType rasterises it, HarfBuzz shapes with it (in font units, so
// shaping does not depend on the size drawn). Main thread only.
class FontFace {
 public:
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Opens face `index` of the file; null (with `error`) if it cannot.
  static std::shared_ptr<FontFace> Open(const std::string& path, int index, std::string* error);

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  int index() const { return index_; }
  hb_font_t* hbFont() const { return hb_; }
  float unitsPerEm() const { return float(upem_); }
  // Vertical metrics in ems (ascender above, descender below the baseline, both positive).
  float ascender() const { return ascender_; }
  float descender() const { return descender_; }
  float lineHeight() const { return ascender_ + descender_ + lineGap_; }
  bool colorBitmaps() const { return colorBitmaps_; }

  // The glyph for a character, 0 if the face has none.
  uint32_t glyphFor(char32_t c) const;
  bool render(uint32_t glyph, int pixelSize, GlyphBitmap& out);

 private:
  FontFace() = default;
  std::string name_, path_;
  int index_ = 0;
  FT_FaceRec_* ft_ = nullptr;
  hb_font_t* hb_ = nullptr;
  int upem_ = 1000;
  float ascender_ = 0.8f, descender_ = 0.2f, lineGap_ = 0.0f;
  bool colorBitmaps_ = false;
  int currentPixelSize_ = 0;
};

}  // namespace engine
