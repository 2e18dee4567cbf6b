#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"

union SDL_Event;
struct SDL_Window;

namespace engine::sdl {

// Where the window's input goes: the one pointer (the mouse, or the first finger) in screen
// pixels from the bottom-left, keys, and every raw event for the developer overlay.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void pointerDown(Vector2 screen) = 0;
  virtual void pointerMove(Vector2 screen) = 0;
  virtual void pointerUp(Vector2 screen) = 0;
  // Keys other than the back key (which goes to Application::backPressed).
  virtual void keyDown(int sdlKeycode) { (void)sdlKeycode; }
  // Every event before the window handles it; true keeps the pointer from seeing it.
  virtual bool rawEvent(const SDL_Event& event) {
    (void)event;
    return false;
  }
};

struct WindowOptions {
  std::string title = "Kettlerun";
  int width = 0;  // 0: portrait 9:16 scaled to fit the screen
  int height = 0;
  bool vsync = true;
};

// The desktop window with an OpenGL 3.3 core context (SDL2). Lifecycle events — focus lost or
// regained, minimised or restored, the system's background and terminate notices, closing the
// window — reach the engine's Application from an SDL event filter, the moment SDL sees them.
// Escape (and the Android back key) raises the back signal.
class SdlWindow {
 public:
  // nullptr with the reason when there is no display or no GL 3.3 here.
  static std::unique_ptr<SdlWindow> create(const WindowOptions& options,
                                           std::string* error = nullptr);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // The window's framebuffer in pixels (larger than its size in points on high-DPI screens).
  void drawableSize(int& width, int& height) const;
  void swap();
  // Handles the events waiting; input goes to the sink.
  void pumpEvents(InputSink& sink);
  bool vsync() const { return vsync_; }
  SDL_Window* handle() const { return window_; }
  void* glContext() const { return context_; }

  // SDL's per-user folder for the game's data (created), or empty.
  static std::string prefPath();

 private:
  SdlWindow() = default;
  Vector2 toScreen(int x, int y) const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool vsync_ = false;
  bool pointerHeld_ = false;
};

}  // namespace engine::sdl
