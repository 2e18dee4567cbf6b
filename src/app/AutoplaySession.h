#pragma once
#include <cstdint>
#include <string>

namespace app {

struct SessionOptions {
  double minutes = 30;  // the player's time: frames of 1/40 s, the wall clock the game reads too
  uint64_t seed = 1;
  std::string dataDir;  // empty: a fresh profile in a folder of its own, removed afterwards
  std::string reportFile;
};

// kettlerun --headless --autoplay --session MINUTES: a whole session as a player plays it, only
// through taps at the screen rectangles of the buttons shown (found in the window tree by the
// handler they report) and the battle bot's thumb on the stick: the timed income, the sign-in,
// hero level-ups, offered videos (the scripted advertisement backend answers), the shop, the
// current map, the settlement, the next map, the endless mode once it opens. Prints what the
// player earned and unlocked and writes it as JSON with reportFile. Returns the exit code.
int runSession(const SessionOptions& options);

// The same, returned as the report's JSON text (tests).
std::string playSession(const SessionOptions& options);

}  // namespace app
