/*
 * Passes focus and pause signals on only when the state changes, and quitting at most once.
 */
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
  focus_.Invoke(hasFocus);
}

void Application::notifyPause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  pause_.Invoke(paused);
}

void Application::notifyQuit() {
  if (!quitSent_) {
    // Set first, so a handler calling Quit() does not raise it again.
    quitSent_ = true;
    quitting_.Invoke();
  }
  Engine::current().quit();
}

}  // namespace engine
