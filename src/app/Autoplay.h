#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace app {

struct BattleReport;

struct AutoplayOptions {
  int mapId = 0;  // 0: the profile's current map
  uint64_t seed = 1;
  int battles = 1;
  std::string reportFile;
  std::string dataDir;  // empty: a fresh profile in a folder of its own
  // Called after each battle has ended and its units have left (index from 0); the world is
  // still the current engine then.
  std::function<void(int)> afterEachBattle;
  // Called once the map has loaded, before the first battle (the profile can be set up then).
  std::function<void()> beforeBattles;
  // The bot takes the revival offers (the advertisement service answers "True").
  bool acceptRevival = false;
  // Called with each battle's report as soon as it has ended.
  std::function<void(const BattleReport&)> onReport;
};

// What one battle came to; also the report's JSON object.
struct BattleReport {
  int map = 0;
  int type = 0;
  uint64_t seed = 0;
  bool won = false;
  int battle_seconds = 0;
  double game_seconds = 0;
  int64_t frames = 0;
  int kills = 0;
  int bosses_killed = 0;
  int gold = 0;
  int gem = 0;
  int score = 0;
  int squad_alive = 0;
  int64_t squad_life = 0;
  int peak_enemies = 0;
  int peak_bullets = 0;
  int hostages_saved = 0;
  int boxes_opened = 0;
  int skills_used = 0;
  int resurrections = 0;
  // What took the squad's life: by kind (contact, bullets, skills, effects, traps, boss), by
  // enemy model and per ten battle seconds; the living enemies' life and the squad's life at
  // each ten-second mark; the squad's largest life pool; the second it was wiped (the battle's
  // end when it was not).
  std::map<std::string, int64_t> harm;
  std::map<int, int64_t> harm_by_model;
  std::vector<int64_t> harm_by_10s;
  std::vector<int64_t> enemy_life_by_10s;
  std::vector<int64_t> squad_life_by_10s;
  int64_t squad_max_life = 0;
  int survival_seconds = 0;
  double wall_ms = 0;
  bool started = true;  // false: the battle did not start (no squad); not in the JSON
  // Not empty: the window the way back to the hub stopped at after this battle (no battle
  // can follow); not in the JSON.
  std::string stuckAt;

  std::string summaryLine() const;
  std::string toJson() const;  // one object, wall_ms included
};

// kettlerun --headless --autoplay: the real start-up path (tables, language, profile, map
// load, the screen), then per battle: the hub's preparation, the battle screen opened, a bot
// on the screen until game over, the outcome and the way back to the hub. Prints a line per battle,
// writes the JSON array when asked. Returns the exit code (0 when every battle ran to its end).
int runAutoplay(const AutoplayOptions& options);
// The battles as a JSON array in the report format; false (and a message) when it fails.
bool writeReport(const std::string& path, const std::vector<BattleReport>& reports);

// The same battles, returned instead of printed (tests, benchmarks). `maxGameSeconds` bounds a
// battle that never ends. A data folder that is in use or unusable plays nothing and says why
// in `failed`.
std::vector<BattleReport> playBattles(const AutoplayOptions& options, double maxGameSeconds = 900,
                                      std::string* failed = nullptr);

}  // namespace app
