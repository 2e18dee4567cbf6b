/*
 * Turns a UTF-8 string and its settings into positioned, coloured glyphs. LayoutText strips the
 * markup, splits the text at newlines and shapes each paragraph once, in ems. wrap() then fills
 * lines for a given font size from those same shaped glyphs, which lets best fit try several sizes
 * without shaping again. The chosen lines are cut to the height, aligned and placed with y growing
 * downwards. Character indices throughout refer to the text after markup is removed, and the
 * colours run parallel to it.
 */
#include "engine/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/text/LineBreaker.h"
#include "engine/ui/text/TextShaper.h"
#include "engine/ui/text/Utf8.h"

namespace engine {
namespace {

// Matches are exact and case sensitive; `out` is left alone when the name is unknown.
bool namedColor(const std::u32string& name, Color& out) {
  static const std::pair<const char32_t*, Color> names[] = {
      {U"red", {1, 0, 0, 1}},        {U"green", {0, 0.5f, 0, 1}},
      {U"blue", {0, 0, 1, 1}},       {U"white", {1, 1, 1, 1}},
      {U"black", {0, 0, 0, 1}},      {U"yellow", {1, 0.92f, 0.016f, 1}},
      {U"orange", {1, 0.65f, 0, 1}}, {U"grey", {0.5f, 0.5f, 0.5f, 1}},
      {U"lime", {0, 1, 0, 1}},
  };
  for (const auto& [n, c] : names)
    if (name == n) {
      out = c;
      return true;
    }
  return false;
}

int hexDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return int(c - U'0');
  if (c >= U'a' && c <= U'f') return int(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return int(c - U'A') + 10;
  return -1;
}

// Takes #RRGGBB, #RRGGBBAA or a name from the table. Alpha stays 1 with six digits, and one bad
// digit rejects the whole value without touching `out`.
bool parseColor(const std::u32string& v, Color& out) {
  if (!v.empty() && v[0] == U'#' && (v.size() == 7 || v.size() == 9)) {
    float c[4] = {1, 1, 1, 1};
    // i is twice the channel number and the digits sit one past it because of the '#'. For
    // #FF8000, i = 2 reads "80", so green is 128 / 255.
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
      const int hi = hexDigit(v[i + 1]), lo = i + 2 < v.size() ? hexDigit(v[i + 2]) : -1;
      if (hi < 0 || lo < 0) return false;
      c[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    out = Color{c[0], c[1], c[2], c[3]};
    return true;
  }
  return namedColor(v, out);
}

// One stretch of text between newlines. Glyph clusters and breaks count from `begin`, so it must
// be added to reach the whole text.
struct Paragraph {
  uint32_t begin, end;  // characters of the styled text
  std::shared_ptr<const ShapedText> shaped;
  std::vector<bool> breaks;  // relative to begin
};

// A range of one paragraph's glyphs. The width is in ems, so it has to be multiplied by the font
// size before it is compared with the extents.
struct Line {
  size_t paragraph;
  size_t firstGlyph, endGlyph;  // within the paragraph's glyphs
  uint32_t firstChar, endChar;  // absolute
  float width;                  // ems, trailing spaces excluded
  bool wordCut = false;         // ends inside a word that did not fit the line
};

// Greedy line filling at a size; maxWidth <= 0 means no wrapping.
std::vector<Line> wrap(const std::vector<Paragraph>& paras, const std::u32string& text,
                       float fontSize, float maxWidth) {
  std::vector<Line> lines;
  // Advances are in ems, so the limit is too: 100 wide at size 20 allows 5 ems.
  const float limit = maxWidth > 0 ? maxWidth / fontSize : 0.0f;
  for (size_t p = 0; p < paras.size(); ++p) {
    const Paragraph& para = paras[p];
    const auto& g = para.shaped->glyphs;
    // Absolute character of a glyph index; one past the last glyph gives the paragraph's end.
    auto charAt = [&](size_t gi) {
      return para.begin + (gi < g.size() ? g[gi].cluster : para.end - para.begin);
    };
    size_t lineStart = 0;
    // An empty paragraph still yields a line, so blank lines take up height.
    if (g.empty()) {
      lines.push_back({p, 0, 0, para.begin, para.end, 0});
      continue;
    }
    while (lineStart < g.size()) {
      float width = 0;
      size_t lastBreak = 0;  // glyph index where a new line may start, 0 = none
      size_t i = lineStart;
      size_t cut = g.size();
      bool wordCut = false;
      for (; i < g.size(); ++i) {
        const uint32_t rel = g[i].cluster;
        // Several glyphs can share a cluster, and a line may only start at the first of them.
        const bool clusterStart = i == 0 || g[i - 1].cluster != rel;
        if (i > lineStart && clusterStart && para.breaks[rel]) lastBreak = i;
        const char32_t c = text[para.begin + rel];
        const bool space = IsSpace(c);
        // Spaces never overflow a line, they hang past its end. The first glyph is always
        // accepted, however narrow the limit, so every line holds something.
        if (limit > 0 && !space && width + g[i].advance > limit + 1e-4f && i > lineStart) {
          if (lastBreak > lineStart) {
            cut = lastBreak;
          } else {
            // A word longer than the line: cut at the last cluster boundary.
            size_t j = i;
            while (j > lineStart + 1 && g[j - 1].cluster == g[j].cluster) --j;
            cut = j;
            wordCut = true;
          }
          break;
        }
        width += g[i].advance;
      }
      if (i >= g.size()) cut = g.size();
      // Width without trailing spaces.
      float w = 0, trimmed = 0;
      // With advances of 0.5, "ab " measures 1.5 in full and 1.0 trimmed, and the trimmed width is
      // the one used for alignment and fitting.
      for (size_t k = lineStart; k < cut; ++k) {
        w += g[k].advance;
        if (!IsSpace(text[para.begin + g[k].cluster])) trimmed = w;
      }
      lines.push_back({p, lineStart, cut, charAt(lineStart), charAt(cut), trimmed, wordCut});
      // Each way of choosing the cut puts it past lineStart, which is what ends this loop.
      lineStart = cut;
    }
  }
  return lines;
}

}  // namespace

// Yields the visible characters with one colour for each. Nested colour tags work as a stack with
// `base` at the bottom; tags that are not recognised stay in the text as written.
StyledText ParseRichText(const std::u32string& src, const Color& base, bool richText) {
  StyledText out;
  out.text.reserve(src.size());
  out.colors.reserve(src.size());
  std::vector<Color> stack{base};
  // Tag colours are faded by the base alpha, so making the whole text transparent also fades its
  // coloured parts.
  auto multiply = [&](Color c) {
    c.a *= base.a;
    return c;
  };
  for (size_t i = 0; i < src.size(); ++i) {
    const char32_t c = src[i];
    if (c == U'/' && i + 1 < src.size() && src[i + 1] == U'n') {
      out.text.push_back(U'\n');
      out.colors.push_back(stack.back());
      ++i;
      continue;
    }
    // Dropped so that a CR LF pair counts as one newline.
    if (c == U'\r') continue;
    if (richText && c == U'<') {
      const size_t close = src.find(U'>', i);
      if (close != std::u32string::npos) {
        const std::u32string tag = src.substr(i + 1, close - i - 1);
        bool known = false;
        if (tag.rfind(U"color=", 0) == 0) {
          Color col;
          std::u32string v = tag.substr(6);
          if (v.size() >= 2 && (v.front() == U'"' || v.front() == U'\''))
            v = v.substr(1, v.size() - 2);
          if (parseColor(v, col)) {
            stack.push_back(multiply(col));
            known = true;
          }
        } else if (tag == U"/color") {
          // The base colour is never popped, so a stray closing tag does no harm.
          if (stack.size() > 1) stack.pop_back();
          known = true;
        } else if (tag == U"b" || tag == U"/b" || tag == U"i" || tag == U"/i" || tag == U"/size" ||
                   tag.rfind(U"size=", 0) == 0) {
          // Bold, italic and size tags are removed from the text but have no effect on it.
          known = true;
        }
        if (known) {
          // The loop's own increment then steps past the '>'.
          i = close;
          continue;
        }
      }
    }
    out.text.push_back(c);
    out.colors.push_back(stack.back());
  }
  return out;
}

// Includes the spaces at the end of the line; an index past the last line gives an empty string.
std::string TextLayoutResult::lineText(size_t line) const {
  if (line >= lines.size()) return {};
  const auto& l = lines[line];
  return EncodeUtf8(
      std::u32string_view(text).substr(l.firstCharacter, l.endCharacter - l.firstCharacter));
}

TextLayoutResult LayoutText(const std::string& utf8, const TextSettings& s) {
  TextLayoutResult out;
  const std::shared_ptr<Font> font = s.font ? s.font : Font::Default();
  const StyledText styled = ParseRichText(DecodeUtf8(utf8), s.color, s.richText);
  out.text = styled.text;
  const std::u32string& text = out.text;

  std::vector<Paragraph> paras;
  uint32_t start = 0;
  // Runs one step past the last character to close the final paragraph. Empty text therefore gives
  // one empty paragraph, and "a\n" gives two.
  for (uint32_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == U'\n') {
      Paragraph p{start, i, nullptr, {}};
      const std::u32string part = text.substr(start, i - start);
      p.shaped = TextShaper::Shape(*font, part);
      // Copied, because the cache may drop its entries when later paragraphs are looked up.
      p.breaks = FindLineBreaksCached(part);
      paras.push_back(std::move(p));
      start = i + 1;
    }
  }

