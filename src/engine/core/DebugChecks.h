#pragma once

namespace engine {

// Checks that cost a little and catch misuse (a pooled object deactivated by hand). On in
// debug builds; tests switch them on to see what they report.
inline bool& debugChecksFlag() {
#ifdef NDEBUG
  static bool on = false;
#else
  static bool on = true;
#endif
  return on;
}
inline bool debugChecks() {
  return debugChecksFlag();
}
inline void setDebugChecks(bool on) {
  debugChecksFlag() = on;
}

}  // namespace engine
