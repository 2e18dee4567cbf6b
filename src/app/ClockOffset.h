#pragma once
#include <string>

namespace app {

// Moves the game's wall clock by the setting "clock.offset" (seconds; KETTLERUN_CLOCK_OFFSET or
// --clock-offset), so an absence or a clock set back can be tried from the command line: the
// timed income, the day change and the double-gold end all read this clock. Returns false (and
// says why in `problem`) when the setting is not whole seconds.
bool installClockOffset(std::string* problem);

}  // namespace app
