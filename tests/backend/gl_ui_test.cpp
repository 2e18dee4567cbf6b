#include <memory>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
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