  const FontFace* primary = font->primary();
  const float ascender = primary ? primary->ascender() : 0.8f;
  const float lineEm = primary ? primary->lineHeight() : 1.2f;
  const bool wrapOn = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.extents.x > 0;
  // The first line takes its full height and line spacing scales only the steps after it. At size
  // 20 with a line height of 1.2 and spacing 1.5, three lines take 24 * 4 = 96.
  auto heightOf = [&](size_t lineCount, float size) {
    return lineCount == 0 ? 0.0f : size * lineEm * (1.0f + float(lineCount - 1) * s.lineSpacing);
  };

  // At least 1, since wrap() divides by the size.
  float size = std::max(s.fontSize, 1.0f);
  std::vector<Line> lines;
  if (s.bestFit && s.extents.x > 0 && s.extents.y > 0) {
    // The largest whole size that fits: lines within the width, all lines within the height.
    auto fits = [&](int candidate, std::vector<Line>& result) {
      result = wrap(paras, text, float(candidate), wrapOn ? s.extents.x : 0.0f);
      float widest = 0;
      for (const Line& l : result) {
        widest = std::max(widest, l.width * float(candidate));
        // A size that would split a word counts as too large, even if the pieces fit the box.
        if (l.wordCut) return false;
      }
      return widest <= s.extents.x + 1e-3f &&
             heightOf(result.size(), float(candidate)) <= s.extents.y + 1e-3f;
    };
    int lo = std::max(1, s.minSize), hi = std::max(lo, s.maxSize);
    std::vector<Line> best;
    if (!fits(lo, best)) {
      size = float(lo);
      out.overflow = true;
    } else {
      while (lo < hi) {
        // Rounds up so that the range always shrinks: with lo = 10 and hi = 11 it tries 11,
        // whereas rounding down would try 10 forever.
        const int mid = (lo + hi + 1) / 2;
        std::vector<Line> attempt;
        if (fits(mid, attempt)) {
          lo = mid;
          // Kept from the last size that fitted, which is the final `lo`, so no wrapping is
          // repeated after the search.
          best = std::move(attempt);
        } else {
          hi = mid - 1;
        }
      }
      size = float(lo);
      lines = std::move(best);
    }
    // Empty only when the smallest size did not fit; the text is then laid out at that size
    // anyway.
    if (lines.empty()) lines = wrap(paras, text, size, wrapOn ? s.extents.x : 0.0f);
  } else {
    lines = wrap(paras, text, size, wrapOn ? s.extents.x : 0.0f);
  }
  out.fontSize = size;

