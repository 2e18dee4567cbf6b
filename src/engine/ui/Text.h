#pragma once
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TextElement.h"
#include "engine/ui/text/TextLayout.h"

namespace engine {

class Font;

// A text in its rectangle: FreeType + HarfBuzz over the font's chain, line breaks by script,
// alignment, best fit, rich colour tags and the "/n" line break (see LayoutText). Glyphs are
// drawn from the shared glyph atlas at the size they appear on screen. The layout is cached
// until the text, its settings, its rectangle or the screen scale change.
class Text : public Graphic, public TextElement {
 public:
  const char* typeName() const override { return "Text"; }
  static void bindFields(FieldBinder& b);

  const std::string& getText() const override { return text_; }
  void setText(const std::string& text) override;
  std::shared_ptr<Font> getFont() const override;
  void setFont(std::shared_ptr<Font> font) override;

  float fontSize = 28;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  bool supportRichText = true;

  // The layout for the current rectangle (computed on demand).
  const TextLayoutResult& layout();
  // Size the text wants: its widest line unwrapped, and its height wrapped to the current
  // width.
  float preferredWidth();
  float preferredHeight();

  void populateMesh(UIMesh& mesh, float pixelsPerUnit) override;
  const UITexture* mainTexture() const override;
  bool layoutSize(int axis, float& min, float& preferred) override;

 private:
  TextSettings settings(Vector2 extents) const;
  std::string text_;
  std::shared_ptr<Font> font_;
  // Cached layout and mesh, with what they were made from.
  TextLayoutResult layout_;
  std::string layoutKey_;
  UIMesh mesh_;
  std::string meshKey_;
  float prefWidth_ = -1;
  std::string prefKey_;
  float prefHeight_ = 0;
  std::string prefHeightKey_;
  bool retrying_ = false;
};

}  // namespace engine
