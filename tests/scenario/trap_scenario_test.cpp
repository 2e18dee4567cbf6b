// Battles on fixture maps with traps placed from the map record: each trap kind acts on the
// squad in a real battle, run tick by tick to its end (nobody touches the stick).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ScenarioWorld.h"
#include "actors/Enemy.h"
#include "actors/Role.h"
#include "actors/Trap.h"
#include "actors/Weapon.h"
#include "battle/BattleData.h"
#include "battle/BattleFlow.h"
#include "battle/RoleManage.h"
#include "battle/TrapManage.h"
#include "compose/BattleWorld.h"
#include "compose/GameComponents.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/prefs/DataFolder.h"
#include "frame/GameEvents.h"

namespace {

struct TrapJournal {
  bool won = false;
  bool ended = false;
  int placed = 0;                                // traps on the map once the hub is shown
  std::vector<int> deaths;                       // enemy ids in death order
  std::vector<std::pair<double, double>> burns;  // first trap's weapon on, from battle start
  std::vector<int> timelineKeys;                 // spawn timeline at the end
  int64_t squadLifeLost = 0;
  int squadAtEnd = -1;
  bool logged(const char* fragment) const {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
  }
  std::vector<std::string> log;
};

struct TrapCase {
  const char* name;
  int mapId;
  bool won;
  std::function<void(const TrapJournal&)> check;
};

constexpr int64_t kMaxFrames = 40 * 120;

class TrapScenario : public ::testing::TestWithParam<TrapCase> {
 protected:
  void SetUp() override {
    scenario_.open(std::string("trap-") + GetParam().name);
    world_ = &scenario_.engine();
  }
  void TearDown() override { scenario_.close(); }

  TrapJournal play(int mapId) {
    TrapJournal j;
    engine::Log::Capture capture;
    EXPECT_TRUE(BattleWorld::startGame(*world_, mapId, 720, 1280));
    BattleFlow* flow = BattleFlow::Manage();
    flow->showHub();
    world_->runFrames(40);
    TrapManage* traps = TrapManage::Manage();
    j.placed = static_cast<int>(traps->trapList.size());
    engine::Ref<Trap> first = j.placed > 0 ? traps->trapList.front() : engine::Ref<Trap>{};
    int64_t squadLife = 0;
    for (const auto& r : RoleManage::Manage()->roles())
      if (r) squadLife += r->life();
    auto die = GameEvents::OnEnemyDie.subscribe(
        [&](Enemy* e) { j.deaths.push_back(e->getEnemyData() ? e->getEnemyData()->id : 0); });
    auto over = GameEvents::OnGameOver.subscribe([&](bool won) {
      if (j.ended) return;
      j.ended = true;
      j.won = won;
      j.squadAtEnd = RoleManage::Manage()->getControlRoleNum();
      int64_t left = 0;
      for (const auto& r : RoleManage::Manage()->roles())
        if (r) left += r->life();
      j.squadLifeLost = squadLife - left;
      for (const auto& [key, nodes] : BattleData::Manage()->enemyTimeLine)
        j.timelineKeys.push_back(key);
    });
    const double t0 = world_->timeDouble();
    flow->startBattle();
    bool burning = false;
    world_->runUntil(kMaxFrames, [&] {
      Trap* t = first.get();
      const bool on = t && t->mainWeapon && t->mainWeapon->attcakState();
      const double now = world_->timeDouble() - t0;
      if (on && !burning) j.burns.emplace_back(now, -1.0);
      if (!on && burning && !j.burns.empty()) j.burns.back().second = now;
      burning = on;
      return flow->gameOver();
    });
    EXPECT_TRUE(flow->gameOver()) << "the battle did not end";
    for (const auto& line : capture.lines()) j.log.push_back(line.text);
    return j;
  }

  ScenarioWorld scenario_;
  engine::Engine* world_ = nullptr;
};

TEST_P(TrapScenario, ActsOnTheSquad) {
  const TrapCase& c = GetParam();
  const TrapJournal j = play(c.mapId);
  ASSERT_TRUE(j.ended);
  EXPECT_EQ(j.won, c.won);
  if (c.check) c.check(j);
}

const TrapCase kTrapCases[] = {
    {"monster_zone_adds_its_rows_to_the_timeline_once", 9201, true,
     [](const TrapJournal& j) {
       // The map itself spawns nothing: the goal's enemy comes only from the zone's section,
       // two seconds after the squad stood in it (the clock reads -1 until the first second),
       // and only once.
       EXPECT_EQ(std::count(j.deaths.begin(), j.deaths.end(), 9003), 1);
       ASSERT_EQ(j.timelineKeys.size(), 1u);
       EXPECT_EQ(j.timelineKeys[0], 1);
     }},
    {"ground_fire_under_the_squad_burns_it_to_defeat", 9202, false,
     [](const TrapJournal& j) { EXPECT_EQ(j.squadAtEnd, 0); }},
    // Maps that end only with the squad: the fire ends them as lost.
    {"survivor_map_lost_when_the_squad_burns", 9211, false,
     [](const TrapJournal& j) { EXPECT_EQ(j.squadAtEnd, 0); }},
    {"endless_map_ends_when_the_squad_burns", 9212, false,
     [](const TrapJournal& j) { EXPECT_EQ(j.squadAtEnd, 0); }},
    {"rescue_map_ends_when_the_squad_burns", 9213, false,
     [](const TrapJournal& j) { EXPECT_EQ(j.squadAtEnd, 0); }},
    {"rolling_ball_hits_the_hero_who_set_it_off", 9203, true,
     [](const TrapJournal& j) {
       EXPECT_EQ(j.placed, 1);
       EXPECT_GE(j.squadLifeLost, 5);
     }},
    {"traps_with_a_missing_record_or_template_are_skipped", 9204, true,
     [](const TrapJournal& j) {
       EXPECT_TRUE(j.logged("DTrap")) << "missing trap record";
       EXPECT_TRUE(j.logged("99999"));
       EXPECT_TRUE(j.logged("Trap_42")) << "missing template";
       EXPECT_EQ(j.placed, 2);  // the entry's two cutter wheels
     }},
    {"fire_fighting_burns_in_cycles_after_its_cooling", 9205, true,
     [](const TrapJournal& j) {
       // Cooling 2 s, interval 3 s: the start at 2 s is shut in its own frame; then the jets
       // burn from about 4.9 s to 7.9 s.
       ASSERT_FALSE(j.burns.empty());
       EXPECT_NEAR(j.burns[0].first, 4.9, 0.1);
       EXPECT_NEAR(j.burns[0].second, 7.9, 0.1);
       EXPECT_EQ(j.squadLifeLost, 0);  // far from the squad
     }},
};

INSTANTIATE_TEST_SUITE_P(Traps, TrapScenario, ::testing::ValuesIn(kTrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