  // Lines that do not fit the height are dropped (the first always stays).
  if (s.verticalOverflow == VerticalWrapMode::Truncate && s.extents.y > 0) {
    size_t keep = lines.size();
    while (keep > 1 && heightOf(keep, size) > s.extents.y + 1e-3f) --keep;
    if (keep < lines.size()) {
      out.truncated = true;
      lines.resize(keep);
    }
  }

  out.height = heightOf(lines.size(), size);
  if (out.truncated || (s.extents.y > 0 && out.height > s.extents.y + 1e-3f)) out.overflow = true;
  for (const Line& l : lines)
    if ((s.extents.x > 0 && l.width * size > s.extents.x + 1e-3f) || l.wordCut) out.overflow = true;
  // The alignment is the share of free space put before the text: 0 top, 0.5 centre, 1 bottom.
  // Text taller than the box gives a negative space and sticks out accordingly.
  const float blockTop = (s.extents.y - out.height) * s.alignY;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    const Paragraph& para = paras[l.paragraph];
    const float lineWidth = l.width * size;
    out.width = std::max(out.width, lineWidth);
    const float baseline = blockTop + ascender * size + float(li) * size * lineEm * s.lineSpacing;
    float pen = (s.extents.x - lineWidth) * s.alignX;
    for (size_t gi = l.firstGlyph; gi < l.endGlyph; ++gi) {
      const ShapedGlyph& g = para.shaped->glyphs[gi];
      const uint32_t ch = para.begin + g.cluster;
      // Spaces produce no glyph but still move the pen below.
      if (!IsSpace(text[ch])) {
        PlacedGlyph pg;
        pg.face = g.face;
        pg.glyph = g.glyph;
        pg.x = pen + g.xOffset * size;
        // Subtracted because shaped offsets point up while y here grows down.
        pg.y = baseline - g.yOffset * size;
        pg.color = styled.colors[ch];
        pg.character = ch;
        // A glyph without a face is still placed, and the atlas draws its box for it.
        if (!pg.face) ++out.missingGlyphs;
        out.glyphs.push_back(pg);
      }
      pen += g.advance * size;
    }
    out.lines.push_back({l.firstChar, l.endChar, lineWidth, baseline});
  }
  return out;
}

}  // namespace engine
