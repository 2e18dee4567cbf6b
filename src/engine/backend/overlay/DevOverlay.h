#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace engine::overlay {

// What the developer panel offers: buttons, the game's time scale, a map to jump to.
struct DevPanel {
  std::vector<std::pair<std::string, std::function<void()>>> buttons;
  std::function<float()> getTimeScale;
  std::function<void(float)> setTimeScale;
  std::function<void(int)> jumpToMap;
  int firstMap = 4001;
};

// The developer overlay (Dear ImGui on the window's GL context): F1 shows or hides it. Shown,
// it draws the frame rate and the panel; it takes the mouse while the pointer is over it.
class DevOverlay {
 public:
  DevOverlay(SDL_Window* window, void* glContext, DevPanel panel);
  ~DevOverlay();
  DevOverlay(const DevOverlay&) = delete;
  DevOverlay& operator=(const DevOverlay&) = delete;

  // True when the overlay used the event (the game should not see it).
  bool handleEvent(const SDL_Event& event);
  void toggle() { visible_ = !visible_; }
  bool visible() const { return visible_; }
  // Into the bound framebuffer, after the scene and the UI.
  void draw();

 private:
  DevPanel panel_;
  bool visible_ = false;
  int mapId_ = 0;
};

}  // namespace engine::overlay
