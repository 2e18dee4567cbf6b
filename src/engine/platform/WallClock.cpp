#include "engine/platform/WallClock.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

const WallClock* g_installed = nullptr;

LocalTime fromTm(const std::tm& tm) {
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

const WallClock& WallClock::current() {
  static const SystemClock system;
  return g_installed ? *g_installed : system;
}

void WallClock::install(const WallClock* clock) {
  g_installed = clock;
}

int64_t SystemClock::unixSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

LocalTime SystemClock::local(int64_t unixSeconds) const {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return fromTm(tm);
}

LocalTime ManualClock::local(int64_t unixSeconds) const {
  const std::time_t t = static_cast<std::time_t>(unixSeconds + offset_);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return fromTm(tm);
}

ScopedClock::ScopedClock(const WallClock& clock) : previous_(g_installed) {
  g_installed = &clock;
}

ScopedClock::~ScopedClock() {
  g_installed = previous_;
}

}  // namespace engine
