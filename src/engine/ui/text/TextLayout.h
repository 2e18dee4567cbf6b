#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Font;
class FontFace;

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// How a text is laid out in its rectangle. Sizes in UI units.
struct TextSettings {
  std::shared_ptr<Font> font;
  float fontSize = 14;
  float lineSpacing = 1.0f;
  // 0, 0.5, 1: left/centre/right and top/middle/bottom.
  float alignX = 0.0f, alignY = 0.0f;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool bestFit = false;  // the largest size in [minSize, maxSize] that fits the rectangle
  int minSize = 10, maxSize = 40;
  bool richText = true;
  Color color{0.2f, 0.2f, 0.2f, 1.0f};
  Vector2 extents{0.0f};  // the rectangle's width and height
};

// A glyph placed in the rectangle: pen position on the baseline, from the rectangle's top-left
// corner (x right, y down).
struct PlacedGlyph {
  FontFace* face = nullptr;  // null: a box for a character no face has
  uint32_t glyph = 0;
  float x = 0, y = 0;
  Color color;
  uint32_t character = 0;  // index into TextLayoutResult::text
};

struct TextLine {
  uint32_t firstCharacter = 0, endCharacter = 0;  // [first, end) of `text`
  float width = 0;
  float baseline = 0;  // from the top
};

struct TextLayoutResult {
  std::u32string text;  // the shown characters (tags removed, "/n" turned into newlines)
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;
  float fontSize = 0;      // the size used (best fit may change it)
  float width = 0;         // widest line
  float height = 0;        // all lines
  bool truncated = false;  // lines were dropped for the rectangle's height
  // The text does not fit its rectangle: lines dropped, a line wider than the rectangle (a
  // word cut in two, or unwrapped text running out), lines below its bottom, or best fit that
  // does not fit even at its smallest size. A rectangle of zero width or height holds anything.
  bool overflow = false;
  uint32_t missingGlyphs = 0;  // characters no face of the font has (drawn as boxes)
  std::string lineText(size_t line) const;
};

// Text as the game writes it: UTF-8 (broken sequences show as U+FFFD), "/n" or a newline for
// a line break, and with richText the tags <color=#RRGGBB(AA)> / <color=name> ... </color>
// (and <b>, <i>, <size=..>, which are accepted and ignored). Unknown or unclosed tags show
// as they are written.
TextLayoutResult LayoutText(const std::string& utf8, const TextSettings& settings);

// The colour spans of rich text: characters shown and their colours.
struct StyledText {
  std::u32string text;
  std::vector<Color> colors;  // one per character
};
StyledText ParseRichText(const std::u32string& source, const Color& base, bool richText);

}  // namespace engine
