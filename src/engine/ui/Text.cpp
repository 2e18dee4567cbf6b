/*
 * Lays out a string with its font and turns the result into textured rectangles for the UI mesh.
 * The layout, the preferred width, the preferred height and the mesh are cached. Each keeps a byte
 * key of its inputs and is remade when a freshly built key differs, so the setters need no dirty
 * flags. The mesh key extends the layout key, which is why populateMesh calls layout() first.
 */
#include "engine/ui/Text.h"

#include <cmath>
#include <cstring>

#include "engine/assets/FieldBinder.h"
#include "engine/ui/Font.h"
#include "engine/ui/text/FontFace.h"
#include "engine/ui/text/GlyphAtlas.h"

namespace engine {
namespace {

bool fontSetter(Component& comp, const nlohmann::json& j, FieldContext& ctx) {
  auto* t = dynamic_cast<Text*>(&comp);
  if (!t) return false;
  if (!j.is_string()) {
    ctx.error(std::string("expects a language code for the font (\"EN\", \"TH\" ...), got ") +
              j.type_name());
    return false;
  }
  t->setFont(Font::ForLanguage(j.get<std::string>()));
  return true;
}

// A compact key of everything a layout depends on.
template <typename... T>
std::string keyOf(const T&... parts) {
  std::string k;
  auto add = [&](const auto& v) {
    using V = std::decay_t<decltype(v)>;
    // The closing zero byte keeps neighbouring strings apart: "ab", "c" and "a", "bc" would
    // otherwise give the same key.
    if constexpr (std::is_same_v<V, std::string>) {
      k += v;
      k.push_back('\0');
    } else {
      // Raw bytes are compared, so a part must be a plain value with no padding.
      k.append(reinterpret_cast<const char*>(&v), sizeof(V));
    }
  };
  (add(parts), ...);
  return k;
}

}  // namespace

void Text::bindFields(FieldBinder& b) {
  Graphic::bindFields(b);
  b.field("text", &Text::text_);
  b.custom("font", fontSetter);
  b.field("fontSize", &Text::fontSize);
  b.field("lineSpacing", &Text::lineSpacing);
  b.field("alignment", &Text::alignment);
  b.field("horizontalOverflow", &Text::horizontalOverflow);
  b.field("verticalOverflow", &Text::verticalOverflow);
  b.field("resizeTextForBestFit", &Text::resizeTextForBestFit);
  b.field("resizeTextMinSize", &Text::resizeTextMinSize);
  b.field("resizeTextMaxSize", &Text::resizeTextMaxSize);
  b.field("supportRichText", &Text::supportRichText);
}

// No cache is cleared here: text_ is part of every key, so the next request sees the change.
void Text::setText(const std::string& text) {
  text_ = text;
}

std::shared_ptr<Font> Text::getFont() const {
  return font_ ? font_ : Font::Default();
}

// A null font is accepted and makes getFont() fall back to the default one.
void Text::setFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
}

TextSettings Text::settings(Vector2 extents) const {
  TextSettings s;
  s.font = getFont();
  s.fontSize = fontSize;
  s.lineSpacing = lineSpacing;
  // The enum value counts along rows of three: 5 gives column 2 and row 1, so alignX is 1.0 and
  // alignY 0.5.
  const int a = static_cast<int>(alignment);
  s.alignX = float(a % 3) * 0.5f;
  s.alignY = float(a / 3) * 0.5f;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.bestFit = resizeTextForBestFit;
  s.minSize = resizeTextMinSize;
  s.maxSize = resizeTextMaxSize;
  s.richText = supportRichText;
  s.color = color_;
  s.extents = extents;
  return s;
}

const TextLayoutResult& Text::layout() {
  const Rect r = rect_ ? rect_->rect() : rectTransform()->rect();
  const Vector2 extents{r.width, r.height};
  const auto font = getFont();
  const std::string key =
      keyOf(text_, font->id(), fontSize, lineSpacing, alignment, horizontalOverflow,
            verticalOverflow, resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize,
            supportRichText, color_.r, color_.g, color_.b, color_.a, extents.x, extents.y);
  if (key != layoutKey_) {
    layout_ = LayoutText(text_, settings(extents));
    layoutKey_ = key;
  }
  return layout_;
}

