#pragma once
#include "engine/core/Math.h"

// A direction from the keyboard or a gamepad fed to the battle's stick the way a finger would
// move it: a press on the stick's side of the screen, a drag toward the direction (as far as
// the knob reaches at full tilt), a release when the direction goes back to zero. A finger (the
// mouse) already on the stick keeps it; buttons are never pressed this way.
class StickSteering {
 public:
  // x to the right, y up; a length up to 1 is the tilt, longer is full tilt; zero releases.
  void steer(engine::Vector2 direction);
  // The stick's current press is this steering's own.
  bool holding() const { return holding_; }

 private:
  bool holding_ = false;
  engine::Vector2 press_{0.0f};
};
