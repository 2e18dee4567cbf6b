#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Font;
class FontFace;

// One shaped glyph, in ems (multiply by the font size), in logical order.
struct ShapedGlyph {
  FontFace* face = nullptr;  // null: no face has the character (drawn as a box)
  uint32_t glyph = 0;
  uint32_t cluster = 0;  // index of the first character of its cluster in the paragraph
  float advance = 0, xOffset = 0, yOffset = 0;
};

struct ShapedText {
  std::vector<ShapedGlyph> glyphs;
  float width = 0;  // sum of advances, ems
};

// HarfBuzz over a font chain: the paragraph is cut into runs of one face and one script (each
// character takes the first face of the chain that has it; marks, joiners and variation
// selectors stay with their base), each run is shaped with the font's language. Results are
// cached per font and text (a bounded cache).
class TextShaper {
 public:
  static std::shared_ptr<const ShapedText> Shape(const Font& font, const std::u32string& text);
  // Shapes without the cache (benchmarks, one-off measurements).
  static ShapedText ShapeUncached(const Font& font, const std::u32string& text);
  static void clearCache();
  static size_t cacheSize();
};

}  // namespace engine
