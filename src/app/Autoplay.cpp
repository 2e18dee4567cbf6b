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
#include "battle/MapManage.h"
#include "battle/PickUpManage.h"
#include "battle/PickUpObj.h"
#include "battle/RoleManage.h"
#include "compose/BattleWorld.h"
#include "compose/GameComponents.h"
#include "compose/GameMain.h"
#include "data/Records.h"
#include "engine/core/Engine.h"
#include "engine/core/FileWrite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/PoolLoader.h"
#include "profile/UserData.h"
#include "services/ADManager.h"
#include "services/ScriptedAdMediation.h"
#include "ui/UIBattle.h"
#include "ui/UIDailyRewards.h"
#include "ui/UIMain.h"
#include "ui/UITryRole.h"
#include "ui/WindowManage.h"

namespace app {

namespace {
constexpr double kFrame = 1.0 / 40.0;
constexpr float kScreenW = 720.0f, kScreenH = 1280.0f;

nlohmann::json toJsonObject(const BattleReport& r) {
  nlohmann::json byModel = nlohmann::json::object();
  for (const auto& [model, amount] : r.harm_by_model) byModel[std::to_string(model)] = amount;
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
          {"hostages_saved", r.hostages_saved},
          {"boxes_opened", r.boxes_opened},
          {"skills_used", r.skills_used},
          {"resurrections", r.resurrections},
          {"harm", r.harm},
          {"harm_by_model", byModel},
          {"harm_by_10s", r.harm_by_10s},
          {"enemy_life_by_10s", r.enemy_life_by_10s},
          {"squad_life_by_10s", r.squad_life_by_10s},
          {"squad_max_life", r.squad_max_life},
          {"survival_seconds", r.survival_seconds},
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

int64_t livingEnemyLife() {
  EnemyManage* enemies = EnemyManage::Manage();
  if (!enemies) return 0;
  int64_t sum = 0;
  for (const auto& e : enemies->enemies())
    if (e && e->isCanSelected) sum += e->life();
  return sum;
}

// The squad's life now and its full pool (heroes that have joined).
std::pair<int64_t, int64_t> squadLife() {
  RoleManage* roles = RoleManage::Manage();
  if (!roles) return {0, 0};
  int64_t life = 0, full = 0;
  for (const auto& r : roles->roles())
    if (Role* role = r.get()) {
      life += std::max<int64_t>(0, role->life());
      full += role->maxLife();
    }
  return {life, full};
}

int boxesOpened() {
  PickUpManage* boxes = PickUpManage::Manage();
  if (!boxes) return 0;
  int n = 0;
  for (const auto& b : boxes->currentPickUps)
    if (b && b->picked()) ++n;
  return n;
}

// The advertisement service of a headless run: every video is watched to its end in a second,
// or refused, as the run asks.
class HeadlessConsent : public IAdConsent {
 public:
  void init() override {}
  bool agreedToPrivacyPolicy() const override { return true; }
  bool agreedToAdvertisingNotice() const override { return true; }
};

void installAdvertising(bool rewarded) {
  auto mediation = std::make_unique<ScriptedAdMediation>();
  mediation->defaultAnswer = {.watchSeconds = 1.0f, .rewarded = rewarded};
  ADManager::Manage()->useServices(std::move(mediation), std::make_unique<HeadlessConsent>());
}

BattleReport playOne(engine::Engine& world, uint64_t seed, double maxGameSeconds,
                     bool acceptRevival, bool firstBattle) {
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
  WindowManage* windows = WindowManage::Manage();
  UIBattle* hud = windows ? windows->getWindow<UIBattle>() : nullptr;
  if (!hud) return report;

  // The hub is shown over the map for a moment (after a battle the battle screen brought it
  // back), then the battle screen opens.
  if (firstBattle) {
    // As the start-up does once the map has loaded: the hub window, or the battle prepared
    // behind where it would be.
    if (GameMain::windows().showHub)
      GameMain::windows().showHub();
    else
      flow->showHub();
  }
  if (!GameConfig::IsBattle()) world.runFrames(40, kFrame);
  const auto wallStart = std::chrono::steady_clock::now();
  const double gameStart = world.timeDouble();
  const int64_t frameStart = world.frameCount();
  // As a player starts a battle: the day's sign-in taken when the hub offers it, then the
  // hub's Go. Without the hub on top the screen opens as the Go would open it.
  for (int tries = 0; tries < 20 && !hud->gameObject()->activeSelf(); ++tries) {
    const std::string top = GameMain::topWindowName();
    if (top == UILandingAward::WindowName) {
      UILandingAward* sign = windows->getWindow<UILandingAward>();
      if (!AutoplayBot::tap(sign->transform()->Find(UILandingAward::SignInPath)))
        AutoplayBot::tap(sign->transform()->Find(UILandingAward::ClosePath));
    } else if (top == UITryRole::WindowName) {
      // The hub's trial hero after a lost battle: the bot plays with its own squad.
      AutoplayBot::tap(windows->getWindow<UITryRole>()->transform()->Find(UITryRole::ClosePath));
    } else if (top == UIMain::WindowName) {
      AutoplayBot::tap(windows->getWindow<UIMain>()->transform()->Find(UIMain::GoPath));
    } else {
      break;
    }
    world.runFrames(20, kFrame);
  }
  if (!hud->gameObject()->activeSelf()) hud->show();
  if (!GameConfig::IsBattle()) {
    report.started = false;  // logged by the battle flow; the screen went back to the hub
    return report;
  }
  AutoplayBot bot(kScreenW, kScreenH);
  bot.acceptRevival = acceptRevival;
  BattleData* stats = BattleData::Manage();
  while (!flow->gameOver() && world.timeDouble() - gameStart < maxGameSeconds) {
    bot.update();
    world.tick(kFrame);
    const auto [life, full] = squadLife();
    report.squad_max_life = std::max(report.squad_max_life, full);
    if (const int second = stats ? stats->battleTime() : -1;
        second >= 0 && static_cast<size_t>(second / 10) >= report.squad_life_by_10s.size()) {
      report.squad_life_by_10s.push_back(life);
      report.enemy_life_by_10s.push_back(livingEnemyLife());
    }
    report.peak_enemies = std::max(report.peak_enemies, livingEnemies());
    report.peak_bullets = std::max(report.peak_bullets, activeBullets());
    report.boxes_opened = std::max(report.boxes_opened, boxesOpened());
  }
  bot.release();
  report.skills_used = bot.skillsUsed();
  report.resurrections = 3 - GameConfig::EachShutFuHuoTimes;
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
    report.hostages_saved = battle->hostagesRescued();
    const SquadHarm& harm = battle->squadHarm;
    for (int k = 0; k < static_cast<int>(HarmKind::Count); ++k)
      report.harm[SquadHarm::kindName(static_cast<HarmKind>(k))] = harm.byKind[k];
    report.harm_by_model = harm.byModel;
    report.harm_by_10s = harm.byTenSeconds;
  }
  if (RoleManage* roles = RoleManage::Manage())
    for (const auto& r : roles->roles())
      if (Role* role = r.get(); role && role->life() > 0) {
        ++report.squad_alive;
        report.squad_life += role->life();
      }
  report.bosses_killed = bosses;
  report.survival_seconds = report.battle_seconds;
  if (report.squad_alive == 0)
    if (BattleData* battle = BattleData::Manage(); battle && battle->squadHarm.lastDeathAt >= 0)
      report.survival_seconds = battle->squadHarm.lastDeathAt;
  // The battle screen shows the outcome, the bot answers the settlement (and what a win opens
  // over it) and goes on to the hub. Back at the hub is the hub's preparation done: the old
  // units gone, the next battle's squad behind it; a window the hub opens on top (the sign-in,
  // a trial hero) is the next battle's to answer.
  // An endless map that is the profile's own goes straight on from the hub to its next battle.
  const auto backAtHub = [hud, flow] {
    return (!hud->gameObject()->activeSelf() && GameConfig::IsInHall()) ||
           (GameConfig::IsBattle() && !flow->gameOver());
  };
  world.runUntil(
      600,
      [&backAtHub] {
        AutoplayBot::answerWindows();
        return backAtHub();
      },
      kFrame);
  // A window the bot does not answer would leave the next battle without its hub (and its
  // squad): said here, where it stopped.
  if (!backAtHub()) report.stuckAt = GameMain::topWindowName();
  return report;
}
}  // namespace

std::string BattleReport::summaryLine() const {
  char line[400];
  std::snprintf(line, sizeof line,
                "battle map %d type %d seed %llu: %s after %d s (%.1f s game, %lld frames), %d "
                "kills, %d bosses, gold %d, gem %d, score %d, squad %d (life %lld), peak %d "
                "enemies %d bullets, %d hostages, %d boxes, %d skills, %d revivals, %.0f ms",
                map, type, static_cast<unsigned long long>(seed), won ? "won" : "lost",
                battle_seconds, game_seconds, static_cast<long long>(frames), kills, bosses_killed,
                gold, gem, score, squad_alive, static_cast<long long>(squad_life), peak_enemies,
                peak_bullets, hostages_saved, boxes_opened, skills_used, resurrections, wall_ms);
  return line;
}

std::string BattleReport::toJson() const {
  return toJsonObject(*this).dump();
}

std::vector<BattleReport> playBattles(const AutoplayOptions& options, double maxGameSeconds,
                                      std::string* failed) {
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
  if (fresh.empty())
    engine::DataFolder::set(folder);
  else
    engine::DataFolder::setScratch(folder);
  // Deliberate: autoplay on a player's data folder holds its lock like the game: a folder in
  // use or unusable stops it before anything is read or written.
  if (!options.dataDir.empty()) {
    const auto opened = engine::PlayerPrefs::Open();
    if (opened.status == engine::PlayerPrefs::OpenStatus::Locked ||
        opened.status == engine::PlayerPrefs::OpenStatus::FolderUnusable) {
      if (failed) *failed = opened.message;
      engine::ProcessState::reset();
      return reports;
    }
  }
  registerGameComponents();
  {
    engine::Engine world;
    engine::Random::global().reseed(options.seed);
    if (BattleWorld::startGame(world, options.mapId, kScreenW, kScreenH)) {
      BattleWorld::openScreen();
      installAdvertising(options.acceptRevival);
      if (options.beforeBattles) options.beforeBattles();
      for (int i = 0; i < options.battles; ++i) {
        reports.push_back(
            playOne(world, options.seed, maxGameSeconds, options.acceptRevival, i == 0));
        if (!reports.back().started) break;
        if (options.onReport) options.onReport(reports.back());
        if (!reports.back().stuckAt.empty()) break;
        if (options.afterEachBattle) options.afterEachBattle(i);
      }
    }
  }
  engine::ProcessState::reset();
  if (!fresh.empty()) std::filesystem::remove_all(fresh);
  return reports;
}

// Deliberate: the whole report or none; a failed write (a full disk) is an error, not a
// success with a cut file.
bool writeReport(const std::string& path, const std::vector<BattleReport>& reports) {
  nlohmann::json all = nlohmann::json::array();
  for (const BattleReport& r : reports) all.push_back(toJsonObject(r));
  std::string why;
  if (engine::writeWholeFile(path, all.dump(1) + "\n", &why)) return true;
  std::fprintf(stderr, "kettlerun: the report %s could not be written: %s\n", path.c_str(),
               why.c_str());
  return false;
}

int runAutoplay(const AutoplayOptions& given) {
  AutoplayOptions options = given;
  // Each battle's line as soon as it ends: a long run shows its progress.
  options.onReport = [](const BattleReport& r) {
    std::printf("%s\n", r.summaryLine().c_str());
    std::fflush(stdout);
  };
  std::string failed;
  std::vector<BattleReport> reports = playBattles(options, 900, &failed);
  if (!failed.empty()) {
    std::fprintf(stderr, "kettlerun: %s\n", failed.c_str());
    return 1;
  }
  if (!reports.empty() && !reports.back().started) {
    std::fprintf(stderr,
                 "kettlerun: the battle on map %d did not start: no hero of its squad could be "
                 "made\n",
                 reports.back().map);
    return 1;
  }
  if (!reports.empty() && !reports.back().stuckAt.empty()) {
    std::fprintf(stderr,
                 "kettlerun: after the battle on map %d the way back to the hub stopped at the "
                 "window %s\n",
                 reports.back().map, reports.back().stuckAt.c_str());
    if (!options.reportFile.empty()) writeReport(options.reportFile, reports);
    return 1;
  }
  if (!options.reportFile.empty() && !writeReport(options.reportFile, reports)) return 1;
  if (static_cast<int>(reports.size()) != options.battles) {
    std::fprintf(stderr, "kettlerun: the map could not be loaded for autoplay\n");
    return 1;
  }
  return 0;
}

}  // namespace app
