#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backend/egl/EglContext.h"
#include "engine/backend/overlay/DevOverlay.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

// SDL's offscreen driver ends its EGL display when the window goes, and with it Mesa's driver
// would be unloaded under memory it still holds, which the leak checker reports. A display of
// our own keeps the driver loaded to the end of the process.
void keepGlDriverLoaded() {
  static auto keep = egl::EglContext::create();
}

struct Recorder : sdl::InputSink {
  std::vector<std::string> seen;
  void pointerDown(Vector2 p) override { seen.push_back("down " + str(p)); }
  void pointerMove(Vector2 p) override { seen.push_back("move " + str(p)); }
  void pointerUp(Vector2 p) override { seen.push_back("up " + str(p)); }
  void keyDown(int key) override { seen.push_back("key " + std::to_string(key)); }
  static std::string str(Vector2 p) {
    return std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
  }
};

void pushWindowEvent(SDL_Window* w, Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(w);
  e.window.event = what;
  SDL_PushEvent(&e);
}

void pushMouse(SDL_Window* w, Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = SDL_GetWindowID(w);
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.windowID = SDL_GetWindowID(w);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

void pushKey(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

// SDL's offscreen driver: a real window and GL context with nothing shown.
TEST(SdlWindow, LifecycleReachesTheGameAndTheMouseIsTheOnePointer) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  keepGlDriverLoaded();
  Engine engine;
  std::string why;
  auto window = sdl::SdlWindow::create({"test", 360, 640, false}, &why);
  ASSERT_TRUE(window) << why;
  int w = 0, h = 0;
  window->drawableSize(w, h);
  EXPECT_EQ(w, 360);
  EXPECT_EQ(h, 640);

  std::vector<std::string> life;
  auto a =
      Application::focusChanged().subscribe([&](bool f) { life.push_back(f ? "focus" : "blur"); });
  auto b = Application::pauseChanged().subscribe(
      [&](bool p) { life.push_back(p ? "pause" : "resume"); });
  auto c = Application::backPressed().subscribe([&] { life.push_back("back"); });
  auto d = Application::quitting().subscribe([&] { life.push_back("quit"); });

  // Lifecycle events are handled as they are pushed, before any pump.
  pushWindowEvent(window->handle(), SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindowEvent(window->handle(), SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_EQ(life, (std::vector<std::string>{"blur", "pause"}));
  pushWindowEvent(window->handle(), SDL_WINDOWEVENT_RESTORED);
  pushWindowEvent(window->handle(), SDL_WINDOWEVENT_FOCUS_GAINED);

  Recorder input;
  pushMouse(window->handle(), SDL_MOUSEMOTION, 5, 5);  // not pressed: no pointer
  pushMouse(window->handle(), SDL_MOUSEBUTTONDOWN, 10, 40);
  pushMouse(window->handle(), SDL_MOUSEMOTION, 20, 60);
  pushMouse(window->handle(), SDL_MOUSEBUTTONUP, 30, 600);
  pushKey(SDLK_ESCAPE);
  pushKey(SDLK_F2);
  window->pumpEvents(input);
  // From SDL's top-left points to the game's bottom-left pixels.
  EXPECT_EQ(input.seen, (std::vector<std::string>{"down 10,600", "move 20,580", "up 30,40",
                                                  "key " + std::to_string(SDLK_F2)}));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(life, (std::vector<std::string>{"blur", "pause", "resume", "focus", "back", "quit"}));
}

}  // namespace

namespace {

TEST(DevOverlay, F1ShowsThePanelAndItsButtonsRunOnTheWindowsContext) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  keepGlDriverLoaded();
  Engine engine;
  auto window = sdl::SdlWindow::create({"test", 360, 640, false});
  ASSERT_TRUE(window);
  overlay::DevPanel panel;
  int pressed = 0;
  panel.buttons.emplace_back("Add 1000 gold", [&] { ++pressed; });
  overlay::DevOverlay dev(window->handle(), window->glContext(), panel);
  SDL_Event f1{};
  f1.type = SDL_KEYDOWN;
  f1.key.keysym.sym = SDLK_F1;
  EXPECT_TRUE(dev.handleEvent(f1));
  EXPECT_TRUE(dev.visible());
  for (int i = 0; i < 3; ++i) dev.draw();  // a window appears from its second frame
  SDL_Event away{};
  away.type = SDL_MOUSEBUTTONDOWN;
  away.button.button = SDL_BUTTON_LEFT;
  away.button.x = 300;
  away.button.y = 600;
  EXPECT_FALSE(dev.handleEvent(away)) << "a press outside the panel is the game's";
  EXPECT_TRUE(dev.handleEvent(f1));
  EXPECT_FALSE(dev.visible());
  EXPECT_EQ(pressed, 0);
}

}  // namespace
