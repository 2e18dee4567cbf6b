/*
 * Drives the UI's pointer entry points and checks which object hears which events, and in what
 * order. The tests hang images that carry a Recorder on the fixture's canvas, send presses, moves
 * and releases through UISystem, and compare the log the recorders share. A press logs an enter
 * before the down, which is why many checks read entry 1 for the press. The log is cleared between
 * steps so that those positions hold.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// Writes every pointer event it gets into a shared log as "<object>:<event>".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  std::vector<std::string>* log = nullptr;
  bool drags = true;
  // Needs log to be set. button() does that right after adding the component, before a test sends
  // its first event.
  void put(const char* what) { log->push_back(gameObject()->name() + ":" + what); }
  void OnPointerDown(PointerEventData&) override { put("down"); }
  void OnPointerUp(PointerEventData&) override { put("up"); }
  void OnPointerClick(PointerEventData&) override { put("click"); }
  void OnPointerEnter(PointerEventData&) override { put("enter"); }
  void OnPointerExit(PointerEventData&) override { put("exit"); }
  void OnBeginDrag(PointerEventData&) override { put("begin"); }
  void OnDrag(PointerEventData&) override { put("drag"); }
  void OnEndDrag(PointerEventData&) override { put("end"); }
};

struct EventsFixture : UIFixture {
  std::vector<std::string> log;
  // The image gives the object a surface to hit and the Recorder takes the events. The recorders
  // of one fixture append to the same log, so the order between different objects can be checked
  // too.
  Recorder* button(const std::string& name, RectTransform* parent, Vector2 size, Vector2 pos) {
    auto* img = image(name, parent, size, pos);
    auto* r = img->gameObject()->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
  UISystem& ui() { return UISystem::get(); }
  // Screen point at a canvas position (the canvas's centre is 360, 640).
  static Vector2 at(float x, float y) { return {360 + x, 640 + y}; }
};

TEST(UIEvents, APressGoesToTheTopMostTargetAndAClickNeedsTheReleaseOverIt) {
  EventsFixture f;
  f.button("Back", f.root(), {400, 400}, {0, 0});
  f.button("Front", f.root(), {100, 100}, {50, 0});  // later sibling: drawn on top
  f.ui().pointerDown(EventsFixture::at(60, 0));
  f.ui().pointerUp(EventsFixture::at(60, 0));
  // (60, 0) lies in both rectangles, since Back spans -200 to 200 across and Front 0 to 100, yet
  // only Front is told. The release also ends the hover, so an exit follows the click.
  EXPECT_EQ(f.log, (std::vector<std::string>{"Front:enter", "Front:down", "Front:up", "Front:click",
                                             "Front:exit"}));
  f.log.clear();
  // Outside Front: Back takes it.
  f.ui().pointerDown(EventsFixture::at(-100, 0));
  f.ui().pointerUp(EventsFixture::at(-100, 0));
  EXPECT_EQ(f.log.at(1), "Back:down");
  f.log.clear();
  // A press on nothing reaches nobody.
  f.ui().pointerDown(EventsFixture::at(300, 500));
  f.ui().pointerUp(EventsFixture::at(300, 500));
  EXPECT_TRUE(f.log.empty());
}

TEST(UIEvents, ADragThatLeavesTheElementKeepsDraggingItAndEndsWithoutAClick) {
  EventsFixture f;
  f.button("Stick", f.root(), {200, 200}, {0, 0});
  f.ui().pointerDown(EventsFixture::at(0, 0));
  f.ui().pointerMove(EventsFixture::at(5, 0));    // under the drag threshold
  // This single move yields both the begin and the first drag event.
  f.ui().pointerMove(EventsFixture::at(50, 0));   // begins the drag
  // The stick reaches 100 to each side, so 300 is well outside. It hears its exit first and then
  // goes on receiving drags.
  f.ui().pointerMove(EventsFixture::at(300, 0));  // leaves the element
  f.ui().pointerUp(EventsFixture::at(300, 0));
  EXPECT_EQ(f.log,
            (std::vector<std::string>{"Stick:enter", "Stick:down", "Stick:begin", "Stick:drag",
                                      "Stick:exit", "Stick:drag", "Stick:up", "Stick:end"}));
  EXPECT_FALSE(f.ui().eventSystem().pressed());
}

TEST(UIEvents, GroupsThatBlockNothingLetThePressThroughAndDisabledOnesSwallowIt) {
  EventsFixture f;
  f.button("Joystick", f.root(), {720, 1280}, {0, 0});
  auto* window = UIFixture::element("Window", f.root(), {400, 400});
  auto* group = window->gameObject()->AddComponent<CanvasGroup>();
  f.button("CloseBtn", window, {100, 100}, {0, 0});
  // A window over the joystick takes the press.
  f.ui().pointerDown(EventsFixture::at(0, 0));
  f.ui().pointerUp(EventsFixture::at(0, 0));
  EXPECT_EQ(f.log.at(1), "CloseBtn:down");
  f.log.clear();
  // Not interactable: still catches the pointer, tells nobody; the joystick stays untouched.
  group->interactable = false;
  f.ui().pointerDown(EventsFixture::at(0, 0));
  f.ui().pointerUp(EventsFixture::at(0, 0));
  // Not even an enter is logged, although the button's image is still under the pointer.
  EXPECT_TRUE(f.log.empty());
  // Not blocking: the press falls through to the joystick.
  group->interactable = true;
  group->blocksRaycasts = false;
  f.ui().pointerDown(EventsFixture::at(0, 0));
  f.ui().pointerUp(EventsFixture::at(0, 0));
  EXPECT_EQ(f.log.at(1), "Joystick:down");
  f.log.clear();
  // An inactive window is not there at all.
  group->blocksRaycasts = true;
  window->gameObject()->SetActive(false);
  f.ui().pointerDown(EventsFixture::at(0, 0));
  EXPECT_EQ(f.log.at(1), "Joystick:down");
}

TEST(UIEvents, OnePointerOnlyAndHandlersFoundUpTheHierarchy) {
  EventsFixture f;
  auto* parent = f.button("Card", f.root(), {300, 300}, {0, 0});
  // The icon carries no Recorder, so a press on it shows up in the log only if the event climbs
  // from the object hit to its parent.
  auto* icon = UIFixture::image("Icon", parent->GetComponent<RectTransform>(), {50, 50});
  (void)icon;
  f.ui().pointerDown(EventsFixture::at(0, 0));    // hits Icon, handled by Card
  // (100, 0) is still inside the 300-wide card, so the position alone would not rule this press
  // out. If it were taken, the count of downs below would be 2.
  f.ui().pointerDown(EventsFixture::at(100, 0));  // a second finger: ignored
  f.ui().pointerUp(EventsFixture::at(0, 0));
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "Card:down"), 1);
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "Card:click"), 1);
}

TEST(UIEvents, HigherSortingOrderCanvasesAreHitFirstAndRaycastTargetsCanOptOut) {
  EventsFixture f;
  f.button("Low", f.root(), {200, 200}, {0, 0});
  auto* top = GameObject::Create("Top")->AddComponent<Canvas>();
  top->sortingOrder = 5;
  // Same size and same place as Low, which leaves the canvas order to decide who is hit.
  auto* high = f.button("High", top->rectTransform(), {200, 200}, {0, 0});
  f.ui().pointerDown(EventsFixture::at(0, 0));
  f.ui().pointerUp(EventsFixture::at(0, 0));
  EXPECT_EQ(f.log.at(1), "High:down");
  f.log.clear();
  // The image drops out of hit testing while its Recorder stays on the object, so the press
  // reaches the lower canvas.
  high->GetComponent<Image>()->raycastTarget = false;
  f.ui().pointerDown(EventsFixture::at(0, 0));
  EXPECT_EQ(f.log.at(1), "Low:down");
}

}  // namespace
