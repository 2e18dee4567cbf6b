#pragma once
#include <string>

namespace app {

// What a player sees, written for a tester outside the process (the real-window test): the
// buttons shown with their rectangles in window pixels from the top-left, the owner and
// handler each one reports, and the game's state. Rewritten whole every few frames.
class UiReport {
 public:
  explicit UiReport(std::string file) : file_(std::move(file)) {}
  // Call once a frame; writes every tenth frame and prints the moments a tester waits for.
  void frame();

 private:
  void write();
  std::string file_;
  long long frames_ = 0;
  bool battle_ = false, paused_ = false, moved_ = false;
};

}  // namespace app
