/*
 * Turns a paragraph into glyphs measured in ems. A face and a script are picked for each
 * character, neutral characters then borrow a neighbour's script, and each longest stretch sharing
 * both is shaped by HarfBuzz and appended in text order. Shape is the cached way in and
 * ShapeUncached does the work. The cache is one static map used without a lock, so calls that
 * touch it must not overlap.
 */
#include "engine/ui/text/TextShaper.h"

#include <hb.h>

#include <unordered_map>

#include "engine/ui/Font.h"

namespace engine {
namespace {

// Shape empties the whole map on a miss once it holds this many entries, so it never grows past
// 4096.
constexpr size_t kCacheLimit = 4096;

// The full text is part of the key, so two texts with the same hash are still told apart by
// comparison.
struct Key {
  uint64_t font;
  std::u32string text;
  bool operator==(const Key&) const = default;
};
struct KeyHash {
  size_t operator()(const Key& k) const {
    return std::hash<std::u32string>()(k.text) ^ (std::hash<uint64_t>()(k.font) * 31);
  }
};

std::unordered_map<Key, std::shared_ptr<const ShapedText>, KeyHash>& cache() {
  static std::unordered_map<Key, std::shared_ptr<const ShapedText>, KeyHash> c;
  return c;
}

// True for characters that belong to the one before them: joiners, variation selectors, emoji skin
// tones, tag characters and combining marks. Giving one its own face would split the run, and
// HarfBuzz could no longer combine it with its base.
bool sticksToPrevious(char32_t c) {
  if (c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) ||
      (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F))
    return true;
  const auto cat = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
  return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool isEmoji(char32_t c) {
  return (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) ||
         (c >= 0x1F000 && c <= 0x1F2FF);
}

}  // namespace

ShapedText TextShaper::ShapeUncached(const Font& font, const std::u32string& text) {
  ShapedText out;
  const auto& faces = font.faces();
  const size_t n = text.size();
  if (n == 0) return out;
  // Face and script of every character.
  std::vector<int> faceOf(n, -1);
  std::vector<hb_script_t> scriptOf(n, HB_SCRIPT_COMMON);
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = text[i];
    scriptOf[i] = hb_unicode_script(uf, c);
    // A mark after a character without a face inherits -1 and becomes a box as well. At index 0
    // there is no base, so the mark is looked up like any other character.
    if (i > 0 && sticksToPrevious(c)) {
      faceOf[i] = faceOf[i - 1];
      scriptOf[i] = scriptOf[i - 1];
      continue;
    }
    // Spaces and punctuation keep the previous face when it has them, so runs stay whole.
    const bool common = scriptOf[i] == HB_SCRIPT_COMMON || scriptOf[i] == HB_SCRIPT_INHERITED;
    // Emoji are left out here so that they reach the search below, which prefers colour faces.
    if (i > 0 && common && !isEmoji(c) && faceOf[i - 1] >= 0 &&
        faces[size_t(faceOf[i - 1])]->glyphFor(c)) {
      faceOf[i] = faceOf[i - 1];
      continue;
    }
    for (size_t f = 0; f < faces.size(); ++f) {
      // Emoji come from the colour face when there is one.
      if (isEmoji(c) && !faces[f]->colorBitmaps()) {
        // A face without colour is passed over only if a later colour face has the glyph;
        // otherwise it may still supply the emoji itself.
        bool later = false;
        for (size_t g = f + 1; g < faces.size(); ++g)
          if (faces[g]->colorBitmaps() && faces[g]->glyphFor(c)) later = true;
        if (later) continue;
      }
      if (faces[f]->glyphFor(c)) {
        faceOf[i] = int(f);
        break;
      }
    }
  }
  // Common and inherited characters take the script around them.
  hb_script_t last = HB_SCRIPT_COMMON;
  // Forward pass: in "(a b" the space takes Latin from "a", while the leading bracket stays Common
  // because nothing precedes it.
  for (size_t i = 0; i < n; ++i) {
    if (scriptOf[i] == HB_SCRIPT_COMMON || scriptOf[i] == HB_SCRIPT_INHERITED)
      scriptOf[i] = last;
    else
      last = scriptOf[i];
  }
  // Backward pass for what is still Common at the front: the bracket in "(a" takes Latin from "a".
  // A text with no script at all, such as "123", becomes Latin from its last character backwards.
  for (size_t i = n; i-- > 0;)
    if (scriptOf[i] == HB_SCRIPT_COMMON)
      scriptOf[i] = i + 1 < n ? scriptOf[i + 1] : HB_SCRIPT_LATIN;

  hb_buffer_t* buf = hb_buffer_create();
  const hb_language_t lang = hb_language_from_string(font.language().c_str(), -1);
  std::vector<uint32_t> cps(text.begin(), text.end());
  size_t start = 0;
  while (start < n) {
    size_t end = start + 1;
    while (end < n && faceOf[end] == faceOf[start] && scriptOf[end] == scriptOf[start]) ++end;
    const int f = faceOf[start];
    if (f < 0) {
      // No face has these: one box per character.
      for (size_t i = start; i < end; ++i) {
        ShapedGlyph g;
        g.cluster = uint32_t(i);
        // A box is 0.6 em wide, so three missing characters in a row add 1.8 ems to the width.
        g.advance = 0.6f;
        out.glyphs.push_back(g);
        out.width += g.advance;
      }
    } else {
      FontFace* face = faces[size_t(f)].get();
      hb_buffer_clear_contents(buf);
      // The whole paragraph is passed with an offset and a length, so HarfBuzz sees the context
      // around the run and cluster values are indexes into the paragraph, not into the run.
      hb_buffer_add_utf32(buf, cps.data(), int(n), unsigned(start), int(end - start));
      hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
      hb_buffer_set_script(buf, scriptOf[start]);
      hb_buffer_set_language(buf, lang);
      hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
      hb_shape(face->hbFont(), buf, nullptr, 0);
      unsigned count = 0;
      const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
      const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
      // Positions are divided by the face's units per em: an advance of 512 in a face of 1024
      // units is 0.5 em. This makes runs from different faces add up.
      const float em = 1.0f / face->unitsPerEm();
      for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.face = face;
        g.glyph = info[i].codepoint;
        g.cluster = info[i].cluster;
        g.advance = float(pos[i].x_advance) * em;
        g.xOffset = float(pos[i].x_offset) * em;
        g.yOffset = float(pos[i].y_offset) * em;
        out.glyphs.push_back(g);
        out.width += g.advance;
      }
    }
    start = end;
  }
  hb_buffer_destroy(buf);
  return out;
}

std::shared_ptr<const ShapedText> TextShaper::Shape(const Font& font, const std::u32string& text) {
  auto& c = cache();
  Key key{font.id(), text};
  if (auto it = c.find(key); it != c.end()) return it->second;
  // Results already handed out survive the clearing, because callers share ownership of them.
  if (c.size() >= kCacheLimit) c.clear();
  auto shaped = std::make_shared<const ShapedText>(ShapeUncached(font, text));
  c.emplace(std::move(key), shaped);
  return shaped;
}

void TextShaper::clearCache() {
  cache().clear();
}

size_t TextShaper::cacheSize() {
  return cache().size();
}

}  // namespace engine
