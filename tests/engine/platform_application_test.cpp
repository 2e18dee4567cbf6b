/*
 * Feeds platform notifications to the static Application interface while an Engine is alive, and
 * checks what subscribers and that engine see. The subscribers write into one list, so a repeat, a
 * gap or a wrong order shows in a single comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

TEST(Application, LifecycleSignalsReachTheGameOnceEachChange) {
  Engine engine;
  std::vector<std::string> seen;
  auto focus =
      Application::focusChanged().subscribe([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
  auto pause = Application::pauseChanged().subscribe(
      [&](bool p) { seen.push_back(p ? "pause" : "resume"); });
  auto back = Application::backPressed().subscribe([&] { seen.push_back("back"); });
  auto quit = Application::quitting().subscribe([&] { seen.push_back("quit"); });

  Application& app = Application::get();
  app.notifyFocus(true);  // already focused: nothing
  app.notifyFocus(false);
  app.notifyFocus(false);
  app.notifyPause(true);
  EXPECT_TRUE(Application::isPaused());
  EXPECT_FALSE(Application::isFocused());
  app.notifyPause(false);
  app.notifyFocus(true);
  // Back is an event, not a state: two calls give two entries, where the repeated
  // notifyFocus(false) above gives one.
  app.notifyBack();
  app.notifyBack();
  // The back presses reached the subscriber but did not ask the engine to quit.
  EXPECT_FALSE(engine.quitRequested());
  Application::Quit();
  app.notifyQuit();  // the window closing after Quit: saved once
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(seen,
            (std::vector<std::string>{"blur", "pause", "resume", "focus", "back", "back", "quit"}));
}

TEST(Application, TargetFrameRateIsTheEngines) {
  Engine engine;
  Application::setTargetFrameRate(40);
  EXPECT_EQ(engine.targetFrameRate(), 40);
  EXPECT_EQ(Application::targetFrameRate(), 40);
}

}  // namespace
