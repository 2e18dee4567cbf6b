#include "engine/platform/Application.h"

namespace engine {

Application& Application::get() {
  return Engine::current().system<Application>();
}

void Application::Quit() {
  get().notifyQuit();
}

void Application::notifyFocus(bool hasFocus) {
  if (hasFocus == focused_) return;
  focused_ = hasFocus;
  focus_.invoke(hasFocus);
}

void Application::notifyPause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  pause_.invoke(paused);
}

void Application::notifyQuit() {
  if (!quitSent_) {
    quitSent_ = true;
    quitting_.invoke();
  }
  Engine::current().quit();
}

}  // namespace engine
