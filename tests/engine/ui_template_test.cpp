/*
 * Builds UI content from the fixture folder and checks the results: a window template instantiated
 * under a canvas with its layout, anchors and draw commands, a content check that must find a
 * known set of problems, and sprites loaded with and without a file behind them. Tests that load
 * by resource name first point the global root at the fixtures through RootGuard, while the
 * content check is given the folder directly. Log captures are opened before the calls whose
 * messages they examine.
 */
#include <gtest/gtest.h>

#include "engine/assets/GameObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIContentCheck.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

const std::string kRoot = std::string(KR_FIXTURES_DIR) + "/ui";

// Switches the global resource root for one scope. The member initialiser reads the old root
// before the constructor body replaces it, so the destructor can restore it even when a failed
// ASSERT returns early from the test.
struct RootGuard {
  std::string previous = Resources::root();
  explicit RootGuard(const std::string& root) { Resources::setRoot(root); }
  ~RootGuard() { Resources::setRoot(previous); }
};

TEST(UITemplates, AWindowBuildsUnderTheCanvasAndFindsItsChildrenByPath) {
  RootGuard root(kRoot);
  UIFixture ui;
  auto tmpl = Resources::Load<GameObjectTemplate>("UIWindow/UISample");
  ASSERT_TRUE(tmpl);
  Log::Capture capture;
  GameObject* window = Instantiate(tmpl, ui.root()->transform());
  ASSERT_NE(window, nullptr);
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(capture.lines().empty()) << capture.lines().front().text;
  Transform* close = window->transform()->Find("window/Content/CloseBtn");
  ASSERT_NE(close, nullptr);
  auto* image = close->GetComponent<Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->type, Image::Type::Sliced);
  ASSERT_TRUE(image->sprite());
  EXPECT_EQ(image->sprite()->border(), Vector4(0.0f));  // "blue" has none
  auto* toggle = close->GetComponent<Toggle>();
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->graphic.get(), close->Find("Check")->gameObject());
  auto* title = window->transform()->Find("window/Content/Title")->GetComponent<Text>();
  EXPECT_EQ(title->getText(), "Settings");
  EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);

  // The layout group stacks the title and the button inside the 560-wide content.
  const DrawList& dl = UISystem::get().buildFrame();
  EXPECT_FALSE(dl.empty());
  auto* closeRect = close->GetComponent<RectTransform>();
  EXPECT_NEAR(closeRect->rect().width, 550, 1e-3f);
  Vector3 corners[4];
  closeRect->GetWorldCorners(corners);
  // window top at 640 + 400, content inset 20, padding 10, title 60, spacing 10.
  EXPECT_NEAR(corners[1].y, 1040 - 20 - 10 - 60 - 10, 1e-2f);
  // Anchored to the window's top-right corner without a position: it starts in that corner.
  auto* badge = window->transform()->Find("window/Badge")->GetComponent<RectTransform>();
  badge->GetWorldCorners(corners);
  // The window reaches 300 to the right of and 400 above the centre (360, 640), which puts its
  // top-right corner at (660, 1040).
  EXPECT_NEAR(corners[2].x, 360 + 300, 1e-2f);
  EXPECT_NEAR(corners[2].y, 640 + 400, 1e-2f);
  // Radial fill of half a sprite: a fan, drawn with the atlas.
  auto* check = close->Find("Check")->GetComponent<Image>();
  EXPECT_FLOAT_EQ(check->fillAmount(), 0.5f);
  // One command with the texture of the button's sprite is enough to match.
  EXPECT_TRUE(std::any_of(dl.commands.begin(), dl.commands.end(), [&](const UIDrawCommand& c) {
    return c.texture == image->sprite()->texture()->id();
  }));
}

TEST(UITemplates, TheContentCheckReportsUnknownComponentsMissingSpritesAndBadAtlases) {
  const UIContentReport report = CheckUIContent(kRoot);
  EXPECT_EQ(report.templates, 2);
  EXPECT_EQ(report.atlases, 2);
  EXPECT_EQ(report.sprites, 3);
  auto has = [&](const std::string& file, const std::string& fragment) {
    return std::any_of(report.problems.begin(), report.problems.end(), [&](const auto& p) {
      return p.file == file && p.message.find(fragment) != std::string::npos;
    });
  };
  EXPECT_TRUE(has("UIWindow/UIBroken.prefab.json", "unknown component type 'Buttonn'"));
  EXPECT_TRUE(has("UIWindow/UIBroken.prefab.json", "Image/Nope"));
  EXPECT_TRUE(has("Atlas/Bad.atlas.json", "'outside' lies outside the picture"));
  EXPECT_TRUE(has("Image/Green.sprite.json", "no sprite 'green'"));
  EXPECT_TRUE(has("Atlas/Bad.atlas.json", "holds no sprites"));
  // The exact count catches problems beyond the five looked up above, two of which belong to
  // Bad.atlas.json. It does not stop the test, so the loop below can list what was found.
  EXPECT_EQ(report.problems.size(), 5u);
  if (report.problems.size() != 5u)
    for (const auto& p : report.problems) ADD_FAILURE() << p.file << ": " << p.message;
}

TEST(UISprites, AMissingSpriteLogsAndDrawsThePlaceholder) {
  RootGuard root(kRoot);
  Log::Capture capture;
  auto sprite = Sprite::LoadOrPlaceholder("Image/Nope");
  EXPECT_TRUE(sprite->isPlaceholder());
  EXPECT_TRUE(capture.contains("Image/Nope"));
  auto red = Sprite::LoadOrPlaceholder("Image/Red");
  EXPECT_FALSE(red->isPlaceholder());
  EXPECT_EQ(red->rect().width, 8);
  // The sprite ends halfway across its texture, so it covers only part of the picture.
  EXPECT_NEAR(red->uvMax().x, 0.5f, 1e-6f);
  EXPECT_EQ(red->texture()->pixels()[0], 255);  // red, straight from the PNG
}

}  // namespace
