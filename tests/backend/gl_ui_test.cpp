#include <memory>

#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "render_fixture.h"

using namespace engine;

namespace {

using GlUi = RenderFixture;

// A 2x1 texture: left texel red, right texel blue.
std::shared_ptr<Sprite> twoColourSprite() {
  auto tex = std::make_shared<UITexture>("test", 2, 1);
  auto& px = tex->mutablePixels();
  const uint8_t data[8] = {255, 0, 0, 255, 0, 0, 255, 255};
  std::copy(data, data + 8, px.begin());
  tex->markDirty(0, 1);
  return std::make_shared<Sprite>(tex, Rect{0, 0, 2, 1});
}

TEST_F(GlUi, AButtonAreaShowsItsSpriteOverTheScene) {
  box("Wall", {0, 1, 0}, {20, 20, 1}, {0.2f, 0.8f, 0.2f, 1});
  auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  auto* go = GameObject::Create("Button", canvas->transform());
  auto* rt = RectTransform::Of(go);
  rt->setSizeDelta({400, 200});
  auto* image = go->AddComponent<Image>();
  image->setSprite(twoColourSprite());
  const auto frameImage = frame();

  // The canvas scales 720 × 1280 to 180 × 320: the 400 × 200 button is 100 × 50 pixels in
  // the middle; its left half is red, its right half blue, the scene shows round it.
  const int cx = kWidth / 2, cy = kHeight / 2;
  const Color left = frameImage.at(cx - 30, cy), right = frameImage.at(cx + 30, cy);
  EXPECT_GT(left.r, 0.8f);
  EXPECT_LT(left.g, 0.2f);
  EXPECT_GT(right.b, 0.8f);
  EXPECT_LT(right.g, 0.2f);
  const Color outside = frameImage.at(cx, cy - 40);
  EXPECT_GT(outside.g, outside.r);
  EXPECT_GT(view->renderer().stats().uiDrawCalls, 0);
}

}  // namespace

namespace {

// Share of the box's pixels that differ clearly from the plain background.
float coverage(const engine::gl::Image& img, int x0, int y0, int x1, int y1) {
  int hit = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all)
      if (img.at(x, y).r > 0.5f) ++hit;
  return all ? float(hit) / all : 0.0f;
}

TEST_F(GlUi, ThaiAndJapaneseTextCoverPixelsInsideTheirBoxes) {
  floor->gameObject()->SetActive(false);  // white text on the dark clear colour
  auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  const struct {
    const char* lang;
    const char* text;
    float y;  // anchored position, reference pixels from the middle
  } lines[] = {{"TH", "เริ่มการต่อสู้", 300}, {"JP", "戦闘開始", -300}};
  for (const auto& l : lines) {
    auto* go = GameObject::Create(l.lang, canvas->transform());
    auto* rt = RectTransform::Of(go);
    rt->setSizeDelta({600, 160});
    rt->setAnchoredPosition({0, l.y});
    auto* text = go->AddComponent<Text>();
    text->setFont(Font::ForLanguage(l.lang));
    text->fontSize = 90;
    text->alignment = TextAnchor::MiddleCenter;
    text->setColor({1, 1, 1, 1});
    text->setText(l.text);
  }
  const auto img = frame();
  // 720 × 1280 → 180 × 320: each box is 150 × 40 pixels, 75 above or below the middle.
  const int cx = kWidth / 2, cy = kHeight / 2;
  const float thai = coverage(img, cx - 75, cy - 75 - 20, cx + 75, cy - 75 + 20);
  const float japanese = coverage(img, cx - 75, cy + 75 - 20, cx + 75, cy + 75 + 20);
  EXPECT_GT(thai, 0.05f);
  EXPECT_GT(japanese, 0.05f);
  // Nothing is written between the boxes.
  EXPECT_LT(coverage(img, cx - 75, cy - 20, cx + 75, cy + 20), 0.01f);
}

}  // namespace
