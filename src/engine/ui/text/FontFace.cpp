/*
 * Loads one face of a font file into both FreeType and HarfBuzz, and turns glyph ids into
 * straight-alpha RGBA bitmaps. Open builds the two handles from the same path and face index,
 * which must match because both libraries number glyphs by that face. HarfBuzz supplies the
 * metrics and the character lookup, while render draws through FreeType. Drawing changes the
 * face's current size and its single glyph slot, so each call copies its pixels out before the
 * next one may start.
 */
#include "engine/ui/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The initialiser runs once, on first use, so a failed start is remembered as null and not tried
// again. Faces are created from this handle and need it for as long as they live.
FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

}  // namespace

FontFace::~FontFace() {
  if (hb_) hb_font_destroy(hb_);
  if (ft_) FT_Done_Face(ft_);
}

std::shared_ptr<FontFace> FontFace::Open(const std::string& path, int index, std::string* error) {
  FT_Library lib = library();
  if (!lib) {
    if (error) *error = "FreeType did not start";
    return nullptr;
  }
  std::shared_ptr<FontFace> face(new FontFace());
  if (FT_New_Face(lib, path.c_str(), index, &face->ft_) != 0) {
    // Null keeps the destructor from handing FreeType a face that was never opened.
    face->ft_ = nullptr;
    if (error) *error = "cannot open font file " + path + " (face " + std::to_string(index) + ")";
    return nullptr;
  }
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (!blob) {
    if (error) *error = "cannot read font file " + path;
    return nullptr;
  }
  hb_face_t* hbFace = hb_face_create(blob, unsigned(index));
  // HarfBuzz objects are reference counted: the face keeps the blob and the font keeps the face,
  // so only the local references are dropped here and below.
  hb_blob_destroy(blob);
  face->hb_ = hb_font_create(hbFace);
  hb_face_destroy(hbFace);
  // At least 1, because the metrics below are divided by it.
  face->upem_ = std::max<int>(1, int(hb_face_get_upem(hb_font_get_face(face->hb_))));
  // With the scale equal to the em size, HarfBuzz reports positions in font units.
  hb_font_set_scale(face->hb_, face->upem_, face->upem_);
  face->path_ = path;
  face->index_ = index;
  face->name_ = std::string(face->ft_->family_name ? face->ft_->family_name : "?") + " " +
                (face->ft_->style_name ? face->ft_->style_name : "");
  face->colorBitmaps_ = FT_HAS_COLOR(face->ft_) && !FT_IS_SCALABLE(face->ft_);
  hb_font_extents_t ext{};
  // Without horizontal extents the defaults from the header stay. HarfBuzz gives the descender as
  // negative below the baseline, so -200 in a 1000 unit em is stored as 0.2.
  if (hb_font_get_h_extents(face->hb_, &ext)) {
    face->ascender_ = float(ext.ascender) / float(face->upem_);
    face->descender_ = float(-ext.descender) / float(face->upem_);
    face->lineGap_ = float(ext.line_gap) / float(face->upem_);
  }
  return face;
}

uint32_t FontFace::glyphFor(char32_t c) const {
  hb_codepoint_t g = 0;
  return hb_font_get_nominal_glyph(hb_, c, &g) ? g : 0;
}

