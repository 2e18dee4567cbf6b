#include "services/Analytics.h"

#include "engine/core/Log.h"

Analytics::Sink& Analytics::sink() {
  static Sink s;
  return s;
}

void Analytics::setSink(Sink s) {
  sink() = std::move(s);
}

void Analytics::post(const std::string& eventId) {
  if (eventId.empty()) return;
  engine::Log::Debug("analytics: ", eventId);
  if (sink()) sink()(eventId);
}

std::string Analytics::newOrOld(const std::string& name, int userLoginTime) {
  return (userLoginTime < 2 ? "NEW_" : "OLD_") + name;
}
