/*
 * Checks what becomes of windows whose templates are incomplete, once in the data check and once
 * at run time. The fixture writes two broken templates to a temporary folder and passes that
 * folder to the window fixture as its root, so the checkers and the window loader read the same
 * files. The first test gathers the reported problems as strings and searches them for fragments.
 * The second opens both windows and expects a log message, with opening and closing still working.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "compose/WindowChecker.h"
#include "engine/core/Log.h"
#include "engine/ui/UIContentCheck.h"
#include "ui/UIMain.h"
#include "ui/UISettings.h"
#include "ui_window_fixture.h"

namespace {

// A settings window missing its sound switch, with a button nothing binds, a text key the table
// lacks and a sprite no atlas has; its language buttons are entries of a list it asks for.
constexpr const char* kBrokenSettings = R"({"name": "UISettings", "components": [
  {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  {"type": "UISettings"}], "children": [
  {"name": "window", "components": [{"type": "RectTransform", "sizeDelta": [600, 600]},
                                     {"type": "UIAnimation"}], "children": [
    {"name": "Close", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
                                     {"type": "Image"}, {"type": "XPButton"}]},
    {"name": "Music", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
                                     {"type": "Image", "sprite": "Image/NoSuchPicture"},
                                     {"type": "XPToggle"}]},
    {"name": "Language", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
                                        {"type": "Image"}, {"type": "XPButton"}]},
    {"name": "Extra", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
                                     {"type": "Image"}, {"type": "XPButton"}]},
    {"name": "Title", "components": [{"type": "RectTransform", "sizeDelta": [300, 60]},
                                     {"type": "Text"},
                                     {"type": "LocalizationConfig", "Key": "UI_No_Such_Key",
                                      "Text": true}]}]},
  {"name": "language_window", "active": false, "components": [
    {"type": "RectTransform", "sizeDelta": [600, 600]}, {"type": "UIAnimation"}], "children": [
    {"name": "Close", "components": [{"type": "RectTransform"}, {"type": "XPButton"}]},
    {"name": "Middle", "children": [{"name": "Viewport", "children": [{"name": "Content",
      "children": [{"name": "JP", "components": [{"type": "RectTransform"},
                                                 {"type": "XPButton"}]}]}]}]}]}]})";

// Writes the broken templates before each test and deletes them after it. The process id in the
// folder's name keeps test processes that run at the same time out of each other's files.
class BrokenWindowTest : public WindowTest {
 protected:
  static std::string folder() {
    static const std::string dir = (std::filesystem::temp_directory_path() /
                                    ("kr_broken_windows_" + std::to_string(::getpid())))
                                       .string();
    return dir;
  }
  // makeFolder() runs while the base class's argument is being evaluated, when no part of this
  // object exists yet, so it has to be static. It also means that the files are there before SetUp
  // sets the root.
  BrokenWindowTest() : WindowTest(makeFolder()) {}
  static std::string makeFolder() {
    std::filesystem::create_directories(folder() + "/UIWindow");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(folder() + "/UIWindow/UISettings.prefab.json") << kBrokenSettings;
    // A hub with nothing in it but its class.
    std::ofstream(folder() + "/UIWindow/UIMain.prefab.json")
        << R"({"name": "UIMain", "components": [{"type": "RectTransform"}, {"type": "UIMain"}]})";
    return folder();
  }
  // The base goes first, so the engine is gone before the folder it loaded from is deleted.
  void TearDown() override {
    WindowTest::TearDown();
    std::filesystem::remove_all(folder());
  }
};

TEST_F(BrokenWindowTest, TheDataCheckNamesMissingChildrenLooseButtonsUnknownKeysAndSprites) {
  std::vector<std::string> problems;
  // The only key the checker is told of, which makes the title's UI_No_Such_Key an unknown one.
  const std::set<std::string> keys{"UI_Set_Title"};
  WindowChecker(folder(), &keys)
      .run([&](const std::string& file, const std::string& what, const std::string& message) {
        // The nearly empty hub template is checked as well, so its findings are left out. Joining
        // path and message gives strings such as "window/Extra: button the window never binds",
        // which the fragments below look for.
        if (file.find("UISettings") != std::string::npos) problems.push_back(what + ": " + message);
      });
  const engine::UIContentReport content = engine::CheckUIContent(folder());
  for (const auto& p : content.problems) problems.push_back(p.file + ": " + p.message);
  // Searches for a part of the text, as the two checks put different things in front of their
  // messages: the first the place in the window, the second the file.
  auto has = [&](const std::string& fragment) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(fragment) != std::string::npos; });
  };
  EXPECT_TRUE(has("window/Sound: child path the window asks for is missing"));
  EXPECT_TRUE(has("window/Extra: button the window never binds"));
  EXPECT_TRUE(has("text key 'UI_No_Such_Key'"));
  EXPECT_TRUE(has("NoSuchPicture"));
  EXPECT_FALSE(has("Middle/Viewport/Content/JP"));  // an entry of the language list
  // Close is the counterpart to Extra: a check that reported every button as loose would fail
  // here.
  EXPECT_FALSE(has("window/Close: button"));
}

TEST_F(BrokenWindowTest, AtRunTimeAMissingChildIsLoggedAndTheWindowStillOpensAndCloses) {
  // One window lacks a single switch, the other every child it asks for.
  for (const char* name : {UISettings::WindowName, UIMain::WindowName}) {
    SCOPED_TRACE(name);
    // Made anew in each pass, so a message from the first window cannot satisfy the check for the
    // second.
    engine::Log::Capture capture;
    UIWindow* w = nullptr;
    // window<T>() needs its type at compile time, so the name picks a branch; from there on both
    // are handled as a UIWindow.
    if (std::string(name) == UISettings::WindowName) {
      auto* s = window<UISettings>();
      ASSERT_NE(s, nullptr);
      s->show();
      w = s;
    } else {
      auto* hub = window<UIMain>();
      ASSERT_NE(hub, nullptr);
      hub->show();
      w = hub;
    }
    // Lets the shown window go through some frames without its children before it is checked.
    frames(5);
    EXPECT_TRUE(w->gameObject()->activeSelf());
    EXPECT_TRUE(capture.contains("has no child")) << name;
    // No frame passes before the next check: close() has to hide the window's object at once.
    w->close();
    EXPECT_FALSE(w->gameObject()->activeSelf());
  }
}

}  // namespace
