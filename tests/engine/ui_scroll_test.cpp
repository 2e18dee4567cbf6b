#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// A 600 × 400 scroll view in the middle of the screen over a content strip of `contentWidth`,
// anchored at the view's top-left.
struct ScrollFixture : UIFixture {
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  explicit ScrollFixture(float contentWidth = 3000) {
    auto* view = image("Scroll View", root(), {600, 400});
    view->gameObject()->AddComponent<RectMask2D>();
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->vertical = false;
    content = element("Content", view->rectTransform(), {contentWidth, 400});
    content->setAnchors({0, 1}, {0, 1});
    content->setPivot({0, 1});
    content->setAnchoredPosition({0, 0});
    scroll->content = content;
  }
  float x() const { return content->anchoredPosition().x; }
  void frames(int n) { engine.runFrames(n, 1.0 / 40.0); }
  // A drag across the view in `steps` frames.
  void drag(float dx, int steps, bool release = true) {
    const Vector2 start{360, 640};
    UISystem::get().pointerDown(start);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      UISystem::get().pointerMove(start + Vector2{dx * float(i) / float(steps), 0});
      frames(1);
    }
    if (release) UISystem::get().pointerUp(start + Vector2{dx, 0});
  }
};

TEST(ScrollView, DragFollowsTheFingerThenCoastsAndSlowsDown) {
  ScrollFixture f;
  f.drag(-200, 4);
  EXPECT_NEAR(f.x(), -200, 1e-3f);
  const float v = f.scroll->velocity().x;
  EXPECT_LT(v, -1000);  // 50 units a frame at 40 frames a second
  f.frames(1);
  const float after1 = f.x();
  EXPECT_LT(after1, -200);  // inertia carries on
  f.frames(200);
  EXPECT_EQ(f.scroll->velocity().x, 0.0f);
  const float rest = f.x();
  f.frames(10);
  EXPECT_EQ(f.x(), rest);
  EXPECT_GT(rest, -2400.0f);  // stopped inside the content
}

TEST(ScrollView, PastTheEdgeItStretchesLessThanTheFingerAndSpringsBack) {
  ScrollFixture f;
  f.scroll->inertia = false;
  f.drag(300, 6, false);  // dragging right at the left end pulls the content past its edge
  EXPECT_GT(f.x(), 0.0f);
  EXPECT_LT(f.x(), 300.0f * 0.6f);
  UISystem::get().pointerUp({660, 640});
  f.frames(60);
  EXPECT_NEAR(f.x(), 0.0f, 0.5f);
  // Clamped: never past the edge.
  f.scroll->movementType = ScrollRect::MovementType::Clamped;
  f.drag(300, 6);
  EXPECT_NEAR(f.x(), 0.0f, 1e-3f);
  // A content smaller than the view cannot move at all.
  ScrollFixture small(400);
  small.scroll->movementType = ScrollRect::MovementType::Clamped;
  small.drag(-200, 4);
  EXPECT_NEAR(small.x(), 0.0f, 1e-3f);
}

TEST(ScrollView, NormalisedPositionAndValueChangedCallbacks) {
  ScrollFixture f;
  std::vector<float> seen;
  auto sub = f.scroll->onValueChanged.subscribe([&](Vector2 p) { seen.push_back(p.x); });
  f.frames(1);
  EXPECT_NEAR(f.scroll->horizontalNormalizedPosition(), 0.0f, 1e-4f);
  f.scroll->setHorizontalNormalizedPosition(1.0f);
  EXPECT_NEAR(f.x(), -2400, 1e-2f);
  f.scroll->setHorizontalNormalizedPosition(0.25f);
  EXPECT_NEAR(f.x(), -600, 1e-2f);
  f.frames(1);
  ASSERT_FALSE(seen.empty());
  EXPECT_NEAR(seen.back(), 0.25f, 1e-3f);
  const size_t calls = seen.size();
  f.frames(5);  // nothing moves: no more calls
  EXPECT_EQ(seen.size(), calls);
}

TEST(ScrollView, HorizontalPagingSettlesOnWholePagesAndFlicksTurnThem) {
  ScrollFixture f;  // 5 pages of 600
  f.scroll->pageWidth = 600;
  EXPECT_EQ(f.scroll->pageCount(), 5);
  f.drag(-200, 50);  // slow and short: back to page 0
  f.frames(60);
  EXPECT_NEAR(f.x(), 0, 0.5f);
  f.drag(-400, 80);  // slowly past half a page
  f.frames(60);
  EXPECT_NEAR(f.x(), -600, 0.5f);
  EXPECT_EQ(f.scroll->currentPage(), 1);
  f.drag(-120, 2);  // a quick flick
  f.frames(60);
  EXPECT_NEAR(f.x(), -1200, 0.5f);
  f.scroll->ScrollToPage(9, false);  // clamped to the last page
  EXPECT_NEAR(f.x(), -2400, 1e-3f);
  f.drag(-400, 80);  // nothing beyond the last page
  f.frames(80);
  EXPECT_NEAR(f.x(), -2400, 0.5f);
}

TEST(ScrollView, ButtonsInsideTheContentStillClickWhenNotDragged) {
  ScrollFixture f;
  auto* card = UIFixture::image("Card", f.content, {100, 100});
  card->rectTransform()->setAnchors({0, 1}, {0, 1});
  card->rectTransform()->setAnchoredPosition({350, -200});
  auto* toggle = card->gameObject()->AddComponent<Toggle>();
  f.frames(1);
  UISystem::get().pointerDown({360 - 300 + 350, 640});
  UISystem::get().pointerUp({360 - 300 + 350, 640});
  EXPECT_TRUE(toggle->isOn());
  // A drag that starts on the card scrolls and does not click.
  f.drag(-100, 4);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_NEAR(f.x(), -100, 1e-3f);
}

TEST(Toggles, GroupsKeepOneOnAndReportEveryChange) {
  UIFixture ui;
  auto* groupObj = UIFixture::element("Group", ui.root(), {600, 100});
  auto* group = groupObj->gameObject()->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> log;
  std::vector<Subscription> subs;
  for (int i = 0; i < 3; ++i) {
    auto* img = UIFixture::image("T" + std::to_string(i), groupObj, {100, 100},
                                 {-200.0f + 200.0f * float(i), 0});
    auto* mark = UIFixture::image("Check", img->rectTransform(), {50, 50});
    auto* t = img->gameObject()->AddComponent<Toggle>();
    t->graphic = mark->gameObject();
    t->group = group;
    t->Awake();  // joins the group now that it is set (a template sets it before Awake)
    subs.push_back(t->onValueChanged.subscribe(
        [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); }));
    toggles.push_back(t);
  }
  auto tap = [&](int i) {
    const Vector2 p{360 - 200.0f + 200.0f * float(i), 640};
    UISystem::get().pointerDown(p);
    UISystem::get().pointerUp(p);
  };
  tap(0);
  tap(2);
  EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "2+"}));
  EXPECT_FALSE(toggles[0]->graphic->activeSelf());
  EXPECT_TRUE(toggles[2]->graphic->activeSelf());
  log.clear();
  tap(2);  // no switching off in this group
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_TRUE(log.empty());
  group->allowSwitchOff = true;
  tap(2);
  EXPECT_FALSE(group->AnyTogglesOn());
  toggles[1]->interactable = false;
  tap(1);
  EXPECT_FALSE(toggles[1]->isOn());
}

}  // namespace
