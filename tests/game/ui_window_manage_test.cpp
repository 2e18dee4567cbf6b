/*
 * Tests the window manager, the openers by name, the back key, the panel animation and the button
 * and toggle input on small template windows. A window is made by the loader on its first
 * window<T>() request and kept; show() then puts a normal window on the stack, and closing it
 * brings back the one below. The tests fetch their windows, show them in a chosen order and
 * compare the stack, the active flags and the sibling order. Taps go through the event system, so
 * what lies in front receives them.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "recording_analytics.h"
#include "ui/UIAnimation.h"
#include "ui/WindowOpeners.h"
#include "ui/XPToggle.h"
#include "ui_window_fixture.h"

namespace {

// Windows of the fixture templates: a close button and a toggle found by their paths.
template <const char* Name>
class TestWindow : public UIWindow {
 public:
  static constexpr const char* WindowName = Name;
  const char* typeName() const override { return Name; }
  // Both paths have to be in every template that uses this class. The counter lets a test tell
  // that showing a window again does not initialise it again.
  void init() override {
    UIWindow::init();
    ++inits;
    closeBtn = transform()->Find("window/Content/CloseBtn")->GetComponent<XPButton>();
    toggle = transform()->Find("window/Content/Toggle")->GetComponent<XPToggle>();
    closeBtn->addClick(Name, "btn_close", [this] { close(); });
  }
  int inits = 0;
  XPButton* closeBtn = nullptr;
  XPToggle* toggle = nullptr;
};
// Named arrays, because a string literal cannot be a template argument. Each array is a different
// argument, so each alias below is a class of its own, with its own WindowName.
constexpr char kA[] = "UITestA";
constexpr char kB[] = "UITestB";
constexpr char kTop[] = "UITestTop";
constexpr char kHub[] = "UITestHub";
using UITestA = TestWindow<kA>;
using UITestB = TestWindow<kB>;
using UITestTop = TestWindow<kTop>;
using UITestHub = TestWindow<kHub>;
// A template whose root has no window of its class.
class UIBroken : public UIWindow {
 public:
  // SetUp registers no component under this name, so a template cannot bring the class along.
  static constexpr const char* WindowName = "UIBroken";
};

class WindowManageTest : public WindowTest {
 protected:
  WindowManageTest() : WindowTest(std::string(KR_FIXTURES_DIR) + "/windows") {}
  // The classes are registered after the base has reset the process state and before the first
  // window request, as the templates refer to them by these names.
  void SetUp() override {
    WindowTest::SetUp();
    engine::ComponentRegistry::Register<UITestA>(kA);
    engine::ComponentRegistry::Register<UITestB>(kB);
    engine::ComponentRegistry::Register<UITestTop>(kTop);
    engine::ComponentRegistry::Register<UITestHub>(kHub);
  }
  WindowManage* manage() { return WindowManage::Manage(); }
  int siblingIndex(UIWindow* w) { return w->transform()->GetSiblingIndex(); }
};

TEST_F(WindowManageTest, AWindowIsMadeOnceOnItsFirstRequestInitialisedAndNotShown) {
  UITestA* a = window<UITestA>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, window<UITestA>());
  EXPECT_EQ(a->inits, 1);
  EXPECT_TRUE(a->isInit);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_EQ(a->transform()->parent(), windowsParent()->transform());
  EXPECT_EQ(windowsParent()->transform()->childCount(), 1);
  a->show();
  a->close();
  a->show();
  EXPECT_EQ(a->inits, 1);

  // Without a loader nothing is made; a template without its class is refused and removed.
  engine::Log::Capture capture;
  EXPECT_EQ(window<UIBroken>(), nullptr);
  // The refused window's object is counted only after a frame has run, which gives its removal
  // time to take effect.
  frames(1);
  EXPECT_EQ(windowsParent()->transform()->childCount(), 1);
  EXPECT_FALSE(capture.lines().empty());
  manage()->setWindowLoader({});
  // UITestB has not been requested before, so the manager would have to make it now and cannot.
  EXPECT_EQ(window<UITestB>(), nullptr);
}

TEST_F(WindowManageTest, ARegisteredWindowOpensByItsNameAndAnUnknownOneDoesNot) {
  registerWindow<UITestA>();
  UIWindow* a = WindowOpeners::open(kA);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, window<UITestA>());
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(manage()->currentWindow(), a);
  // A window with arguments brings its own opener.
  int opened = 0;
  // Registering the class again replaces its opener: the open below runs this one and passes on
  // its null.
  registerWindow<UITestA>([&]() -> UIWindow* {
    ++opened;
    return nullptr;
  });
  engine::Log::Capture capture;
  EXPECT_EQ(WindowOpeners::open(kA), nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(WindowOpeners::open("UINoSuchWindow"), nullptr);
  // One line for the opener that returned null and one for the unknown name.
  EXPECT_EQ(capture.lines().size(), 2u);
  // Puts the plain opener back, because the one above holds a reference to a local of this test.
  registerWindow<UITestA>();
}

TEST_F(WindowManageTest, TheStackHidesTheWindowBelowAndShowsItAgainInFront) {
  UITestHub* hub = window<UITestHub>();
  UITestA* a = window<UITestA>();
  UITestB* b = window<UITestB>();
  hub->show();
  a->show();
  EXPECT_TRUE(hub->gameObject()->activeSelf());  // NoStack stays under stacked windows
  b->show();
  b->show();  // shown twice, pushed once
  // The stack runs from bottom to top, so its last entry is the current window. The hub was shown
  // first and is not in it.
  EXPECT_EQ(manage()->stack(), (std::vector<UIWindow*>{a, b}));
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_TRUE(b->gameObject()->activeSelf());
  EXPECT_TRUE(hub->gameObject()->activeSelf());

  // Closing B by its button (through the event system) brings A back, drawn last.
  tap(b, "window/Content/CloseBtn");
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(siblingIndex(a), windowsParent()->transform()->childCount() - 1);
  EXPECT_EQ(manage()->stack(), (std::vector<UIWindow*>{a}));

  // Takes the last window off the stack. The hub is not part of it, so it stays visible, and
  // closeCurrentWindow() then reports false instead of closing the hub.
  manage()->hideWindow();
  EXPECT_TRUE(manage()->stack().empty());
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_TRUE(hub->gameObject()->activeSelf());
  EXPECT_FALSE(manage()->closeCurrentWindow());
  EXPECT_TRUE(hub->gameObject()->activeSelf());
}

TEST_F(WindowManageTest, ANormalWindowOpensBelowTheShownTopWindow) {
  UITestTop* top = window<UITestTop>();
  UITestA* a = window<UITestA>();
  top->show();
  // Counts the top windows that are shown; it is back at 0 once this one closes.
  EXPECT_EQ(manage()->TopWindowNum, 1);
  a->show();
  EXPECT_LT(siblingIndex(a), siblingIndex(top));
  // A tap where both overlap reaches the top window.
  tap(a, "window/Content/CloseBtn");
  // tap() used the path in `a` only to find a point on the screen. The press went to the window in
  // front at that point, so `top` closed and `a` stayed open.
  EXPECT_FALSE(top->gameObject()->activeSelf());
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(manage()->TopWindowNum, 0);
  EXPECT_EQ(manage()->stack(), (std::vector<UIWindow*>{a}));
}

TEST_F(WindowManageTest, TheBackKeyClosesTheTopWindowsAndThenAsksToQuit) {
  // The game entry gives the manager its loader and the back step its closing.
  GameMain* game = GameMain::createStartScene();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(GameMain::windows().closeCurrentWindow);
  ASSERT_TRUE(manage()->hasWindowLoader());
  UITestA* a = window<UITestA>();
  UITestB* b = window<UITestB>();
  ASSERT_EQ(a->transform()->parent(), GameMain::MainCanvas->transform()->GetChild(0));
  a->show();
  b->show();
  bool quitAsked = false;
  // Stands in for the real dialog and only notes that it was asked for.
  GameMain::windows().showQuitDialog = [&] { quitAsked = true; };
  engine::Application::get().notifyBack();
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_TRUE(a->gameObject()->activeSelf());
  engine::Application::get().notifyBack();
  EXPECT_TRUE(manage()->stack().empty());
  // Two presses closed two windows; even the one that emptied the stack does not ask to quit. That
  // takes a third.
  EXPECT_FALSE(quitAsked);
  engine::Application::get().notifyBack();  // nothing left to close
  EXPECT_TRUE(quitAsked);
}

TEST_F(WindowManageTest, ClosingTheCurrentWindowPlaysItsPanelsCloseAnimation) {
  UITestA* a = window<UITestA>();
  a->show();
  auto* panel = a->transform()->Find("window")->GetComponent<UIAnimation>();
  ASSERT_NE(panel, nullptr);
  int closed = 0;
  auto sub = panel->OnClose.subscribe([&] { ++closed; });
  panel->show();
  // 0.02 s is still within the opening, so the panel has not reached full size when the close
  // comes.
  frames(1, 0.02);
  EXPECT_LT(panel->transform()->localScale().x, 1.0f);
  // Closed within the opening: the close wins and ends small and hidden.
  EXPECT_TRUE(manage()->closeCurrentWindow());
  EXPECT_FALSE(a->gameObject()->activeSelf());
  // The window's object is already inactive, yet the panel's closing runs to its end: after 0.1 s
  // it rests at 0.7 of its size and has reported OnClose once.
  frames(4);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_NEAR(panel->transform()->localScale().x, 0.7f, 1e-3f);
  // Shown again: it grows back to full size.
  a->show();
  panel->show();
  frames(6);
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  EXPECT_NEAR(panel->transform()->localScale().x, 1.0f, 1e-3f);
}

TEST_F(WindowManageTest, AButtonClicksOnAShortOrStillReleaseAndShrinksWhilePressed) {
  auto journal = AnalyticsJournal::install();
  UITestA* a = window<UITestA>();
  a->show();
  XPButton* ok = a->transform()->Find("window/Content/OkBtn")->GetComponent<XPButton>();
  int clicks = 0;
  ok->addClick("UITestA", "btn_ok", [&] { ++clicks; });
  const engine::Vector2 at = centreOf(ok->transform());
  // A release `dx` to the side after `held` seconds, and whether it counts as a click. Shift and
  // time work together: 6 counts after 0.1 s but not after 0.3 s, 3 counts even after 2 s, and 8
  // does not count even after 0.1 s.
  struct Case {
    float dx;
    float held;
    bool clicks;
  };
  for (const Case c :
       {Case{6, 0.1f, true}, Case{6, 0.3f, false}, Case{3, 2.0f, true}, Case{8, 0.1f, false}}) {
    const int before = clicks;
    engine::UISystem::get().pointerDown(at);
    // The hold is split into two frames, so the pressed state can be checked halfway while the
    // total stays at `held`.
    frames(1, c.held / 2);
    EXPECT_TRUE(ok->isPressed());
    frames(1, c.held / 2);
    EXPECT_NEAR(ok->transform()->localScale().x, 0.8f, 1e-3f) << c.dx << " " << c.held;
    engine::UISystem::get().pointerUp(at + engine::Vector2(c.dx, 0));
    EXPECT_EQ(clicks - before, c.clicks ? 1 : 0) << c.dx << " " << c.held;
    // 0.075 s brings the button back to full size, so the next case starts from rest.
    frames(3);
    EXPECT_NEAR(ok->transform()->localScale().x, 1.0f, 1e-3f);
  }
  ASSERT_FALSE(journal->counted.empty());
  // A click is also counted for analytics, under the window and button names given to addClick.
  EXPECT_EQ(journal->counted.back(), (std::vector<std::string>{"BtnClick", "UITestA", "btn_ok"}));

  // Disabled: no press, no click.
  ok->setDisabled(true);
  tap(a, "window/Content/OkBtn");
  EXPECT_FALSE(ok->isPressed());
  // Two of the four cases above clicked, and the tap on the disabled button adds none.
  EXPECT_EQ(clicks, 2);
}

TEST_F(WindowManageTest, ATogglesTapFlipsItAndADisabledToggleKeepsItsMark) {
  UITestA* a = window<UITestA>();
  a->show();
  XPToggle* t = a->toggle;
  engine::GameObject* mark = t->checkMark.get();
  ASSERT_NE(mark, nullptr);
  std::vector<bool> heard;
  auto sub = t->OnValueChange.subscribe([&](bool on) { heard.push_back(on); });
  tap(a, "window/Content/Toggle");
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(mark->activeSelf());
  tap(a, "window/Content/Toggle");
  EXPECT_FALSE(t->isOn());
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));

  // A change from code is reported like one by a tap and makes the third entry in `heard`. Once
  // disabled, the toggle ignores both setIsOn(false) and the tap, so the count stays at 3.
  t->setIsOn(true);
  t->setDisabled(true);
  EXPECT_TRUE(mark->activeSelf());
  t->setIsOn(false);
  tap(a, "window/Content/Toggle");
  EXPECT_TRUE(t->isOn());
  EXPECT_EQ(heard.size(), 3u);
}

}  // namespace
