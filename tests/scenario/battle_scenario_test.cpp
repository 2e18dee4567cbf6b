// Real battles on small fixture maps, run tick by tick until they end: the squad fights on its
// own (nobody touches the stick), the timeline spawns, units die and go back to their pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ScenarioWorld.h"
#include "actors/Enemy.h"
#include "actors/Role.h"
#include "battle/BattleData.h"
#include "battle/BattleFlow.h"
#include "battle/EnemyManage.h"
#include "battle/MapManage.h"
#include "battle/RoleManage.h"
#include "compose/BattleWorld.h"
#include "compose/GameComponents.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/prefs/DataFolder.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "profile/UserData.h"

namespace {

// What a battle showed while it ran.
struct Journal {
  std::vector<bool> gameOvers;  // every OnGameOver, in order
  // Kills of each enemy id at the moment of the first OnGameOver, and the id whose death
  // raised it (0 when it came from elsewhere).
  std::map<int, int> killsAtEnd;
  int endingKill = 0;
  std::vector<int> deaths;  // enemy ids in death order
  std::vector<bool> bossStates;
  int battleTimeAtEnd = -1;
  int squadAtEnd = -1;
};

struct Case {
  const char* name;
  int mapId;
  bool won;
  std::function<void(const Journal&)> check;
};

constexpr int64_t kMaxFrames = 40 * 240;  // four minutes of game at most

class BattleScenario : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    scenario_.open(GetParam().name);
    world_ = &scenario_.engine();
  }
  void TearDown() override { scenario_.close(); }

  // Loads the map, shows the hub, starts the battle and runs it to its end.
  Journal play(int mapId) {
    Journal j;
    EXPECT_TRUE(BattleWorld::startGame(*world_, mapId, 720, 1280));
    BattleFlow* flow = BattleFlow::Manage();
    flow->showHub();
    world_->runFrames(40);
    flow->startBattle();
    // The enemy manager hears a death first and may end the battle from inside it; the death
    // that reaches the journal right after the end is the one that ended it.
    bool endPending = false;
    auto die = GameEvents::OnEnemyDie.subscribe([&](Enemy* e) {
      if (!GameConfig::IsBattle() && j.gameOvers.empty()) return;
      j.deaths.push_back(e->getEnemyData()->id);
      if (endPending) j.endingKill = e->getEnemyData()->id;
      endPending = false;
    });
    auto over = GameEvents::OnGameOver.subscribe([&](bool won) {
      if (j.gameOvers.empty()) {
        BattleData* battle = BattleData::Manage();
        for (const auto& [id, n] : battle->killInfo) j.killsAtEnd[static_cast<int>(id)] = n;
        endPending = true;
        j.battleTimeAtEnd = battle->battleTime();
        j.squadAtEnd = RoleManage::Manage()->getControlRoleNum();
      }
      j.gameOvers.push_back(won);
    });
    auto boss =
        GameEvents::OnBattleBossState.subscribe([&](bool on) { j.bossStates.push_back(on); });
    world_->runUntil(kMaxFrames, [&] {
      endPending = false;
      return flow->gameOver();
    });
    EXPECT_TRUE(flow->gameOver()) << "the battle did not end";
    return j;
  }

  ScenarioWorld scenario_;
  engine::Engine* world_ = nullptr;
};

TEST_P(BattleScenario, EndsAsTheMapSays) {
  const Case& c = GetParam();
  const Journal j = play(c.mapId);
  ASSERT_FALSE(j.gameOvers.empty());
  EXPECT_EQ(j.gameOvers.front(), c.won);
  EXPECT_EQ(BattleFlow::Manage()->won(), c.won);
  if (c.check) c.check(j);
}

const Case kCases[] = {
    {"kill_map_won_on_the_kill_completing_its_last_pair", 9101, true,
     [](const Journal& j) {
       // 9002 comes after both 9001 died: its death completes the last pair and ends the battle.
       EXPECT_EQ(j.endingKill, 9002);
       EXPECT_EQ(j.killsAtEnd.at(9001), 2);
       EXPECT_EQ(j.killsAtEnd.at(9002), 1);
       // The other enemy only counts as a kill, not toward the goal.
       EXPECT_EQ(j.killsAtEnd.count(9003), 0u);
     }},
    {"reward_map_won_at_its_time_limit", 9102, true,
     [](const Journal& j) {
       EXPECT_EQ(j.battleTimeAtEnd, 9);
       EXPECT_GT(j.squadAtEnd, 0);
     }},
    {"squad_last_death_loses", 9103, false,
     [](const Journal& j) {
       EXPECT_EQ(j.squadAtEnd, 0);
       EXPECT_EQ(j.gameOvers.size(), 1u);
     }},
    {"squad_last_death_on_a_reward_map_counts_as_won", 9104, true,
     [](const Journal& j) {
       EXPECT_EQ(j.squadAtEnd, 0);
       EXPECT_LT(j.battleTimeAtEnd, 100);
     }},
    {"boss_sets_and_clears_the_boss_state", 9105, true,
     [](const Journal& j) {
       // Cleared by the hub's init, set when the boss node spawns, cleared by its death.
       ASSERT_GE(j.bossStates.size(), 2u);
       EXPECT_TRUE(j.bossStates[j.bossStates.size() - 2]);
       EXPECT_FALSE(j.bossStates.back());
       EXPECT_FALSE(GameConfig::IsBattleBoss());
       EXPECT_EQ(j.endingKill, 9005);
     }},
    {"map_without_birth_or_refresh_points_still_plays", 9107, true,
     [](const Journal& j) { EXPECT_EQ(j.battleTimeAtEnd, 9); }},
    // The goal names an enemy the timeline never brings: once the overtime after the last wave
    // has run out, the battle ends lost instead of running on.
    {"goal_that_nothing_left_can_meet_is_lost_after_the_overtime", 9108, false,
     [](const Journal& j) {
       EXPECT_EQ(j.battleTimeAtEnd, 10) << "the clock stands at the last wave";
       EXPECT_GT(j.squadAtEnd, 0) << "lost on time, not by the squad";
       EXPECT_EQ(j.gameOvers.size(), 1u);
       EXPECT_GE(engine::Time::time(), static_cast<float>(GameConfig::BattleOvertime));
     }},
};

