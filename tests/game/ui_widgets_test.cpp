/*
 * Tests a radio group of toggles, a progress bar and an edge pointer, built from bare game objects
 * instead of templates. The toggles and the bar are put together while inactive and switched on
 * once their fields are set, because activation runs the step that uses those fields. After that
 * the tests call the widgets' methods directly and read back positions, fill and marks, so no
 * frames have to pass.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/XPToggle.h"
#include "ui/XPWidgets.h"
#include "ui_window_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class WidgetTest : public WindowTest {
 protected:
  // Without a parent the object goes under the fixture's windows node, and so onto the canvas.
  GameObject* make(const std::string& name, engine::Transform* parent = nullptr) {
    return GameObject::Create(name, parent ? parent : windowsParent()->transform());
  }
  // The group has to be set before the object is activated, since that is when the toggle enters
  // the group's groupList. The mark is a child object, so it can be hidden while the toggle stays
  // visible.
  XPToggle* toggle(const std::string& name, XPToggleGroup* group) {
    GameObject* go = make(name);
    go->SetActive(false);  // fields first, then the creation step
    auto* t = go->AddComponent<XPToggle>();
    t->toggleGroup = group;
    t->checkMark = make("Check", go->transform());
    go->SetActive(true);
    return t;
  }
};

TEST_F(WidgetTest, ARadioGroupKeepsItsOnToggleOnAndTurnsTheOthersOff) {
  auto* group = make("Group")->AddComponent<XPToggleGroup>();
  XPToggle* a = toggle("A", group);
  XPToggle* b = toggle("B", group);
  ASSERT_EQ(group->groupList.size(), 2u);
  std::vector<bool> heardA, heardB;
  auto sa = a->OnValueChange.subscribe([&](bool v) { heardA.push_back(v); });
  auto sb = b->OnValueChange.subscribe([&](bool v) { heardB.push_back(v); });
  int clicks = 0;
  a->addClick("WidgetTest", "btn_a", [&] { ++clicks; });
  a->onClick();
  EXPECT_TRUE(a->isOn());
  a->onClick();  // on stays on, nothing reported, the click still runs
  EXPECT_TRUE(a->isOn());
  EXPECT_EQ(heardA, (std::vector<bool>{true}));
  EXPECT_EQ(clicks, 2);
  b->onClick();
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
  EXPECT_FALSE(a->checkMark->activeSelf());
  EXPECT_EQ(heardA, (std::vector<bool>{true, false}));
  // With allowSwitchOff set, a click on the toggle that is on turns it off, and the group is left
  // with none on.
  group->allowSwitchOff = true;
  b->onClick();
  EXPECT_FALSE(b->isOn());
}

TEST_F(WidgetTest, AProgressBarClampsFillsMovesItsCursorAndLightsItsMarks) {
  GameObject* bar = make("Bar");
  bar->SetActive(false);
  auto* fill = make("Fill", bar->transform())->AddComponent<engine::Image>();
  // The fill's width of 400 becomes the bar's width(), from which the cursor and mark positions
  // below are worked out.
  engine::RectTransform::Of(fill->gameObject())->setSizeDelta({400, 30});
  GameObject* cursor = make("Cursor", bar->transform());
  cursor->transform()->setLocalPosition({0, 7, 0});
  GameObject* mark = make("Mark", bar->transform());
  mark->SetActive(false);
  mark->AddComponent<XPToggle>()->checkMark = make("On", mark->transform());
  mark->SetActive(true);
  auto* p = bar->AddComponent<XPProgres>();
  p->progresImage = fill;
  p->progresCursor = cursor;
  p->cursorDif = 10;
  p->piecewiseSign = mark;
  bar->SetActive(true);
  EXPECT_FLOAT_EQ(p->width(), 400);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0);

  p->setPiecewiseNum(std::vector<float>{0.5f});
  // 1.4 is cut to 1. The cursor would stand at 1 * 400 + 10 = 410 and is held at 400, while the
  // mark for 0.5 stands at 0.5 * 400 = 200.
  p->updateProgres(1.4f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
  EXPECT_FLOAT_EQ(cursor->transform()->localPosition().x, 400);  // clamped to the width
  EXPECT_FLOAT_EQ(cursor->transform()->localPosition().y, 7);
  EXPECT_FLOAT_EQ(mark->transform()->localPosition().x, 200);
  p->updateProgres(0.333f);
  EXPECT_NEAR(cursor->transform()->localPosition().x, 0.333f * 400 + 10, 1e-3f);
  EXPECT_FALSE(mark->GetComponent<XPToggle>()->isOn());
  // The mark is off at 0.333 and on at exactly 0.5, so a mark counts as reached when the value
  // equals it.
  p->updateProgres(0.5f);
  EXPECT_TRUE(mark->GetComponent<XPToggle>()->isOn());
  // Reversed, the bar shows what is left: 1 - 0.25 = 0.75.
  p->reverse = true;
  p->updateProgres(0.25f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.75f);
}

TEST_F(WidgetTest, AnEdgePointerHidesNearTargetsAndClampsToItsBound) {
  GameObject* go = make("Pointer");
  auto* ptr = go->AddComponent<XPPointer>();
  GameObject* label = make("Text", go->transform());
  auto* text = label->AddComponent<engine::Text>();
  ptr->pointerText = label;
  ptr->pointerRotate = make("Arrow", go->transform());
  // The offset's length decides whether the pointer shows: 4 hides it, while 30 shows it and is
  // written out as "30M". An offset along z moves the pointer up the screen, one along x moves it
  // sideways.
  ptr->updataPointer({4, 0, 0});
  EXPECT_FALSE(go->activeSelf());
  ptr->updataPointer({0, 0, 30});
  EXPECT_TRUE(go->activeSelf());
  EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 560);
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0);
  EXPECT_EQ(text->getText(), "30M");
  EXPECT_NEAR(ptr->pointerRotate->transform()->localEulerAngles().z, 0, 1e-3f);
  ptr->updataPointer({10, 0, 0});  // to the right: turned clockwise, x at the bound
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 200);
  // A quarter turn clockwise may be read back as -90 or as 270, so both are accepted.
  const float z = ptr->pointerRotate->transform()->localEulerAngles().z;
  EXPECT_TRUE(std::abs(z + 90) < 1e-2f || std::abs(z - 270) < 1e-2f) << z;
}

}  // namespace
