#pragma once
#include <string>

#include "services/EBPType.h"

// Short static access to the analytics reporter (EventBuryingPoint) from anywhere in the game:
// nothing happens once the reporter is gone at the end of the run.
class Analytics {
 public:
  // A reported event; an empty id is ignored.
  static void post(const std::string& eventId);
  // A counted event with its action and value texts.
  static void count(const std::string& eventId, const std::string& action,
                    const std::string& value = "");
  static std::string newOrOld(const std::string& name, int userLoginTime) {
    return EBPType::newOrOld(name, userLoginTime);
  }
};
