// The battle's statistics and timeline: kill goals, the clock's rules, the timeline's keys.
#include <gtest/gtest.h>

#include <vector>

#include "battle/BattleData.h"
#include "battle/MapManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame_fixture.h"

namespace {

// Drives BattleData directly, with no units or frames. The handlers subscribed to OnGameOver
// append each result to `overs`, so a test sees both whether the battle ended and how often.
class BattleDataTest : public FrameTest {
 protected:
  // The score reaches the profile: a store of the test's own, never the player's.
  void SetUp() override {
    FrameTest::SetUp();
    engine::PlayerPrefs::UseStore(engine::PrefsStore::open(":memory:"));
  }
  // Starts a map with the given rules. The meaning of typePara depends on the type: type 1 takes
  // "enemy id,kills" pairs split by semicolons, and type 3 takes a time limit.
  void useMap(int type, const std::string& typePara) {
    DMap map;
    map.id = 9001;
    map.type = type;
    map.typePara = typePara;
    map.initialRole = "1001";
    map.monsterList = "1,2";
    map.mapSet = "0:0:1;5:5:0";
    MapManage::Manage()->init(map);
  }
  BattleData* data() { return BattleData::Manage(); }
  std::vector<bool> overs;
  engine::Subscription sub;
};

// All pairs must be complete, in whatever order the kills come. After 3 + 4 + 1 = 8 kills the 101
// goal is still one short, so only the ninth wins.
TEST_F(BattleDataTest, KillMapIsWonOnTheKillThatCompletesTheLastPair) {
  useMap(1, "101,5;102,3");
  sub = GameEvents::OnGameOver.subscribe([this](bool w) { overs.push_back(w); });
  GameConfig::IsBattle(true);
  for (int i = 0; i < 3; ++i) data()->addKillInfo(102);
  for (int i = 0; i < 4; ++i) data()->addKillInfo(101);
  data()->addKillInfo(777);  // not a goal: only counted
  EXPECT_TRUE(overs.empty());
  EXPECT_EQ(data()->killEnemyNUm(), 8);
  data()->addKillInfo(101);  // the fifth 101 completes both pairs
  EXPECT_EQ(overs, std::vector<bool>{true});
  // The kill of 777 raised the total but must not create a goal entry.
  EXPECT_EQ(data()->killInfo.count(777.0f), 0u);
}

// Five kills exceed the goal of two, yet nothing is won outside a battle. After clear, the first
// battle kill would already win if those five still counted.
TEST_F(BattleDataTest, KillsBehindTheHubNeverWinTheMap) {
  useMap(1, "101,2");
  sub = GameEvents::OnGameOver.subscribe([this](bool w) { overs.push_back(w); });
  GameConfig::IsBattle(false);
  for (int i = 0; i < 5; ++i) data()->addKillInfo(101);
  EXPECT_TRUE(overs.empty());
  // The battle starts from clean statistics and its own kills reach the goal.
  GameConfig::IsBattle(true);
  data()->clear();
  data()->addKillInfo(101);
  EXPECT_TRUE(overs.empty());
  data()->addKillInfo(101);
  EXPECT_EQ(overs, std::vector<bool>{true});
}

TEST_F(BattleDataTest, ClockWrapsBehindTheHubAndRewardMapEndsAtItsLimit) {
  useMap(3, "60");
  sub = GameEvents::OnGameOver.subscribe([this](bool w) { overs.push_back(w); });
  GameConfig::IsBattle(false);
  // Outside a battle the clock wraps, so 6 reads back as 1; in a battle the same value is kept.
  data()->battleTime(6);
  EXPECT_EQ(data()->battleTime(), 1);
  GameConfig::IsBattle(true);
  data()->battleTime(6);
  EXPECT_EQ(data()->battleTime(), 6);
  EXPECT_TRUE(overs.empty());
  // Reaching the limit exactly is enough, and on this map type running out of time is a victory.
  data()->battleTime(60);
  EXPECT_EQ(overs, std::vector<bool>{true});
}

// Both rows share time 2, so they must end up as two nodes under one key rather than one replacing
// the other. Group 7 lists only 501, which makes the drawn enemy predictable.
TEST_F(BattleDataTest, EndlessMapWithoutAnOwnedWeightedRoleKeepsTheRowsGroups) {
  std::vector<DERefresh> rows(2);
  for (int i = 0; i < 2; ++i) {
    rows[i].id = i + 1;
    rows[i].time = 2;
    rows[i].monGroup = 7;
    rows[i].coe = 1.0f;
    rows[i].ordNum = 1;
  }
  std::vector<DEGroup> groups(1);
  groups[0].id = 7;
  groups[0].ordMon = "501";
  DataManage::Manage()->cacheTable("DERefresh", rows);
  DataManage::Manage()->cacheTable("DEGroup", groups);
  useMap(11, "60");  // no role weights: nobody's power to average
  data()->intTimeLine();
  const std::vector<TimeLineNode>* nodes = data()->tryGetEnemyTimeLine(2);
  ASSERT_NE(nodes, nullptr);
  ASSERT_EQ(nodes->size(), 2u);
  for (const TimeLineNode& node : *nodes) EXPECT_EQ(node.enemyList, std::vector<int>{501});
}

// Row times are added to the current clock: at 40, rows with times 5 and 3 land on keys 45 and 43.
// The map's limit then rises to the latest key, 45.
TEST_F(BattleDataTest, TimelineKeysAndTheLimitTheyRaise) {
  DataManage* dm = DataManage::Manage();
  std::vector<DERefresh> rows(2);
  rows[0].id = 1;
  rows[0].time = 5;
  rows[0].monGroup = 7;
  rows[0].ordNum = 2;
  // The point is written as x:z, so it becomes (12, 0, -30).
  rows[0].point = "12:-30";
  rows[1].id = 2;
  rows[1].time = 3;
  rows[1].monGroup = 7;  // no enemies drawn: a node with nothing but its time
  std::vector<DEGroup> groups(1);
  groups[0].id = 7;
  groups[0].ordMon = "501,502";
  dm->cacheTable("DERefresh", rows);
  dm->cacheTable("DEGroup", groups);

  useMap(1, "501,1");
  GameConfig::IsBattle(true);
  data()->battleTime(40);
  data()->analyzingMonsterInterval({1, 2}, 0.0f, true);
  const auto* at45 = data()->tryGetEnemyTimeLine(45);
  ASSERT_NE(at45, nullptr);
  ASSERT_TRUE((*at45)[0].enemyList.has_value());
  EXPECT_EQ((*at45)[0].enemyList->size(), 2u);
  EXPECT_EQ((*at45)[0].enemyBornPoint, engine::Vector3(12, 0, -30));
  ASSERT_NE(data()->tryGetEnemyTimeLine(43), nullptr);
  // A row without an enemy count leaves the list unset, which is different from an empty list.
  EXPECT_FALSE((*data()->tryGetEnemyTimeLine(43))[0].enemyList.has_value());
  EXPECT_EQ(MapManage::Manage()->limiTime, 45);

  // On a reward map the timeline never moves the limit.
  useMap(3, "30");
  // Key 99 lies far beyond the limit of 30, which would rise to 99 under the rule of the map
  // above.
  data()->AddEnemyTimeLineNode(99, TimeLineNode{});
  EXPECT_EQ(MapManage::Manage()->limiTime, 30);
}

// Lowering an unknown role creates its entry at 0. The lost step is not remembered: two up and one
// down then give 1, not 0.
TEST_F(BattleDataTest, RoleSurvivalNeverGoesBelowZero) {
  data()->changeRoleSurvivalInfo(7, -1);
  EXPECT_EQ(data()->roleSurvivalInfo.at(7), 0);
  data()->changeRoleSurvivalInfo(7, 1);
  data()->changeRoleSurvivalInfo(7, 1);
  data()->changeRoleSurvivalInfo(7, -1);
  EXPECT_EQ(data()->roleSurvivalInfo.at(7), 1);
}

}  // namespace
