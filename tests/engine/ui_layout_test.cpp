/*
 * Checks how rectangles get their size and place from anchors, canvas scale and layout groups. The
 * tests build a small hierarchy, set its properties, run a layout pass and only then read
 * rectangles or screen positions, because the results asserted here come from that pass. Changing
 * a property and laying out again must give the new result on the same objects. Most tests use the
 * fixture's default screen, where one canvas unit is one pixel; those that test scaling pass their
 * own screen size.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// One row of the anchor table: the values to set on the child, the parent's size and the expected
// result.
struct AnchorCase {
  const char* name;
  // The expected size is the anchor span times the parent size plus sizeDelta. The rectangle's
  // pivot lies at the anchor reference point plus anchoredPosition, and the bottom-left corner
  // follows by subtracting pivot times size.
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Vector2 parentSize;
  // Expected: rectangle size and the screen position of the rectangle's bottom-left corner
  // relative to the parent's bottom-left corner.
  Vector2 size, bottomLeft;
};

class RectAnchors : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(RectAnchors, SizeAndPlaceFollowAnchorsPivotAndParent) {
  const AnchorCase& c = GetParam();
  UIFixture ui;
  auto* parent = UIFixture::element("Parent", ui.root(), c.parentSize);
  // Created with no size and default anchors, so what the checks see comes from the setters below.
  auto* rt = UIFixture::element("Child", parent, {0, 0});
  rt->setAnchors(c.anchorMin, c.anchorMax);
  rt->setPivot(c.pivot);
  rt->setSizeDelta(c.sizeDelta);
  rt->setAnchoredPosition(c.anchoredPosition);
  ui.layout();
  EXPECT_NEAR(rt->rect().width, c.size.x, 1e-3f) << c.name;
  EXPECT_NEAR(rt->rect().height, c.size.y, 1e-3f) << c.name;
  // A rect's x and y are its bottom-left corner in local space, measured from the pivot. Going
  // through the screen makes parent and child comparable, and the canvas scale of 1 keeps the
  // difference in canvas units.
  const Vector2 parentBL = UIFixture::screenOf(parent, {parent->rect().x, parent->rect().y});
  const Vector2 bl = UIFixture::screenOf(rt, {rt->rect().x, rt->rect().y}) - parentBL;
  EXPECT_NEAR(bl.x, c.bottomLeft.x, 1e-3f) << c.name;
  EXPECT_NEAR(bl.y, c.bottomLeft.y, 1e-3f) << c.name;
  // Layout must leave the stored offset as it was set and not replace it with a computed one.
  EXPECT_NEAR(rt->anchoredPosition().x, c.anchoredPosition.x, 1e-3f) << c.name;
}

// Two rows worked through: "bottom-right pivot centre" has its anchor at (400, 0), adds (-30, 30)
// and subtracts half of 40 by 40, giving (350, 10). "stretch all with inset" is 400 - 20 = 380
// wide and 200 - 10 = 190 high, which leaves 10 and 5 free on each side.
INSTANTIATE_TEST_SUITE_P(Table, RectAnchors,
                         ::testing::Values(AnchorCase{"centre",
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {100, 50},
                                                      {0, 0},
                                                      {400, 200},
                                                      {100, 50},
                                                      {150, 75}},
                                           AnchorCase{"centre offset",
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {100, 50},
                                                      {10, -20},
                                                      {400, 200},
                                                      {100, 50},
                                                      {160, 55}},
                                           AnchorCase{"top-left pivot top-left",
                                                      {0, 1},
                                                      {0, 1},
                                                      {0, 1},
                                                      {80, 40},
                                                      {5, -5},
                                                      {400, 200},
                                                      {80, 40},
                                                      {5, 155}},
                                           AnchorCase{"bottom-right pivot centre",
                                                      {1, 0},
                                                      {1, 0},
                                                      {.5f, .5f},
                                                      {40, 40},
                                                      {-30, 30},
                                                      {400, 200},
                                                      {40, 40},
                                                      {350, 10}},
                                           AnchorCase{"stretch all with inset",
                                                      {0, 0},
                                                      {1, 1},
                                                      {.5f, .5f},
                                                      {-20, -10},
                                                      {0, 0},
                                                      {400, 200},
                                                      {380, 190},
                                                      {10, 5}},
                                           AnchorCase{"stretch width, top",
                                                      {0, 1},
                                                      {1, 1},
                                                      {.5f, 1},
                                                      {0, 60},
                                                      {0, 0},
                                                      {400, 200},
                                                      {400, 60},
                                                      {0, 140}},
                                           AnchorCase{"half anchors",
                                                      {0, 0},
                                                      {.5f, 1},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {400, 200},
                                                      {200, 200},
                                                      {0, 0}}),
                         [](const auto& info) {
                           // gtest accepts only letters, digits and underscores here, so "centre
                           // offset" becomes "centre_offset". Two rows whose names differ only in
                           // punctuation would clash.
                           std::string name = info.param.name;
                           // The cast in the loop is needed because isalnum is undefined for
                           // negative char values.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(RectLayout, AnchoredChildrenFollowTheirParentResizingAndTweenedPositionsStay) {
  UIFixture ui;
  auto* panel = UIFixture::element("Panel", ui.root(), {400, 400});
  auto* close = UIFixture::element("CloseBtn", panel, {50, 50});
  // Anchored to the panel's top-right corner, 25 in from both edges. With a 400-wide panel the
  // pivot is at 200 - 25 = 175 from the centre, and with a 600-wide one at 300 - 25 = 275.
  close->setAnchors({1, 1}, {1, 1});
  close->setAnchoredPosition({-25, -25});
  ui.layout();
  EXPECT_NEAR(UIFixture::screenOf(close).x, 360 + 175, 1e-3f);
  panel->setSizeDelta({600, 400});
  ui.layout();
  EXPECT_NEAR(UIFixture::screenOf(close).x, 360 + 275, 1e-3f);
  // Moving the Transform (what tweens do) moves the rectangle and its anchored position.
  close->transform()->setLocalPosition(close->transform()->localPosition() + Vector3(0, -100, 0));
  ui.layout();
  // The move of -100 adds to the old offset: -25 - 100 = -125. Seen from the panel's centre that
  // is 200 - 125 = 75 up, so the layout pass has kept the moved position.
  EXPECT_NEAR(close->anchoredPosition().y, -125, 1e-3f);
  EXPECT_NEAR(UIFixture::screenOf(close).y, 640 + 75, 1e-3f);
}

TEST(RectLayout, CanvasScalesToTheScreenByWidthOrHeight) {
  UIFixture ui(1080, 2340);
  ui.layout();
  // The reference size is 720 by 1280 and the default matches the width: 1080 / 720 = 1.5. The
  // height then follows from the screen, 2340 / 1.5 = 1560 units, and not from the reference.
  EXPECT_NEAR(ui.canvas->scaleFactor(), 1.5f, 1e-4f);
  EXPECT_NEAR(ui.root()->rect().width, 720, 1e-3f);
  EXPECT_NEAR(ui.root()->rect().height, 1560, 1e-3f);
  ui.canvas->matchWidthOrHeight = 1.0f;
  ui.layout();
  EXPECT_NEAR(ui.canvas->scaleFactor(), 2340.0f / 1280.0f, 1e-4f);
  // A safe area inset at the top (a notch) pulls a SafeArea rectangle down.
  auto* safe = UIFixture::element("Safe", ui.root(), {0, 0});
  safe->gameObject()->AddComponent<SafeArea>();
  // Given in screen pixels from the bottom left, so a height of 2240 on a 2340 screen leaves 100
  // free at the top.
  UISystem::get().setSafeArea(Rect{0, 0, 1080, 2240});
  ui.layout();
  Vector3 corners[4];
  safe->GetWorldCorners(corners);
  // Corner 0 is the bottom left and corner 1 the top left. They come out in screen pixels for this
  // canvas, so the scale of about 1.83 does not enter the expected values.
  EXPECT_NEAR(corners[1].y, 2240, 0.01f);
  EXPECT_NEAR(corners[0].y, 0, 0.01f);
}

TEST(RectLayout, LocalPointConversionInvertsTheScreenPlacement) {
  UIFixture ui(1440, 2560);  // scale 2
  auto* stick = UIFixture::element("JoyStick", ui.root(), {400, 400}, {-100, -300});
  // The rotation makes the round trip stricter: a conversion that handled only offset and scale
  // would swap or lose the two axes.
  stick->transform()->setLocalEulerAngles({0, 0, 90});
  ui.layout();
  Vector2 local;
  // The pivot lands at (720 - 200, 1280 - 600) = (520, 680). Turned by 90 degrees and doubled,
  // local (30, 10) becomes (-20, 60), which gives screen point (500, 740).
  const Vector2 screen = UIFixture::screenOf(stick, {30, 10});
  ASSERT_TRUE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(stick, screen, nullptr, local));
  EXPECT_NEAR(local.x, 30, 1e-2f);
  EXPECT_NEAR(local.y, 10, 1e-2f);
  // Rotated 90°: local +x points up on the screen, scaled by 2.
  EXPECT_NEAR(screen.y - UIFixture::screenOf(stick).y, 60, 1e-2f);
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(stick, screen));
  // The rectangle covers 120 to 920 across and 280 to 1080 up, so the screen's corner is outside.
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(stick, {0, 0}));
}

// Adds a layout group with numbered children to the canvas. Call make() first, then set the
// group's options, run layout() and read the insets.
struct GroupFixture : UIFixture {
  RectTransform* group = nullptr;
  std::vector<RectTransform*> kids;
  template <typename G>
  G* make(Vector2 size, std::vector<Vector2> childSizes) {
    // The children keep their creation order in kids, which is also their sibling order, so
    // kids[i] is the i-th element the group places.
    group = element("Group", root(), size);
    auto* g = group->gameObject()->AddComponent<G>();
    for (size_t i = 0; i < childSizes.size(); ++i)
      kids.push_back(element("c" + std::to_string(i), group, childSizes[i]));
    return g;
  }
  // Left and top insets of a child inside the group.
  Vector2 inset(int i) {
    // Both corners are taken on the screen, where y grows upwards, so the vertical difference is
    // reversed to make a larger inset mean further down.
    const Rect gr = group->rect();
    const Vector2 groupTL = screenOf(group, {gr.x, gr.y + gr.height});
    const Rect r = kids[size_t(i)]->rect();
    const Vector2 tl = screenOf(kids[size_t(i)], {r.x, r.y + r.height});
    return {tl.x - groupTL.x, groupTL.y - tl.y};
  }
};

TEST(LayoutGroups, HorizontalWithFixedChildSizesSpacingPaddingAndAlignment) {
  GroupFixture f;
  auto* h = f.make<HorizontalLayoutGroup>({500, 100}, {{100, 40}, {50, 60}, {80, 20}});
  // With control and forced expansion off, the children keep their own sizes and the group only
  // positions them.
  h->childControlWidth = h->childControlHeight = false;
  h->childForceExpandWidth = h->childForceExpandHeight = false;
  h->spacing = 10;
  // The checks below fix the order of the first and third values: 20 is the left padding and 5 the
  // top.
  h->padding = {20, 0, 5, 0};
  h->childAlignment = TextAnchor::UpperLeft;
  f.layout();
  EXPECT_NEAR(f.inset(0).x, 20, 1e-3f);
  // Each child starts after the one before it plus the spacing: 20 + 100 + 10 = 130, then 130 + 50
  // + 10 = 190.
  EXPECT_NEAR(f.inset(1).x, 130, 1e-3f);
  EXPECT_NEAR(f.inset(2).x, 190, 1e-3f);
  EXPECT_NEAR(f.inset(1).y, 5, 1e-3f);
  // Centred: the 250-wide block sits in the middle of the 480 inside the padding.
  h->childAlignment = TextAnchor::MiddleCenter;
  f.layout();
  EXPECT_NEAR(f.inset(0).x, 20 + (480 - 250) / 2.0f, 1e-3f);
  // The vertical centring is done per child: the 20-high one sits in the middle of the 95 left
  // under the top padding, at 42.5.
  EXPECT_NEAR(f.inset(2).y, 5 + (95 - 20) / 2.0f, 1e-3f);
  // Index 0 is the horizontal axis. The preferred width is padding 20, children 230 and two gaps
  // of 10, and it does not depend on the 500 the group really has.
  EXPECT_NEAR(f.group->layoutPreferred[0], 20 + 230 + 20, 1e-3f);
}

TEST(LayoutGroups, ControlledChildrenShareTheSpaceByPreferredAndFlexibleSizes) {
  GroupFixture f;
  auto* v = f.make<VerticalLayoutGroup>({200, 300}, {{10, 10}, {10, 10}, {10, 10}});
  v->spacing = 0;
  // With forced expansion off, the spare height goes by the flexible values alone, so the first
  // child, which sets none, stays at 50.
  v->childForceExpandHeight = false;
  auto* a = f.kids[0]->gameObject()->AddComponent<LayoutElement>();
  a->preferredHeight = 50;
  auto* b = f.kids[1]->gameObject()->AddComponent<LayoutElement>();
  b->preferredHeight = 50;
  b->flexibleHeight = 1;
  auto* c = f.kids[2]->gameObject()->AddComponent<LayoutElement>();
  c->preferredHeight = 100;
  c->flexibleHeight = 3;
  f.layout();
  // 100 left over: b gets a quarter, c three quarters; widths fill the group.
  EXPECT_NEAR(f.kids[0]->rect().height, 50, 1e-3f);
  // The preferred heights add up to 200 of 300. The spare 100 is split 1 to 3, so b gets 50 + 25
  // and c gets 100 + 75; the 10 by 10 sizes from make() no longer count.
  EXPECT_NEAR(f.kids[1]->rect().height, 75, 1e-3f);
  EXPECT_NEAR(f.kids[2]->rect().height, 175, 1e-3f);
  EXPECT_NEAR(f.inset(2).y, 125, 1e-3f);
  EXPECT_NEAR(f.kids[1]->rect().width, 200, 1e-3f);
  // An inactive or ignoring child takes no room.
  f.kids[0]->gameObject()->SetActive(false);
  f.layout();
  // The second child moves up to the top edge, so neither height nor a gap is kept for the
  // inactive one.
  EXPECT_NEAR(f.inset(1).y, 0, 1e-3f);
}

TEST(LayoutGroups, GridFillsRowsFromTheCornerAndAFitterSizesTheContent) {
  GroupFixture f;
  // The sizes of 1 by 1 and the group height of 10 are placeholders; the cell size and the fitter
  // replace them.
  auto* g = f.make<GridLayoutGroup>({300, 10}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
  g->cellSize = {90, 40};
  g->spacing = {10, 5};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 3;
  auto* fit = f.group->gameObject()->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  f.layout();
  // Five children in three columns need two rows: 2 * 40 + 5 = 85.
  EXPECT_NEAR(f.group->rect().height, 85, 1e-3f);
  // Child 4 is in the second row and second column, so it starts one cell and one gap in: 90 + 10
  // across and 40 + 5 down.
  EXPECT_NEAR(f.inset(4).x, 100, 1e-3f);
  EXPECT_NEAR(f.inset(4).y, 45, 1e-3f);
  EXPECT_NEAR(f.kids[4]->rect().width, 90, 1e-3f);
  g->startCorner = GridLayoutGroup::Corner::UpperRight;
  f.layout();
  // Filling now starts at the right, so child 0 takes the third column, at 2 * (90 + 10) = 200.
  // The columns themselves stay where they were.
  EXPECT_NEAR(f.inset(0).x, 200, 1e-3f);
}

TEST(LayoutGroups, AHorizontalFitterGrowsAScrollContentWithItsCards) {
  GroupFixture f;
  // The group starts with no width, so whatever width it ends up with comes from the fitter.
  auto* h = f.make<HorizontalLayoutGroup>({0, 200}, {{120, 200}, {120, 200}, {120, 200}});
  h->childControlWidth = h->childControlHeight = false;
  h->childForceExpandWidth = false;
  h->spacing = 20;
  f.group->setAnchors({0, 0.5f}, {0, 0.5f});
  // With anchor and pivot on the left edge, added width extends the group to the right and its
  // left edge stays put.
  f.group->setPivot({0, 0.5f});
  f.group->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit =
      ContentSizeFitter::FitMode::PreferredSize;
  f.layout();
  // Three cards and two gaps: 3 * 120 + 2 * 20 = 400. A fourth card adds 120 and one more gap of
  // 20, which makes 540.
  EXPECT_NEAR(f.group->rect().width, 400, 1e-3f);
  // Added after the first layout pass, so the group and its fitter must take in the new child on
  // the next pass and not reuse the earlier width.
  f.kids.push_back(UIFixture::element("c3", f.group, {120, 200}));
  f.layout();
  EXPECT_NEAR(f.group->rect().width, 540, 1e-3f);
}

}  // namespace
