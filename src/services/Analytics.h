#pragma once
#include <functional>
#include <string>

// Where the game's analytics event ids go. The platform reporter installs its sink at start-up;
// until then (and in tests that install none) events are only written to the debug log.
class Analytics {
 public:
  using Sink = std::function<void(const std::string& eventId)>;

  // An empty sink restores the log-only default.
  static void setSink(Sink sink);
  // Reports one event; an empty id is ignored.
  static void post(const std::string& eventId);

  // "NEW_<name>" during the first run of the application (fewer than 2 starts counted in the
  // profile), else "OLD_<name>".
  static std::string newOrOld(const std::string& name, int userLoginTime);

 private:
  static Sink& sink();
};