float Text::preferredWidth() {
  const auto font = getFont();
  const std::string key = keyOf(text_, font->id(), fontSize, supportRichText);
  if (key != prefKey_) {
    // Best fit is turned off below, so the width is measured at fontSize rather than at a size
    // fitted to the zero extents.
    TextSettings s = settings({0.0f, 0.0f});
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.bestFit = false;
    prefWidth_ = LayoutText(text_, s).width;
    prefKey_ = key;
  }
  return prefWidth_;
}

float Text::preferredHeight() {
  // The height depends on the current width, so the rectangle must have its final width before
  // this is asked.
  const float width = rectTransform()->rect().width;
  const std::string key = keyOf(text_, getFont()->id(), fontSize, lineSpacing, supportRichText,
                                horizontalOverflow, width);
  if (key != prefHeightKey_) {
    TextSettings s = settings({width, 0.0f});
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.bestFit = false;
    prefHeight_ = LayoutText(text_, s).height;
    prefHeightKey_ = key;
  }
  return prefHeight_;
}

bool Text::layoutSize(int axis, float& min, float& preferred) {
  min = 0;
  preferred = axis == 0 ? preferredWidth() : preferredHeight();
  return true;
}

const UITexture* Text::mainTexture() const {
  return GlyphAtlas::get().texture().get();
}

void Text::populateMesh(UIMesh& mesh, float pixelsPerUnit) {
  const TextLayoutResult& l = layout();
  GlyphAtlas& atlas = GlyphAtlas::get();
  // Glyphs are fetched at a whole number of screen pixels: size 28 at 1.5 pixels per unit gives
  // 42, and the ratio 28/42 then brings a 30-pixel glyph back to 20 units.
  const int px = std::clamp(int(std::lround(l.fontSize * pixelsPerUnit)), 1, 512);
  const std::string key = layoutKey_ + keyOf(px, atlas.generation());
  if (key == meshKey_) {
    mesh.vertices.insert(mesh.vertices.end(), mesh_.vertices.begin(), mesh_.vertices.end());
    // The vertex count before the insert: 8 present plus 4 cached gives 12 - 4 = 8, which shifts
    // the cached indices onto the new vertices.
    const auto base = uint32_t(mesh.vertices.size() - mesh_.vertices.size());
    for (uint32_t i : mesh_.indices) mesh.indices.push_back(base + i);
    return;
  }
  mesh_.clear();
  const Rect r = rect_->rect();
  const float ratio = l.fontSize / float(px);
  const uint64_t generation = atlas.generation();
  for (const PlacedGlyph& g : l.glyphs) {
    const AtlasGlyph& ag = atlas.glyph(g.face, g.glyph, px);
    if (ag.width <= 0) continue;
    const float x0 = r.x + g.x + float(ag.left) * ratio;
    // g.y runs down from the top edge while the mesh has y up: with r.y = -50, height 100 and g.y
    // = 30 the glyph's origin is at 20.
    const float y1 = r.y + r.height - g.y + float(ag.top) * ratio;
    const float x1 = x0 + float(ag.width) * ratio;
    const float y0 = y1 - float(ag.height) * ratio;
    Color c = g.color;
    // Coloured glyphs bring their own colours, so the tint is white and only the text's alpha
    // applies.
    if (ag.color) c = Color{1, 1, 1, g.color.a};
    mesh_.addRect(x0, y0, x1, y1, ag.uv0, ag.uv1, packColor(c));
  }
  // The atlas grew or started over while adding glyphs: earlier uv are stale, do it again
  // (once: a text too big for the whole atlas keeps what it got).
  if (atlas.generation() != generation && !retrying_) {
    // Nothing has reached the caller's mesh yet; the nested call appends the finished glyphs, so
    // returning below avoids adding them twice.
    meshKey_.clear();
    retrying_ = true;
    populateMesh(mesh, pixelsPerUnit);
    retrying_ = false;
    return;
  }
  // Built again because the generation may have moved since key was made.
  meshKey_ = layoutKey_ + keyOf(px, atlas.generation());
  mesh.vertices.insert(mesh.vertices.end(), mesh_.vertices.begin(), mesh_.vertices.end());
  const auto base = uint32_t(mesh.vertices.size() - mesh_.vertices.size());
  for (uint32_t i : mesh_.indices) mesh.indices.push_back(base + i);
}

}  // namespace engine
