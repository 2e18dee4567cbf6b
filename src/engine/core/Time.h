#pragma once
#include <cstdint>

namespace engine {

// The clocks of the running frame, read from the current Engine. Scaled time follows
// timeScale (0 pauses it); unscaled time always runs.
class Time {
 public:
  static float time();
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float fixedTime();
  static float timeScale();
  static void setTimeScale(float scale);
  static int64_t frameCount();
  static float realtimeSinceStartup();
  // true while the fixed steps of a frame run (deltaTime then reads the fixed step).
  static bool inFixedStep();
};

}  // namespace engine
