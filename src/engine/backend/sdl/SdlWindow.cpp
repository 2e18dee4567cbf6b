/*
 * Opens an SDL2 window with an OpenGL 3.3 core context and routes SDL's events along two paths.
 * Lifecycle notices go from an event filter straight to the Application while SDL is still queuing
 * them; pointer and key input waits in the queue until pumpEvents hands it to the sink. The
 * constructor is private, so create is the way in, and its steps depend on their order: video
 * subsystem, GL attributes, window, context, swap interval, filter. The destructor undoes them and
 * also copes with a window that was half built.
 */
#include "engine/backend/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace engine::sdl {
namespace {

// Runs as events are pushed: on a phone the system may stop the process soon after a
// background notice, so the game hears of it here and not on the next frame.
int lifecycleFilter(void* /*userdata*/, SDL_Event* event) {
  // With no engine there is no one to notify, so the event stays in the queue. For SDL, returning
  // 1 keeps an event and 0 drops it, so what is handled with 0 below does not turn up in
  // pumpEvents.
  if (!Engine::hasCurrent()) return 1;
  Application& app = Application::get();
  switch (event->type) {
    case SDL_APP_WILLENTERBACKGROUND:
      // Focus goes before the pause; the return to the foreground mirrors it, resuming first and
      // then giving focus back.
      app.notifyFocus(false);
      app.notifyPause(true);
      return 0;
    case SDL_APP_DIDENTERFOREGROUND:
      app.notifyPause(false);
      app.notifyFocus(true);
      return 0;
    case SDL_APP_TERMINATING:
      app.notifyQuit();
      return 0;
    // The two notices above already cover the way out and the way back, so these are dropped
    // without a second pause or resume.
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_LOWMEMORY:
      return 0;
    case SDL_QUIT:
      app.notifyQuit();
      return 0;
    case SDL_WINDOWEVENT:
      switch (event->window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          app.notifyFocus(false);
          return 0;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          app.notifyFocus(true);
          return 0;
        case SDL_WINDOWEVENT_MINIMIZED:
          app.notifyPause(true);
          return 0;
        case SDL_WINDOWEVENT_RESTORED:
          app.notifyPause(false);
          return 1;
        default:
          return 1;
      }
    default:
      return 1;
  }
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::create(const WindowOptions& options, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<SdlWindow> {
    if (error) *error = why + ": " + SDL_GetError();
    return nullptr;
  };
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("no video");
  // SDL falls back to drivers that show nothing (offscreen, dummy); those are no display
  // unless asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!SDL_getenv("SDL_VIDEODRIVER") &&
      (driver == "offscreen" || driver == "dummy" || driver == "evdev" || driver == "KMSDRM")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // Quitting the subsystem comes first and this text second, because fail appends whatever
    // SDL_GetError holds at that moment.
    SDL_SetError("only the %s video driver, no display", driver.c_str());
    return fail("no display");
  }
  // From here on a failing return also destroys w, whose destructor deletes what exists and quits
  // the subsystems. fail reads the SDL error before that happens.
  std::unique_ptr<SdlWindow> w(new SdlWindow());

  int width = options.width, height = options.height;
  // A missing width or height discards both. On a usable area of 1920x1080 the height is 972 and
  // the width 546; on 600x1200 the first try of 607x1080 is wider than 570, so the width becomes
  // 570 and the height 1013.
  if (width <= 0 || height <= 0) {
    SDL_Rect usable{0, 0, 720, 1280};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 720, 1280};
    // Portrait 9:16, as tall as the screen allows with a margin for the title bar.
    height = std::max(320, static_cast<int>(usable.h * 0.9));
    width = height * 9 / 16;
    if (width > usable.w * 0.95) {
      width = std::max(180, static_cast<int>(usable.w * 0.95));
      height = width * 16 / 9;
    }
  }
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own targets
  w->window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                       height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) return fail("no window");
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail("no OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(w->window_, w->context_);
  if (options.vsync) {
    // Adaptive sync where there is one, else plain; the frame loop caps the rate at 40.
    w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  SDL_SetEventFilter(lifecycleFilter, nullptr);
  return w;
}

SdlWindow::~SdlWindow() {
  // The filter goes first, so that events raised by closing the window no longer reach the
  // Application.
  SDL_SetEventFilter(nullptr, nullptr);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::drawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlWindow::swap() {
  SDL_GL_SwapWindow(window_);
}

// With a window of 360x640 points and a drawable of 720x1280 pixels both scales are 2, so a click
// at (90, 160) becomes (180, 960). A zero window size falls back to a scale of 1 and avoids the
// division.
Vector2 SdlWindow::toScreen(int x, int y) const {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  const float sx = ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(ph) / wh : 1.0f;
  // SDL counts from the top-left in points; the game from the bottom-left in pixels.
  return {x * sx, static_cast<float>(ph) - y * sy};
}

void SdlWindow::pumpEvents(InputSink& sink) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (sink.rawEvent(e)) continue;
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        // pointerHeld_ pairs the calls: moves and the release reach the sink only after a press
        // that was passed on, so plain hovering is not reported.
        if (e.button.button == SDL_BUTTON_LEFT && !pointerHeld_) {
          pointerHeld_ = true;
          sink.pointerDown(toScreen(e.button.x, e.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        if (pointerHeld_) sink.pointerMove(toScreen(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && pointerHeld_) {
          pointerHeld_ = false;
          sink.pointerUp(toScreen(e.button.x, e.button.y));
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
          Application::get().notifyBack();
        else
          sink.keyDown(e.key.keysym.sym);
        break;
      default:
        break;
    }
  }
}

std::string SdlWindow::prefPath() {
  // SDL allocates this string and the caller owns it, hence the copy and the SDL_free.
  char* path = SDL_GetPrefPath("Kettlerun", "kettlerun");
  if (!path) return {};
  std::string out(path);
  SDL_free(path);
  return out;
}

}  // namespace engine::sdl
