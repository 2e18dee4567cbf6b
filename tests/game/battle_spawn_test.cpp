// The enemy side of a battle: the spawn ring and the refresh window, the boss phase, the clears
// after a game over, and the target queries both sides rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "actors/CodeFragment.h"
#include "battle/BattleData.h"
#include "battle/MapManage.h"
#include "battle_fixture.h"
#include "engine/core/Log.h"
#include "frame/GameEvents.h"

namespace {

class SpawnTest : public BattleTest {
 protected:
  // Spawn rows 1..n at second 1 of a kill map (never won here), all drawing enemy 1, or the
  // boss ids of `bossMon`; refresh points 0.5, 10 and 30 units from the birth point.
  void rows(std::vector<DERefresh> spawn, const std::string& bossMon = "") {
    for (size_t i = 0; i < spawn.size(); ++i) {
      spawn[i].id = static_cast<int>(i) + 1;
      if (spawn[i].time == 0) spawn[i].time = 1;
      spawn[i].monGroup = 7;
    }
    std::vector<DEGroup> groups(1);
    groups[0].id = 7;
    groups[0].ordMon = "1";
    groups[0].bossMon = bossMon;
    const int n = static_cast<int>(spawn.size());
    DataManage::Manage()->cacheTable("DERefresh", spawn);
    DataManage::Manage()->cacheTable("DEGroup", groups);
    DMap map;
    map.id = 9001;
    map.type = 1;
    map.typePara = "999,1";
    map.initialRole = "1001";
    map.monsterList = "1," + std::to_string(n);
    map.mapSet = "0:0:1;0.5:0:0;10:0:0;30:0:0";
    MapManage::Manage()->init(map);
    MapManage::Manage()->getBirthPoint();
    BattleData::Manage()->analyzingMonsterInterval({1.0f, static_cast<float>(n)}, 0.0f, false);
  }
  std::vector<Enemy*> living() const {
    std::vector<Enemy*> out;
    for (const auto& e : EnemyManage::Manage()->enemies())
      if (e) out.push_back(e.get());
    return out;
  }
  static float ground(const engine::Vector3& a, const engine::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
  }
};

TEST_F(SpawnTest, RingAroundTheNodePointKeepsItsRadiusAndSpacing) {
  enemyRecord(1).size = 0.01f;  // small enough not to push each other off their places
  cache();
  struct Case {
    int count;
    engine::Vector3 point;
    float radius;  // 0.2 a head, up to 1.5
  };
  const Case cases[] = {{4, {12, 0, -30}, 0.8f}, {10, {-20, 0, 20}, 1.5f}};
  DERefresh four, ten;
  four.ordNum = 4;
  four.point = "12:-30";
  ten.ordNum = 10;
  ten.point = "-20:20";
  ten.time = 3;
  rows({four, ten});
  EnemyManage::Manage()->init();
  // The first at once, then one every 0.1 s.
  EXPECT_EQ(living().size(), 1u);
  engine().runFrames(4);
  EXPECT_EQ(living().size(), 2u);
  engine().runFrames(40 * 4);
  for (const Case& c : cases) {
    std::vector<Enemy*> ring;
    for (Enemy* e : living())
      if (ground(e->transform()->position(), c.point) < 5.0f) ring.push_back(e);
    EXPECT_GE(ring.size(), 2u) << c.count;
    EXPECT_LE(ring.size(), static_cast<size_t>(c.count));
    for (size_t i = 0; i < ring.size(); ++i) {
      const engine::Vector3 p = ring[i]->transform()->position();
      EXPECT_LE(ground(p, c.point), c.radius + 1e-3f) << c.count;
      EXPECT_NEAR(p.y, 0.2f, 1e-3f);
      for (size_t j = 0; j < i; ++j)
        EXPECT_GE(ground(p, ring[j]->transform()->position()), 0.2f - 1e-3f) << c.count;
    }
  }
}

TEST_F(SpawnTest, RowWithoutPointSpawnsOneToTwentyFiveUnitsFromTheSquad) {
  enemyRecord(1).size = 0.01f;
  cache();
  DERefresh row;
  row.ordNum = 1;
  std::vector<DERefresh> all(6, row);
  rows(all);
  EnemyManage::Manage()->init();
  engine().runFrames(40);
  // Of the refresh points 0.5, 10 and 30 units away only the one at 10 is in the window.
  ASSERT_EQ(living().size(), 6u);
  for (Enemy* e : living()) EXPECT_LT(ground(e->transform()->position(), {10, 0, 0}), 0.1f);
}

TEST_F(SpawnTest, BossPhaseLastsWhileABossIsComingOrAlive) {
  DEmeny& boss = enemyRecord(2, 100);
  boss.type = EnemyType::Boss;
  enemyRecord(1);
  cache();
  DERefresh row;
  row.bossNum = 2;
  rows({row}, "2");
  EnemyManage* enemies = EnemyManage::Manage();
  enemies->init();
  EXPECT_TRUE(GameConfig::IsBattleBoss());  // from the node's second, while the warning shows
  EXPECT_TRUE(living().empty());
  engine().runFrames(42);
  ASSERT_EQ(living().size(), 2u);
  EXPECT_EQ(enemies->livingBossNum, 2);
  living()[0]->takeDamage(1000);
  EXPECT_TRUE(GameConfig::IsBattleBoss());
  living()[0]->takeDamage(1000);
  EXPECT_FALSE(GameConfig::IsBattleBoss());
  EXPECT_EQ(enemies->livingBossNum, 0);
}

TEST_F(SpawnTest, BossThatNeverComesDoesNotHoldTheBossPhase) {
  DEmeny& boss = enemyRecord(2, 100);
  boss.type = EnemyType::Boss;
  cache();
  DERefresh row;
  row.bossNum = 1;
  rows({row}, "999");  // a boss id without a record
  EnemyManage* enemies = EnemyManage::Manage();
  enemies->init();
  EXPECT_TRUE(GameConfig::IsBattleBoss());
  engine().runFrames(44);
  EXPECT_FALSE(GameConfig::IsBattleBoss()) << "no record for the boss";
  EXPECT_EQ(enemies->livingBossNum, 0);
  // A real boss announced, then the timeline paused (a resurrection offer) before it came.
  TimeLineNode node;
  node.bossList = std::vector<int>{2};
  BattleData* battle = BattleData::Manage();
  battle->AddEnemyTimeLineNode(battle->battleTime() + 1, node);
  ASSERT_TRUE(engine().runUntil(45, [] { return GameConfig::IsBattleBoss(); }));
  enemies->pauseTimeLine(true);
  EXPECT_FALSE(GameConfig::IsBattleBoss()) << "a pause cut the warning off";
  enemies->pauseTimeLine(false);
  engine().runFrames(80);
  EXPECT_TRUE(living().empty());
  EXPECT_FALSE(GameConfig::IsBattleBoss());
}

TEST_F(SpawnTest, GameOverStopsTheEnemiesAndClearsThemAtOnceOrAfterTwoSeconds) {
  enemyRecord(1);
  cache();
  struct Case {
    bool won;
    int framesStill;  // frames they stand before the clear
  };
  for (const Case& c : {Case{true, 0}, Case{false, 78}}) {
    EnemyManage* enemies = EnemyManage::Manage();
    enemies->createEnemy(1, {3, 0, 0});
    enemies->createEnemy(1, {-3, 0, 0});
    GameEvents::OnGameOver.Invoke(c.won);
    for (Enemy* e : living()) EXPECT_FALSE(e->isCanSelected) << "won " << c.won;
    engine().runFrames(c.framesStill);
    EXPECT_EQ(living().size(), 2u) << "won " << c.won;
    engine().runFrames(4);
    EXPECT_TRUE(living().empty()) << "won " << c.won;
  }
}

TEST_F(SpawnTest, NearestEnemyBoundIsAnExclusiveSquaredDistanceOverSelectableUnits) {
  enemyRecord(1);
  cache();
  EnemyManage* enemies = EnemyManage::Manage();
  Enemy* nine = enemies->createEnemy(1, {9, 0, 0});
  Enemy* eleven = enemies->createEnemy(1, {0, 3, 11});  // height does not count
  Enemy* hidden = enemies->createEnemy(1, {1, 0, 0});
  hidden->isCanSelected = false;
  struct Case {
    float bound;
    Enemy* found;
  };
  for (const Case& c : {Case{100, nine}, Case{81, nullptr}, Case{122, nine}, Case{1, nullptr}})
    EXPECT_EQ(enemies->findNearestEnemy({0, 0, 0}, c.bound), c.found) << c.bound;
  nine->isCanSelected = false;
  EXPECT_EQ(enemies->findNearestEnemy({0, 0, 0}, 122), eleven);
  nine->isCanSelected = true;
  const std::vector<Enemy*> sorted = enemies->getAllEnemy_SortByDis({0, 0, 0});
  EXPECT_EQ(sorted, (std::vector<Enemy*>{nine, eleven, hidden}));
  // Every tag but "Role" asks the enemies, a misspelt one too.
  EXPECT_EQ(CodeFragment::getNearestTargetByTag("Enemy", {0, 0, 0}, 100), nine);
  EXPECT_EQ(CodeFragment::getNearestTargetByTag("enemy ", {0, 0, 0}, 100), nine);
  EXPECT_EQ(CodeFragment::getNearestTargetByTag("Role", {0, 0, 0}, 100), nullptr);
}

TEST_F(SpawnTest, RowBeforeTheClockStartsIsKeptAndNamed) {
  enemyRecord(1);
  cache();
  engine::Log::Capture log;
  DERefresh row;
  row.ordNum = 1;
  row.time = -3;
  rows({row});
  EXPECT_TRUE(log.contains("DERefresh 1 time -3"));
  EXPECT_NE(BattleData::Manage()->tryGetEnemyTimeLine(-3), nullptr);
}

}  // namespace
