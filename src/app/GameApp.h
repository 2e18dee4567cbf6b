#pragma once
#include <cstdint>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  int64_t frames = 400;  // ten seconds of game at 40 frames per second
  std::string dataDir;
  uint64_t seed = 0;
  int mapId = 4001;
  bool mapGiven = false;  // --map: a bare map scene instead of the game's start
  std::string uiReport;   // --ui-report: the window run writes what is shown here
};

// Runs the game with the options; returns the process exit code.
int run(const Options& options);

}  // namespace app
