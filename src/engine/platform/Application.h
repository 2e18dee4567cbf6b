#pragma once
#include "engine/core/Engine.h"
#include "engine/scene/CallbackList.h"

namespace engine {

// The application as the game sees it: its frame rate, quitting, and the lifecycle signals a
// platform backend raises (focus lost or regained, paused to the background or resumed, the
// back key, the end of the process). One per Engine. Signals are delivered at once, on the
// thread that raises them, because a phone may give no more time after "entering background":
// handlers save what must be saved right there.
class Application : public EngineSystem {
 public:
  static Application& get();  // of the current engine, created on first use

  static CallbackList<bool>& focusChanged() { return get().focus_; }  // has focus
  static CallbackList<bool>& pauseChanged() { return get().pause_; }  // is paused
  static CallbackList<>& backPressed() { return get().back_; }
  static CallbackList<>& quitting() { return get().quitting_; }

  static int targetFrameRate() { return Engine::current().targetFrameRate(); }
  static void setTargetFrameRate(int fps) { Engine::current().setTargetFrameRate(fps); }
  // Ends the frame loop after this frame; `quitting` is raised first.
  static void Quit();

  static bool isFocused() { return get().focused_; }
  static bool isPaused() { return get().paused_; }

  // Raised by the platform backend. Repeats of the same state are dropped.
  void notifyFocus(bool hasFocus);
  void notifyPause(bool paused);
  void notifyBack() { back_.Invoke(); }
  // The window is closed or the system ends the process: the game's last chance to save.
  void notifyQuit();

 private:
  CallbackList<bool> focus_;
  CallbackList<bool> pause_;
  CallbackList<> back_;
  CallbackList<> quitting_;
  bool focused_ = true;
  bool paused_ = false;
  bool quitSent_ = false;
};

}  // namespace engine
