#include "app/Autoplay.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "actors/Bullet.h"
#include "actors/Enemy.h"
#include "actors/Role.h"
#include "app/AutoplayBot.h"
#include "battle/BattleData.h"
#include "battle/BattleFlow.h"
#include "battle/EnemyManage.h"
#include "battle/JoyStick.h"
#include "battle/MapManage.h"
#include "battle/RoleManage.h"
#include "compose/BattleWorld.h"
#include "compose/GameComponents.h"
#include "compose/PlatformServices.h"
#include "data/Records.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/prefs/DataFolder.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/PoolLoader.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "services/ScriptedAdMediation.h"

namespace app {

namespace {
constexpr double kFrame = 1.0 / 40.0;
constexpr float kScreenW = 720.0f, kScreenH = 1280.0f;

nlohmann::json toJsonObject(const BattleReport& r) {
  return {{"map", r.map},
          {"type", r.type},
          {"seed", r.seed},
          {"won", r.won},
          {"battle_seconds", r.battle_seconds},
          {"game_seconds", r.game_seconds},
          {"frames", r.frames},
          {"kills", r.kills},
          {"bosses_killed", r.bosses_killed},
          {"gold", r.gold},
          {"gem", r.gem},
          {"score", r.score},
          {"squad_alive", r.squad_alive},
          {"squad_life", r.squad_life},
          {"peak_enemies", r.peak_enemies},
          {"peak_bullets", r.peak_bullets},
          {"wall_ms", r.wall_ms}};
}

int activeBullets() {
  engine::Transform* bullets = findGameScenesChild("Bullets");
  if (!bullets) return 0;
  int n = 0;
  for (engine::Transform* t : bullets->children())
    if (t->gameObject()->activeSelf()) ++n;
  return n;
}

int livingEnemies() {
  EnemyManage* enemies = EnemyManage::Manage();
  if (!enemies) return 0;
  int n = 0;
  for (const auto& e : enemies->enemies())
    if (e && e->isCanSelected) ++n;
  return n;
}

BattleReport playOne(engine::Engine& world, uint64_t seed, double maxGameSeconds) {
  BattleReport report;
  report.seed = seed;
  BattleFlow* flow = BattleFlow::Manage();
  MapManage* maps = MapManage::Manage();
  const DMap* map = maps ? maps->curMapDat() : nullptr;
  if (!flow || !map) return report;
  report.map = map->id;
  report.type = map->type;

  int bosses = 0;
  auto bossSub = GameEvents::OnEnemyDie.subscribe([&bosses](Enemy* e) {
    if (e && e->isBoss() && GameConfig::IsBattle()) ++bosses;
  });
  // The bot takes no revival: a resurrection costs an advertisement or gems.
  flow->onFuHuoOffer = [flow] { flow->declineResurrection(); };

  // The hub is shown over the map for a moment, then the start button is pressed.
  flow->showHub();
  world.runFrames(40, kFrame);
  const auto wallStart = std::chrono::steady_clock::now();
  const double gameStart = world.timeDouble();
  const int64_t frameStart = world.frameCount();
  flow->startBattle();
  AutoplayBot bot(*JoyStick::instance(), kScreenW, kScreenH);
  while (!flow->gameOver() && world.timeDouble() - gameStart < maxGameSeconds) {
    bot.update();
    world.tick(kFrame);
    report.peak_enemies = std::max(report.peak_enemies, livingEnemies());
    report.peak_bullets = std::max(report.peak_bullets, activeBullets());
  }
  bot.release();
  report.frames = world.frameCount() - frameStart;
  report.game_seconds = world.timeDouble() - gameStart;
  report.wall_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
          .count();
  report.won = flow->won();
  if (BattleData* battle = BattleData::Manage()) {
    report.battle_seconds = battle->battleTime();
    report.kills = battle->killEnemyNUm();
    report.gold = battle->gold();
    report.gem = battle->gem();
    report.score = battle->score();
  }
  if (RoleManage* roles = RoleManage::Manage())
    for (const auto& r : roles->roles())
      if (Role* role = r.get(); role && role->life() > 0) {
        ++report.squad_alive;
        report.squad_life += role->life();
      }
  report.bosses_killed = bosses;
  // The units stop and leave as the settlement opens (the squad 2 s after the end).
  world.runUntil(
      400,
      [] {
        RoleManage* roles = RoleManage::Manage();
        EnemyManage* enemies = EnemyManage::Manage();
        return (!roles || roles->roles().empty()) && (!enemies || enemies->enemies().empty());
      },
      kFrame);
  return report;
}
}  // namespace

std::string BattleReport::summaryLine() const {
  char line[320];
  std::snprintf(line, sizeof line,
                "battle map %d type %d seed %llu: %s after %d s (%.1f s game, %lld frames), %d "
                "kills, %d bosses, gold %d, gem %d, score %d, squad %d (life %lld), peak %d "
                "enemies %d bullets, %.0f ms",
                map, type, static_cast<unsigned long long>(seed), won ? "won" : "lost",
                battle_seconds, game_seconds, static_cast<long long>(frames), kills, bosses_killed,
                gold, gem, score, squad_alive, static_cast<long long>(squad_life), peak_enemies,
                peak_bullets, wall_ms);
  return line;
}

std::string BattleReport::toJson() const {
  return toJsonObject(*this).dump();
}

std::vector<BattleReport> playBattles(const AutoplayOptions& options, double maxGameSeconds) {
  std::vector<BattleReport> reports;
  std::string folder = options.dataDir;
  std::filesystem::path fresh;
  if (folder.empty()) {
    // A fresh profile: a folder of its own, so no player's stored data is read or touched.
    fresh =
        std::filesystem::temp_directory_path() /
        ("kettlerun-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(options.seed));
    std::filesystem::remove_all(fresh);
    folder = fresh.string();
  }
  engine::DataFolder::set(folder);
  registerGameComponents();
  {
    engine::Engine world;
    engine::Random::global().reseed(options.seed);
    if (BattleWorld::startGame(world, options.mapId, kScreenW, kScreenH)) {
      // The bot answers each advertisement: it watches most videos to the end and closes
      // about one in four early, so both outcomes of every offer are played.
      if (!ADManager::Manage()->mediation()) PlatformServices::install(true);
      if (auto* ads = dynamic_cast<ScriptedAdMediation*>(ADManager::Manage()->mediation()))
        ads->choose = [base = ads->defaultAnswer](bool video, int) {
          ScriptedAdMediation::Answer a = base;
          a.rewarded = !video || engine::Random::Range(0, 4) != 0;
          return a;
        };
      if (options.beforeBattles) options.beforeBattles();
      for (int i = 0; i < options.battles; ++i) {
        reports.push_back(playOne(world, options.seed, maxGameSeconds));
        if (options.afterEachBattle) options.afterEachBattle(i);
      }
    }
  }
  engine::ProcessState::reset();
  if (!fresh.empty()) std::filesystem::remove_all(fresh);
  return reports;
}

bool writeReport(const std::string& path, const std::vector<BattleReport>& reports) {
  nlohmann::json all = nlohmann::json::array();
  for (const BattleReport& r : reports) all.push_back(toJsonObject(r));
  std::ofstream out(path);
  out << all.dump(1) << "\n";
  if (out) return true;
  std::fprintf(stderr, "kettlerun: cannot write the report %s\n", path.c_str());
  return false;
}

int runAutoplay(const AutoplayOptions& options) {
  const std::vector<BattleReport> reports = playBattles(options);
  for (const BattleReport& r : reports) std::printf("%s\n", r.summaryLine().c_str());
  if (!options.reportFile.empty() && !writeReport(options.reportFile, reports)) return 1;
  return static_cast<int>(reports.size()) == options.battles ? 0 : 1;
}

}  // namespace app