// False means FreeType could not select the size, load or draw the glyph, and `out` is then empty.
// A glyph without pixels returns true with zero width and height.
bool FontFace::render(uint32_t glyph, int pixelSize, GlyphBitmap& out) {
  out = GlyphBitmap{};
  pixelSize = std::clamp(pixelSize, 1, 512);
  float scale = 1.0f;
  if (colorBitmaps_) {
    // Bitmap-only colour fonts come in fixed strikes: take the first and scale it.
    if (ft_->num_fixed_sizes < 1 || FT_Select_Size(ft_, 0) != 0) return false;
    // y_ppem is 26.6 fixed point, so 6976 is a strike of 109 pixels. Drawn at 32 the scale is
    // about 0.294, and a 136 pixel wide bitmap becomes 40 wide.
    const float strike = float(ft_->available_sizes[0].y_ppem) / 64.0f;
    scale = strike > 0 ? float(pixelSize) / strike : 1.0f;
    if (FT_Load_Glyph(ft_, glyph, FT_LOAD_COLOR) != 0) return false;
  } else {
    // The size stays set on the face between calls, so it is only changed when a different one is
    // asked for.
    if (currentPixelSize_ != pixelSize) {
      if (FT_Set_Pixel_Sizes(ft_, 0, FT_UInt(pixelSize)) != 0) return false;
      currentPixelSize_ = pixelSize;
    }
    if (FT_Load_Glyph(ft_, glyph, FT_LOAD_TARGET_LIGHT) != 0) return false;
  }
  FT_GlyphSlot slot = ft_->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return false;
  const FT_Bitmap& bm = slot->bitmap;
  const int sw = int(bm.width), sh = int(bm.rows);
  if (sw <= 0 || sh <= 0) return true;  // a space
  const int dw = std::max(1, int(std::lround(float(sw) * scale)));
  const int dh = std::max(1, int(std::lround(float(sh) * scale)));
  out.width = dw;
  out.height = dh;
  out.left = int(std::lround(float(slot->bitmap_left) * scale));
  out.top = int(std::lround(float(slot->bitmap_top) * scale));
  out.rgba.assign(size_t(dw) * size_t(dh) * 4, 0);
  const bool bgra = bm.pixel_mode == FT_PIXEL_MODE_BGRA;
  // Box filter from the source pixels each destination pixel covers (scale <= 1 in practice).
  for (int y = 0; y < dh; ++y) {
    const int y0 = std::min(sh - 1, int(float(y) / scale));
    // At least one source row is read even when the range rounds to nothing. At scale 0.5, row 3
    // averages source rows 6 and 7; at scale 1 each row maps to itself.
    const int y1 = std::max(y0 + 1, std::min(sh, int(float(y + 1) / scale)));
    for (int x = 0; x < dw; ++x) {
      const int x0 = std::min(sw - 1, int(float(x) / scale));
      const int x1 = std::max(x0 + 1, std::min(sw, int(float(x + 1) / scale)));
      float acc[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        // Rows are stepped by pitch, since they may be padded beyond their visible width.
        const unsigned char* row = bm.buffer + std::ptrdiff_t(sy) * bm.pitch;
        for (int sx = x0; sx < x1; ++sx) {
          if (bgra) {
            const unsigned char* p = row + sx * 4;
            acc[0] += p[2];
            acc[1] += p[1];
            acc[2] += p[0];
            acc[3] += p[3];
          } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            // One bit per pixel, leftmost in the high bit: sx = 10 reads bit 5 of byte 1.
            const bool on = (row[sx >> 3] >> (7 - (sx & 7))) & 1;
            acc[0] += 255;
            acc[1] += 255;
            acc[2] += 255;
            acc[3] += on ? 255 : 0;
          } else {
            acc[0] += 255;
            acc[1] += 255;
            acc[2] += 255;
            acc[3] += row[sx];
          }
        }
      }
      const float count = float((y1 - y0) * (x1 - x0));
      uint8_t* d = &out.rgba[(size_t(y) * size_t(dw) + size_t(x)) * 4];
      const float a = acc[3] / count;
      if (bgra) {
        // FreeType's colour bitmaps are premultiplied; the atlas keeps straight alpha.
        const float inv = a > 0 ? 255.0f / a : 0.0f;
        // Averaging happens before the division by alpha, so transparent pixels add no colour of
        // their own. An average red of 64 at alpha 128 becomes 127.
        for (int k = 0; k < 3; ++k) d[k] = uint8_t(std::clamp(acc[k] / count * inv, 0.0f, 255.0f));
      } else {
        d[0] = d[1] = d[2] = 255;
      }
      d[3] = uint8_t(std::clamp(a, 0.0f, 255.0f));
    }
  }
  return true;
}

}  // namespace engine
