// The squad on the joystick: the formation's pull toward the centre and its threshold, the
// slow motion while the stick is released, and survivors appearing one at a time.
#include <gtest/gtest.h>

#include <vector>

#include "battle/BattleData.h"
#include "battle/MapManage.h"
#include "battle_fixture.h"
#include "engine/core/Random.h"
#include "frame/GameEvents.h"
#include "profile/UserData.h"

namespace {

class SquadTest : public BattleTest {
 protected:
  // A squad of `size` heroes of the profile's first type on a map of survivor code `refTyp`.
  void squad(int size, int refTyp = 3) {
    squadMap(size, refTyp);
    RoleManage::Manage()->createInitRole(true);
  }
  // The same map, the squad not made yet.
  void squadMap(int size, int refTyp = 3) {
    roleRecord(1001);
    cache();
    ASSERT_GT(UserData::Manage()->getRoleIdByType(1001), 0);
    DMap map;
    map.id = 9001;
    map.type = 1;
    map.typePara = "999,1";
    map.roleRefTyp = refTyp;
    map.rolePos = "5:0;10:0;15:0";
    map.roleWeight = "1001,1";
    std::string initial = "1001";
    for (int i = 1; i < size; ++i) initial += ",1001";
    map.initialRole = initial;
    map.mapSet = "0:0:1";
    MapManage::Manage()->init(map);
    BattleData::Manage()->intTimeLine();
  }
  std::vector<Role*> heroes() const {
    std::vector<Role*> out;
    for (const auto& r : RoleManage::Manage()->roles())
      if (r) out.push_back(r.get());
    return out;
  }
};

// Seed 20347 draws the second hero's place onto the first every time, so the scatter gives up
// on it: that hero stands on the birth point instead of a place the scatter never made.
TEST_F(SquadTest, AHeroTheScatterFindsNoPlaceForStandsOnTheBirthPoint) {
  squadMap(2);
  MapManage::Manage()->birthPoint = {{3, 0, 4}};
  engine::Random::global().reseed(20347);
  RoleManage::Manage()->createInitRole(true);
  const std::vector<Role*> all = heroes();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->transform()->localPosition(), engine::Vector3(3, 0, 4));
  EXPECT_EQ(all[1]->transform()->localPosition(), engine::Vector3(3, 0, 4));
}

TEST_F(SquadTest, FollowersArePulledTowardTheCentreBeyondTheThreshold) {
  squad(5);
  std::vector<Role*> all = heroes();
  ASSERT_EQ(all.size(), 5u);
  Role* centre = all[0];
  ASSERT_TRUE(centre->isCenterRole);
  // With five heroes the threshold is 0.9 (squared): 2 units behind pulls, 0.5 does not.
  struct Case {
    engine::Vector3 at, direction;
  };
  const Case cases[] = {{{0, 0, -2}, {0, 0, 1.35f}},
                        {{0, 0, -0.5f}, {0, 0, 1}},
                        {{2, 0, 0}, {-0.35f, 0, 1}},
                        {{0.6f, 0, 0.6f}, {0, 0, 1}}};
  centre->transform()->setLocalPosition({0, 0, 0});
  for (size_t i = 0; i < 4; ++i) all[i + 1]->transform()->setLocalPosition(cases[i].at);
  engine().runFrames(1);
  std::vector<engine::Vector3> before;
  for (Role* r : all) before.push_back(r->transform()->localPosition());
  RoleManage::Manage()->onMove({0, 1, 0});  // stick straight up
  const engine::Vector3 step = centre->transform()->localPosition() - before[0];
  ASSERT_GT(step.z, 0.0f);
  for (size_t i = 0; i < 4; ++i) {
    const engine::Vector3 moved = all[i + 1]->transform()->localPosition() - before[i + 1];
    // The centre has taken its step first, which tilts a side pull by a hair.
    EXPECT_NEAR(moved.x / step.z, cases[i].direction.x, 0.02f) << i;
    EXPECT_NEAR(moved.z / step.z, cases[i].direction.z, 0.02f) << i;
  }
}

TEST_F(SquadTest, ReleasedStickSlowsTheGameAndATouchRestoresIt) {
  squad(2);
  std::vector<bool> slow;
  engine::Subscription sub = GameEvents::OnSlowRun.subscribe([&](bool s) { slow.push_back(s); });
  RoleManage::Manage()->onMove({0, 0, 0});
  RoleManage::Manage()->onMove({0.5f, 0.5f, 0});
  EXPECT_EQ(slow, (std::vector<bool>{true, false}));
}

TEST_F(SquadTest, SurvivorsAppearOneAtATimeAndNotForAFullSquad) {
  squad(1, 2);
  RoleManage* roles = RoleManage::Manage();
  auto waiting = [&] { return roles->survivors().size(); };
  engine().runFrames(36);  // 0.9 s into the game
  EXPECT_EQ(waiting(), 0u);
  engine().runFrames(5);
  ASSERT_EQ(waiting(), 1u);
  engine().runFrames(80);
  EXPECT_EQ(waiting(), 1u) << "one at a time";
  GameEvents::OnSurvivorRescued.Invoke(roles->survivors()[0].get());
  EXPECT_EQ(heroes().size(), 2u);
  engine().runFrames(36);
  EXPECT_EQ(waiting(), 0u) << "not within a second of the rescue";
  engine().runFrames(6);
  ASSERT_EQ(waiting(), 1u);
  GameEvents::OnSurvivorRescued.Invoke(roles->survivors()[0].get());
  for (int i = 0; i < 12; ++i) roles->addReinforcements(1001, 1);
  ASSERT_EQ(heroes().size(), 15u);
  engine().runFrames(80);
  EXPECT_EQ(waiting(), 0u) << "the squad is full";
}

}  // namespace
