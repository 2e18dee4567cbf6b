#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace app {

// What a player who has just passed every main map before `mapId` has earned on the way, by
// source, from the tables alone (see docs/balance.md for the assumptions):
// - each earlier map won once; its settlement pays pass gold plus the battle's expected gold
//   (the kills its goal needs, or every spawn, at the enemies' expected drops, plus its boxes),
//   and the drops' gems, all tripled by the watched video;
// - the hub's timed income for kHubMinutes between battles, collected plainly;
// - one day per chapter: the day's sign-in (doubled by its video) once a map is won, and the
//   supply station's six videos;
// - every gem exchanged for gold at the rate of the furthest map when gold runs short.
struct ProgressionBudget {
  int64_t passGold = 0, battleGold = 0, settlementBonus = 0, income = 0, signInGold = 0;
  int64_t battleGems = 0, signInGems = 0, supplyGems = 0;
  int days = 0;
  std::vector<int> families;  // role types owned: the first one and those earlier maps unlock

  int64_t gold() const { return passGold + battleGold + settlementBonus + income + signInGold; }
  int64_t gems() const { return battleGems + signInGems + supplyGems; }
};

constexpr double kHubMinutes = 2.0;
constexpr int kMapsPerDay = 5;

ProgressionBudget progressionBudget(int mapId);

// Gives the profile that budget and spends it as the player does in the hub: the owned role
// families unlocked, then the weakest family levelled up again and again through the roster's
// own level-up (its awakening window taken when it opens), the exchange opened for a shortfall
// and its gems spent, until nothing more can be bought. Returns the families' levels.
std::map<int, int> applyProgression(int mapId);

}  // namespace app
