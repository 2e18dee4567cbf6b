#pragma once
#include <string>
#include <vector>

namespace app {

// Every main map and the endless maps, each with `seeds` seeds, the squad at a fixed level or
// at the level the earlier maps' payouts would have bought.
struct SweepOptions {
  int seeds = 1;
  int squadLevel = 0;  // 0: the fresh profile's levels
  bool progression = false;
  std::string reportFile;  // every battle in the report format
  std::vector<int> maps;   // empty: every map of sweepMaps()
};

std::vector<int> sweepMaps();
// Prints the table (map, type, win rate, median battle seconds, squad life left, gold earned)
// as Markdown on stdout.
int runSweep(const SweepOptions& options);

}  // namespace app