INSTANTIATE_TEST_SUITE_P(Maps, BattleScenario, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows that name a missing group or enemy, and an enemy whose template is missing: each is
// logged with its table and id and skipped; the battle goes on to its end.
class BadSpawnRows : public BattleScenario {};

TEST_P(BadSpawnRows, AreLoggedAndSkipped) {
  engine::Log::Capture log;
  const Journal j = play(GetParam().mapId);
  ASSERT_FALSE(j.gameOvers.empty());
  EXPECT_TRUE(j.gameOvers.front());
  EXPECT_TRUE(log.contains("DEGroup 999")) << "missing group";
  EXPECT_TRUE(log.contains("DEmeny 9999") || log.contains("DEmeny  9999")) << "missing enemy";
  EXPECT_TRUE(log.contains("DEmeny 9006 model 3999: no enemy template")) << "missing template";
  // The good row spawned and was fought.
  EXPECT_EQ(std::count(j.deaths.begin(), j.deaths.end(), 9003), 1);
}

// The map's squad lists a hero family the profile does not own: no squad can be made, so the
// battle does not start; the hub stays, nothing spawns behind it and nothing is paid.
TEST(BattleWithoutASquad, DoesNotStartAndTheHubStaysEmpty) {
  ScenarioWorld scenario;
  scenario.open("battle_without_a_squad");
  engine::Engine& world = scenario.engine();
  ASSERT_TRUE(BattleWorld::startGame(world, 9109, 720, 1280));
  BattleFlow* flow = BattleFlow::Manage();
  flow->showHub();
  world.runFrames(40);
  ASSERT_EQ(RoleManage::Manage()->getControlRoleNum(), 0);
  const int goldBefore = UserData::Manage()->gold();
  engine::Log::Capture log;
  EXPECT_FALSE(flow->startBattle());
  EXPECT_TRUE(log.contains("does not start"));
  EXPECT_FALSE(GameConfig::IsBattle());
  EXPECT_TRUE(GameConfig::IsInHall());
  world.runFrames(40 * 30);
  EXPECT_FALSE(flow->gameOver());
  EXPECT_TRUE(EnemyManage::Manage()->enemies().empty()) << "no enemies pile up behind the hub";
  EXPECT_EQ(UserData::Manage()->gold(), goldBefore);
  scenario.close();
}

// Heroes walk by the stick with their agents off, and physics pushes them: wherever they are
// put or pushed, they stand on the navigation mesh again by the end of the frame.
TEST(UnitsOffTheMesh, ComeBackToTheNearestPointOfTheMesh) {
  ScenarioWorld scenario;
  scenario.open("units_off_the_mesh");
  engine::Engine& world = scenario.engine();
  ASSERT_TRUE(BattleWorld::startGame(world, 9101, 720, 1280));
  BattleFlow::Manage()->showHub();
  world.runFrames(40);
  const auto& nav = world.system<engine::NavSystem>();
  ASSERT_TRUE(nav.hasNavMesh());
  Role* hero = RoleManage::Manage()->roles().at(0).get();
  ASSERT_NE(hero, nullptr);
  auto offMesh = [&](const engine::Vector3& p) {
    const auto near = nav.nearestOnMesh(p);
    return !near || std::hypot(near->x - p.x, near->z - p.z) > 0.06f;
  };
  for (const engine::Vector3 at : {engine::Vector3(300, 0, 0), engine::Vector3(-40, 0, 45)}) {
    hero->transform()->setPosition(at);
    ASSERT_TRUE(offMesh(at));
    world.runFrames(1);
    const engine::Vector3 p = hero->transform()->position();
    EXPECT_FALSE(offMesh(p)) << p.x << ", " << p.z;
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, BadSpawnRows,
                         ::testing::Values(Case{"bad_rows", 9106, true, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
