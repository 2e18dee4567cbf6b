#include "app/ClockOffset.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "engine/platform/WallClock.h"

namespace app {

bool installClockOffset(std::string* problem) {
  const std::string text = engine::Settings::get("clock.offset", "");
  const auto offset = engine::parseClockOffset(text);
  if (!offset) {
    if (problem) *problem = "clock.offset wants whole seconds, not \"" + text + "\"";
    return false;
  }
  if (*offset == 0) return true;
  // Lives to the end of the process: the clock is read until the last save.
  static const engine::SystemClock system;
  static std::unique_ptr<engine::OffsetClock> moved;
  moved = std::make_unique<engine::OffsetClock>(system, *offset);
  engine::WallClock::install(moved.get());
  engine::Log::Info("the wall clock runs ", *offset, " s off (clock.offset)");
  return true;
}

}  // namespace app
