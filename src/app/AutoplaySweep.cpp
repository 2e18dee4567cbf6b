/*
 * Plays the chosen maps one after another, with seeds counting from 1 on each, and prints a
 * Markdown row per map as soon as its battles are over. The squad's levels are set through a
 * callback handed to playBattles, and its text ends up in the row's last column. Reports are kept
 * twice: per map for the medians, wins and harm shares, and in one list for the optional report
 * file. Progress goes to standard error so that the table can be redirected alone. The result is 0
 * only if as many battles started as there were seeds played and the report, if asked for, was
 * written.
 */
#include "app/AutoplaySweep.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "app/Autoplay.h"
#include "app/ProgressionModel.h"
#include "battle/MapManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "profile/UserData.h"

namespace app {

namespace {

constexpr int kFirstMainMap = 4001, kLastMainMap = 4025;
// The endless maps of the map table (types 11 and 12).
constexpr int kEndlessMaps[] = {4501, 4502};

// The squad's families as a player who passed the earlier maps owns them: at a fixed level
// with no upgrades, or with what the progression model bought.
std::string setSquadLevels(int mapId, int fixedLevel, bool progression) {
  // Progression takes precedence over a fixed level. The text returned is what the table shows,
  // and it stays empty when the profile's own levels are left as they are.
  UserData* user = UserData::Manage();
  if (!user) return "";
  if (progression) {
    std::string text;
    for (const auto& [type, level] : applyProgression(mapId))
      text += (text.empty() ? "" : " ") + std::to_string(level);
    return text;
  }
  if (fixedLevel <= 0) return "";
  for (int type : progressionBudget(mapId).families) {
    // A family without a level yet has to be unlocked before a level and its combat upgrades are
    // stored for it.
    if (user->getRoleLevelByType(type) <= 0) user->unlockRoleByType(type, type);
    user->saveRoleLevelByType(type, fixedLevel, false);
    user->saveRoleCombatByType(type, 0, 0);
  }
  return std::to_string(fixedLevel);
}

// Takes the values by copy because it sorts them. An odd count gives the middle value (10, 20, 40
// gives 20), an even one the mean of the middle two (10, 20, 40, 50 gives 30).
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
  std::printf(
      "| map | type | win rate | median battle s | shortest win s | median survival s | squad "
      "life left | life left / pool | harm: contact / bullets / skills / effects / traps / boss "
      "| gold earned | hero levels |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  int played = 0, expected = 0;
  std::vector<int> maps = sweepMaps();
  // Filters the full list instead of using the request directly, so the rows keep the order of
  // sweepMaps(), a repeated id is played once and an id outside the list adds no row.
  if (!options.maps.empty())
    std::erase_if(maps, [&](int id) {
      return std::find(options.maps.begin(), options.maps.end(), id) == options.maps.end();
    });
  size_t mapsDone = 0;
  const bool terminal = ::isatty(STDERR_FILENO) != 0;
  // Progress on standard error (the table goes to standard output): one line rewritten in
  // place on a terminal, a plain line per map otherwise.
  auto progress = [&](int mapId) {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The average time per finished map times the maps left: 3 of 27 maps in 60 s is 20 s each, so
    // about 480 s for the other 24.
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
    std::string levels;
    for (int seed = 1; seed <= options.seeds; ++seed) {
      // Counted before playing, one battle per seed: a battle that does not start leaves played
      // behind expected, and the exit code becomes 1.
      ++expected;
      AutoplayOptions play;
      play.mapId = mapId;
      play.seed = static_cast<uint64_t>(seed);
      play.beforeBattles = [&] {
        levels = setSquadLevels(mapId, options.squadLevel, options.progression);
      };
      for (const BattleReport& r : playBattles(play)) {
        if (!r.started) continue;  // logged; counts as a battle missing
        reports.push_back(r);
        all.push_back(r);
        ++played;
      }
    }
    ++mapsDone;
    progress(mapId);
    // Checked after the progress line, so a map without a battle still counts as done in the
    // estimate.
    if (reports.empty()) {
      std::printf("| %d | - | no battle | - | - | - | - | - | - | - | - |\n", mapId);
      continue;
    }
    int wins = 0;
    // -1 means no win yet; the first win replaces it whatever its length, and a map never won
    // prints "-".
    int shortestWin = -1;
    std::vector<double> seconds, survival, life, share, gold;
    std::map<std::string, double> harm;
    double harmTotal = 0;
    for (const BattleReport& r : reports) {
      wins += r.won ? 1 : 0;
      if (r.won && (shortestWin < 0 || r.battle_seconds < shortestWin))
        shortestWin = r.battle_seconds;
      seconds.push_back(r.battle_seconds);
      survival.push_back(r.survival_seconds);
      life.push_back(static_cast<double>(r.squad_life));
      // Percent of the squad's full life, 150 of 600 being 25; a pool of zero counts as 0 instead
      // of dividing by it.
      share.push_back(r.squad_max_life > 0 ? 100.0 * static_cast<double>(r.squad_life) /
                                                 static_cast<double>(r.squad_max_life)
                                           : 0.0);
      gold.push_back(r.gold);
      for (const auto& [kind, amount] : r.harm) {
        harm[kind] += static_cast<double>(amount);
        harmTotal += static_cast<double>(amount);
      }
    }
    // A kind that did no harm on this map is absent from the table and reads as 0. Kinds without a
    // column still count in the total, so the six shares can add up to less than 100.
    auto pct = [&](const char* kind) {
      return harmTotal > 0 ? 100.0 * harm[kind] / harmTotal : 0.0;
    };
    const std::string shortest = shortestWin < 0 ? "-" : std::to_string(shortestWin);
    std::printf(
        "| %d | %d | %d/%zu | %.0f | %s | %.0f | %.0f | %.0f %% | %.0f / %.0f / %.0f / %.0f / %.0f "
        "/ "
        "%.0f %% | %.0f | %s |\n",
        mapId, reports.front().type, wins, reports.size(), median(seconds), shortest.c_str(),
        median(survival), median(life), median(share), pct("contact"), pct("bullets"),
        pct("skills"), pct("effects"), pct("traps"), pct("boss"), median(gold), levels.c_str());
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
