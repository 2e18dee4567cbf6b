#include "app/AutoplaySweep.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/Autoplay.h"
#include "battle/MapManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "profile/UserData.h"

namespace app {

namespace {

constexpr int kFirstMainMap = 4001, kLastMainMap = 4025;
// The endless maps of the map table (types 11 and 12).
constexpr int kEndlessMaps[] = {4501, 4502};

// Gold the maps before `mapId` pay out when passed.
int64_t payoutsBefore(int mapId) {
  DataManage* data = DataManage::Manage();
  int64_t gold = 0;
  for (int id = kFirstMainMap; id < std::min(mapId, kLastMainMap + 1); ++id)
    if (const DMap* m = data ? data->getData<DMap>(id) : nullptr) gold += m->passGold;
  return gold;
}

// The squad's types levelled as a player would: the payouts spent on the lowest hero first.
void setSquadLevels(int mapId, int fixedLevel, bool progression) {
  MapManage* maps = MapManage::Manage();
  UserData* user = UserData::Manage();
  DataManage* data = DataManage::Manage();
  if (!maps || !user || !data) return;
  const std::vector<int>& types = maps->initialRoleList();
  if (fixedLevel > 0) {
    for (int type : types) user->saveRoleLevelByType(type, fixedLevel, false);
    return;
  }
  if (!progression || types.empty()) return;
  std::vector<int> level(types.size());
  for (size_t i = 0; i < types.size(); ++i)
    level[i] = std::max(1, user->getRoleLevelByType(types[i]));
  int64_t gold = payoutsBefore(mapId);
  while (true) {
    const size_t i =
        static_cast<size_t>(std::min_element(level.begin(), level.end()) - level.begin());
    const DCLevel* row = data->getData<DCLevel>(std::to_string(types[i]), level[i]);
    if (!row || row->upCost <= 0 || gold < row->upCost) break;
    gold -= row->upCost;
    ++level[i];
  }
  for (size_t i = 0; i < types.size(); ++i) user->saveRoleLevelByType(types[i], level[i], false);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

std::vector<int> sweepMaps() {
  std::vector<int> out;
  for (int id = kFirstMainMap; id <= kLastMainMap; ++id) out.push_back(id);
  for (int id : kEndlessMaps) out.push_back(id);
  return out;
}

int runSweep(const SweepOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<BattleReport> all;
  std::printf("| map | type | win rate | median battle s | squad life left | gold earned |\n");
  std::printf("|---|---|---|---|---|---|\n");
  int played = 0, expected = 0;
  const std::vector<int> maps = sweepMaps();
  size_t mapsDone = 0;
  const bool terminal = ::isatty(STDERR_FILENO) != 0;
  // Progress on standard error (the table goes to standard output): one line rewritten in
  // place on a terminal, a plain line per map otherwise.
  auto progress = [&](int mapId) {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double left = mapsDone > 0 ? elapsed / static_cast<double>(mapsDone) *
                                           static_cast<double>(maps.size() - mapsDone)
                                     : 0.0;
    std::fprintf(stderr,
                 "%smap %d done: %zu/%zu maps, %d battles, %.0f s elapsed, about %.0f s left%s",
                 terminal ? "\r" : "", mapId, mapsDone, maps.size(), played, elapsed, left,
                 terminal ? "   " : "\n");
    std::fflush(stderr);
  };
  for (int mapId : maps) {
    std::vector<BattleReport> reports;
    for (int seed = 1; seed <= options.seeds; ++seed) {
      ++expected;
      AutoplayOptions play;
      play.mapId = mapId;
      play.seed = static_cast<uint64_t>(seed);
      play.beforeBattles = [&] { setSquadLevels(mapId, options.squadLevel, options.progression); };
      for (const BattleReport& r : playBattles(play)) {
        if (!r.started) continue;  // logged; counts as a battle missing
        reports.push_back(r);
        all.push_back(r);
        ++played;
      }
    }
    ++mapsDone;
    progress(mapId);
    if (reports.empty()) {
      std::printf("| %d | - | no battle | - | - | - |\n", mapId);
      continue;
    }
    int wins = 0;
    std::vector<double> seconds, life, gold;
    for (const BattleReport& r : reports) {
      wins += r.won ? 1 : 0;
      seconds.push_back(r.battle_seconds);
      life.push_back(static_cast<double>(r.squad_life));
      gold.push_back(r.gold);
    }
    std::printf("| %d | %d | %d/%zu | %.0f | %.0f | %.0f |\n", mapId, reports.front().type, wins,
                reports.size(), median(seconds), median(life), median(gold));
    std::fflush(stdout);
  }
  if (terminal) std::fprintf(stderr, "\n");
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("\n%d battles in %.0f s wall (squad life left and gold earned are medians).\n",
              played, wall);
  if (!options.reportFile.empty() && !writeReport(options.reportFile, all)) return 1;
  return played == expected ? 0 : 1;
}

}  // namespace app
