#pragma once
#include <cstdint>
#include <string>

// Checks of command-line values that CLI11 cannot make alone. Each returns the one line to
// print (without the program name) when the value is refused, empty when it is accepted.
namespace app::cli {

constexpr int kMaxBattles = 100000;

// A seed: a whole number from 0 to 2^64 - 1.
std::string parseSeed(const std::string& text, uint64_t& seed);
// A map (every command's --map): an id of the map table.
std::string checkMapRecord(int mapId);

}  // namespace app::cli
