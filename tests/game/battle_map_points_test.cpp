/*
 * Checks how a map record's texts become the points and goals of a battle, and how points are then
 * drawn from them. Each test builds a record, hands it to the map manager's init, and reads back
 * the parsed lists or asks for birth and refresh points. The manager is shared and keeps state
 * between calls: init replaces the lists, a draw can take a point out of the refresh pool, and a
 * birth point draw is remembered as the fallback for an empty pool. The last test feeds the point
 * editor's text through the same parser.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/MapManage.h"
#include "battle/MapPointEditor.h"
#include "battle/RefreshPointStorage.h"
#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "frame_fixture.h"

namespace {

using engine::Vector3;

// Builds a record whose role and monster lists are well formed; rolePos and roleWeight stay unset,
// so tests that need them fill them in. How typePara is read depends on `type`.
DMap makeMap(int id, int type, std::string typePara, std::string mapSet) {
  DMap m;
  m.id = id;
  m.type = type;
  m.typePara = std::move(typePara);
  m.map = 1;
  m.initialRole = "1001,1002,1003";
  m.monsterList = "4001001,4001012";
  m.mapSet = std::move(mapSet);
  return m;
}

// Squared distance from the squad, as the spawners measure it.
float sqrFrom(const Vector3& centre, const Vector3& p) {
  return engine::sqrMagnitude(p - centre);
}

// Both bounds are squared and exclusive: 1 and 625 accept points more than 1 and less than 25
// units away.
SelectPoint enemyRule(const Vector3& centre) {
  return [centre](const Vector3& p) {
    const float d = sqrFrom(centre, p);
    return d > 1.0f && d < 625.0f;
  };
}

// 100 is squared too, so the point must be more than 10 units away, with no upper limit. The
// centre is captured by value, so the rule does not depend on the caller's vector.
SelectPoint hostageRule(const Vector3& centre) {
  return [centre](const Vector3& p) { return sqrFrom(centre, p) > 100.0f; };
}

using MapPointsTest = FrameTest;

TEST_F(MapPointsTest, ParsesEveryPointTextOfTheRecord) {
  MapManage* mm = MapManage::Manage();
  ASSERT_NE(mm, nullptr);
  EXPECT_EQ(mm->curMapDat(), nullptr);

  // Entries of mapSet read x:z:flag, and the height is always 0: "3:4:1" becomes (3, 0, 4).
  DMap kill = makeMap(4001, 1, "5101,18;5102,3", "3:4:1;10:0:0;0:10:2");
  kill.rolePos = "-14:0;-25.5:22";
  kill.roleWeight = "1001,10;1002,8";
  mm->init(kill);

  ASSERT_NE(mm->curMapDat(), nullptr);
  EXPECT_EQ(mm->curMapDat()->id, 4001);
  EXPECT_EQ(mm->killInfo, (std::vector<engine::Vector2>{{5101, 18}, {5102, 3}}));
  EXPECT_EQ(mm->initialRoleList(), (std::vector<int>{1001, 1002, 1003}));
  EXPECT_EQ(mm->SurvivorsPoint(), (std::vector<Vector3>{{-14, 0, 0}, {-25.5f, 0, 22}}));
  ASSERT_EQ(mm->roleWeightList().size(), 2u);
  EXPECT_EQ(mm->roleWeightList()[1].id, 1002);
  EXPECT_EQ(mm->roleWeightList()[1].weight, 8);
  EXPECT_EQ(mm->enemyRefreshRect(), engine::Vector2(4001001, 4001012));
  // Only the exact flag "1" marks a birth point; every other flag is a refresh point.
  EXPECT_EQ(mm->birthPoint, (std::vector<Vector3>{{3, 0, 4}}));
  EXPECT_EQ(mm->refreshPoint.originalPoint(), (std::vector<Vector3>{{10, 0, 0}, {0, 0, 10}}));
  // The working pool starts equal to the parsed list; later draws and returns change the pool.
  EXPECT_EQ(mm->refreshPoint.refreshPoint(), mm->refreshPoint.originalPoint());

  // Re-entering another map replaces every list; empty survivor texts leave them empty.
  mm->init(makeMap(4002, 3, "60", "1:1:01;2:2:1.0;5:6:1"));
  EXPECT_TRUE(mm->killInfo.empty());
  EXPECT_TRUE(mm->SurvivorsPoint().empty());
  EXPECT_TRUE(mm->roleWeightList().empty());
  EXPECT_EQ(mm->limiTime, 60);
  // "01" and "1.0" equal one as numbers, yet the flag is compared as text, so those two entries
  // land among the refresh points.
  EXPECT_EQ(mm->birthPoint, (std::vector<Vector3>{{5, 0, 6}}));
  EXPECT_EQ(mm->refreshPoint.originalPoint(), (std::vector<Vector3>{{1, 0, 1}, {2, 0, 2}}));
}

TEST_F(MapPointsTest, GoalsByMapType) {
  MapManage* mm = MapManage::Manage();
  struct Case {
    int type;
    std::string typePara;
    int limiTime;
    int rescueNumber;
    bool logs;
  };
  // limiTime starts at 0 and is only set by the time-limit maps.
  const std::vector<Case> cases = {
      {3, "90", 90, 0, false},       {12, "900", 900, 0, false}, {3, "ninety", 900, 0, true},
      {2, "4", 900, 4, false},       {2, "", 900, 1, true},      {2, "0", 900, 1, true},
      {2, "-3", 900, 1, true},       {2, "two", 900, 1, true},   {11, "", 900, 0, false},
      {1, "5101,18", 900, 0, false},
  };
  // The cases share one manager, so their order matters: the 900 set by type 12 is still expected
  // in the rows after it. A rescue count that is missing, unreadable or below 1 becomes 1 and is
  // logged, while type 11 takes an empty text silently and expects 0.
  for (const Case& c : cases) {
    engine::Log::Capture capture;
    mm->init(makeMap(4100 + c.type, c.type, c.typePara, "0:0:1;9:9:0"));
    EXPECT_EQ(mm->limiTime, c.limiTime) << c.type << " '" << c.typePara << "'";
    EXPECT_EQ(mm->rescueNumber, c.rescueNumber) << c.type << " '" << c.typePara << "'";
    EXPECT_EQ(capture.contains("typePara"), c.logs) << c.type << " '" << c.typePara << "'";
  }
}

TEST_F(MapPointsTest, MalformedTextsAreLoggedAndSkipped) {
  MapManage* mm = MapManage::Manage();
  // One good kill entry survives, 5103,2. In mapSet "3:4" lacks a flag, "a" is no number and
  // "7:8:" has an empty flag, which leaves 9:9:1 as birth point and 5:5:0 as refresh point.
  DMap bad = makeMap(4003, 1, "5101;5102,x,3;5103,2", "3:4;a:1:0;7:8:;9:9:1;;5:5:0;");
  bad.initialRole = "";
  // A position needs exactly two parts, so "1:2:3" is dropped and "4:5" becomes (4, 0, 5).
  bad.rolePos = "1:2:3;4:5";
  bad.roleWeight = "1001;1002,8";
  bad.monsterList = "4001001";
  engine::Log::Capture capture;
  mm->init(bad);
  EXPECT_EQ(mm->killInfo, (std::vector<engine::Vector2>{{5103, 2}}));
  EXPECT_TRUE(mm->initialRoleList().empty());
  EXPECT_EQ(mm->SurvivorsPoint(), (std::vector<Vector3>{{4, 0, 5}}));
  ASSERT_EQ(mm->roleWeightList().size(), 1u);
  // A single number is no range, so both ends stay 0.
  EXPECT_EQ(mm->enemyRefreshRect(), engine::Vector2(0, 0));
  EXPECT_EQ(mm->birthPoint, (std::vector<Vector3>{{9, 0, 9}}));
  EXPECT_EQ(mm->refreshPoint.originalPoint(), (std::vector<Vector3>{{5, 0, 5}}));
  for (const char* field :
       {"typePara", "initialRole", "rolePos", "roleWeight", "monsterList", "mapSet"})
    EXPECT_TRUE(capture.contains(field)) << field;
  // The log names the record's id as well as the field, so a bad row can be found in the table.
  EXPECT_TRUE(capture.contains("4003"));
}

TEST_F(MapPointsTest, EnemyRuleTakesEachMatchWithEqualChance) {
  MapManage* mm = MapManage::Manage();
  const Vector3 squad(2, 0, 3);
  // Distances 5, 12 and 40 from the squad.
  mm->init(makeMap(4001, 1, "", "2:8:0;14:3:0;2:43:0;0:0:1"));
  std::map<std::pair<float, float>, int> taken;
  const int draws = 4000;
  for (int i = 0; i < draws; ++i) {
    const Vector3 p = mm->getRefreshPoint(enemyRule(squad), false);
    ++taken[{p.x, p.z}];
  }
  // Size and count are checked before the operator[] lookups below, which would insert missing
  // keys. The squared distances are 25, 144 and 1600, so two points pass.
  EXPECT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken.count(std::make_pair(2.0f, 43.0f)), 0u) << "40 away: never";
  // Expects 2000 draws each, give or take 200, over six standard deviations of a fair split.
  EXPECT_NEAR(taken[std::make_pair(2.0f, 8.0f)], draws / 2, draws / 20);
  EXPECT_NEAR(taken[std::make_pair(14.0f, 3.0f)], draws / 2, draws / 20);
  EXPECT_EQ(mm->refreshPoint.refreshPoint().size(), 3u) << "no removal";

  // A seed replays the same choices.
  auto sequence = [&] {
    // Reseeding restarts the random sequence, and drawing without removal leaves the pool
    // unchanged, so both runs choose from the same points.
    engine::Random::InitState(99);
    std::vector<float> xs;
    for (int i = 0; i < 20; ++i) xs.push_back(mm->getRefreshPoint(enemyRule(squad), false).x);
    return xs;
  };
  EXPECT_EQ(sequence(), sequence());
}

TEST_F(MapPointsTest, OneMatchOrNoMatch) {
  MapManage* mm = MapManage::Manage();
  const Vector3 squad(0, 0, 0);
  // Squared distances are 0.25, 1600 and 144; just the last lies between 1 and 625.
  mm->init(makeMap(4001, 1, "", "0.5:0:0;40:0:0;0:12:0"));
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(mm->getRefreshPoint(enemyRule(squad), false), Vector3(0, 0, 12));
  // Nothing suits: the first pool point, though it is right beside the squad.
  const SelectPoint nothing = [](const Vector3&) { return false; };
  for (int i = 0; i < 10; ++i) EXPECT_EQ(mm->getRefreshPoint(nothing, false), Vector3(0.5f, 0, 0));
}

TEST_F(MapPointsTest, HostagePointIsTakenOutUntilGivenBackAndResetDropsGivenBackPoints) {
  MapManage* mm = MapManage::Manage();
  const Vector3 squad(0, 0, 0);
  mm->init(makeMap(4003, 2, "3", "5:0:0;0:12:0;20:0:0;0:0:1"));
  // Held as a copy, for comparison after the pool has been changed and reset.
  const std::vector<Vector3> parsed = mm->refreshPoint.originalPoint();

  const Vector3 hostage = mm->getRefreshPoint(hostageRule(squad), true);
  // The point 5 units away has a squared distance of 25 and fails the rule; 144 and 400 pass, and
  // either may be drawn.
  EXPECT_TRUE(hostage == Vector3(0, 0, 12) || hostage == Vector3(20, 0, 0));
  EXPECT_EQ(mm->refreshPoint.refreshPoint().size(), 2u);
  // All three points satisfy the enemy rule, so the hostage's point would almost surely turn up in
  // 200 draws if it were still in the pool.
  for (int i = 0; i < 200; ++i) EXPECT_NE(mm->getRefreshPoint(enemyRule(squad), false), hostage);

  // Rescued: the hostage's place goes back to the pool, at its end.
  mm->alsoRefreshPoint(hostage);
  EXPECT_EQ(mm->refreshPoint.refreshPoint().back(), hostage);
  bool seen = false;
  for (int i = 0; i < 200 && !seen; ++i)
    seen = mm->getRefreshPoint(enemyRule(squad), false) == hostage;
  EXPECT_TRUE(seen);

  // Reset: exactly the parsed points again, whatever was taken out or given back.
  mm->getRefreshPoint(hostageRule(squad), true);
  mm->alsoRefreshPoint(Vector3(7, 0, 7));
  mm->alsoRefreshPoint(Vector3(8, 0, 8));
  mm->resetRefreshPoint();
  // Vector equality compares order too, so the reset restores the sequence of the text as well as
  // its points.
  EXPECT_EQ(mm->refreshPoint.refreshPoint(), parsed);
}

TEST_F(MapPointsTest, EmptyPoolFallsBackToTheBirthPoint) {
  MapManage* mm = MapManage::Manage();
  mm->init(makeMap(4001, 1, "", "3:4:1"));
  // This draw must come first: it stores the birth point that the empty pool falls back to.
  EXPECT_EQ(mm->getBirthPoint(), Vector3(3, 0, 4));
  engine::Log::Capture capture;
  EXPECT_EQ(mm->getRefreshPoint(enemyRule(Vector3(0)), false), Vector3(3, 0, 4));
  EXPECT_TRUE(capture.contains("no refresh point"));

  // Every point taken out empties the pool the same way.
  mm->init(makeMap(4002, 1, "", "3:4:1;9:9:0"));
  // A null rule is accepted, and `true` removes the pool's one point, leaving the next call to the
  // fallback.
  EXPECT_EQ(mm->getRefreshPoint(nullptr, true), Vector3(9, 0, 9));
  EXPECT_EQ(mm->getRefreshPoint(nullptr, true), mm->RoleBirthPoint);

  RefreshPointStorage bare;
  // A storage that was never filled, with no map behind it, still answers, with the zero vector.
  EXPECT_EQ(bare.getRefreshPoint(nullptr, true), Vector3(0));
}

TEST_F(MapPointsTest, BirthPointIsDrawnAmongTheBirthPoints) {
  MapManage* mm = MapManage::Manage();
  EXPECT_EQ(mm->RoleBirthPoint, Vector3(0));
  mm->init(makeMap(4001, 1, "", "1:0:1;2:0:1;3:0:1;50:50:0"));
  std::map<float, int> drawn;
  for (int i = 0; i < 300; ++i) {
    const Vector3 p = mm->getBirthPoint();
    EXPECT_EQ(mm->RoleBirthPoint, p);
    ++drawn[p.x];
  }
  EXPECT_EQ(drawn.size(), 3u);
  // Three equally likely points average 100 draws each; the floor of 60 leaves room for chance.
  for (const auto& [x, n] : drawn) EXPECT_GT(n, 60) << x;

  engine::Log::Capture capture;
  mm->init(makeMap(4002, 1, "", "50:50:0"));
  // Without birth points the result is zero, not the point drawn from the previous map.
  EXPECT_EQ(mm->getBirthPoint(), Vector3(0));
  EXPECT_TRUE(capture.contains("no birth point"));
}

TEST_F(MapPointsTest, EditorPrintsAndReadsThePointText) {
  auto* editor = engine::GameObject::Create("Editor")->AddComponent<MapPointEditor>();
  editor->nodes = {{1.26f, -3.04f, 1.9f}, {10, 0, 0}, {-0.5f, 7, 2}};
  const std::string text = editor->outputPath();
  // x and y are rounded to one decimal, but z loses its fraction: 1.9 prints as 1, not 2.
  EXPECT_EQ(text, "1.3:-3.0:1;10.0:0.0:0;-0.5:7.0:2");

  // Used as a mapSet, the first node is a birth point and the others refresh points.
  MapManage* mm = MapManage::Manage();
  mm->init(makeMap(4001, 1, "", text));
  // The text's second number is the node's y, which the map reads as z, and the node's z serves as
  // the flag.
  EXPECT_EQ(mm->birthPoint, (std::vector<Vector3>{{1.3f, 0, -3.0f}}));
  EXPECT_EQ(mm->refreshPoint.originalPoint().size(), 2u);

  editor->needParsingString = text;
  editor->nodes.clear();
  editor->parsingPath();
  EXPECT_EQ(editor->nodeCount, 3);
  // The round trip returns the printed values, so 1.26 comes back as 1.3 and 1.9 as 1.
  EXPECT_EQ(editor->nodes, (std::vector<Vector3>{{1.3f, -3, 1}, {10, 0, 0}, {-0.5f, 7, 2}}));

  // Nothing to read keeps the nodes; a bad entry is left out.
  editor->needParsingString = "";
  editor->parsingPath();
  EXPECT_EQ(editor->nodeCount, 3);
  engine::Log::Capture capture;
  editor->needParsingString = "1:2:3;oops;4:5";
  editor->parsingPath();
  // "4:5" is left out as well, since a node needs three parts; the nodes read earlier are
  // replaced, not extended.
  EXPECT_EQ(editor->nodes, (std::vector<Vector3>{{1, 2, 3}}));
  EXPECT_EQ(editor->nodeCount, 1);
  EXPECT_TRUE(capture.contains("oops"));
}

}  // namespace
