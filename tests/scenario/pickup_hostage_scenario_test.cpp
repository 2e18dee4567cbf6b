// Reward boxes and hostages in real battles on fixture maps: the squad is steered through the
// stick's event toward what it should touch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ScenarioWorld.h"
#include "actors/Role.h"
#include "battle/BattleData.h"
#include "battle/BattleFlow.h"
#include "battle/Hostage.h"
#include "battle/HostageManage.h"
#include "battle/JoyStick.h"
#include "battle/PickUpManage.h"
#include "battle/PickUpObj.h"
#include "battle/RoleManage.h"
#include "engine/core/Log.h"
#include "engine/nav/NavSystem.h"
#include "frame/GameEvents.h"

namespace {

class PickUpHostageScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    scenario_.open(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { scenario_.close(); }

  // The stick pushed from the squad's centre toward `to`, along the mesh's path (heroes keep
  // to the mesh, so a straight line would stop at the first wall between).
  static void steerTo(const engine::Vector3& to) {
    const engine::Vector3 from = RoleManage::Manage()->getRoleCenterPoint();
    engine::Vector3 next = to;
    const auto& nav = engine::Engine::current().system<engine::NavSystem>();
    if (nav.hasNavMesh()) {
      const engine::NavMeshPath path = nav.navMesh().CalculatePath(from, to);
      for (const engine::Vector3& corner : path.corners)
        if (std::hypot(corner.x - from.x, corner.z - from.z) > 0.3f) {
          next = corner;
          break;
        }
    }
    const engine::Vector3 d = next - from;
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    if (len > 0.3f) JoyStick::OnMove.Invoke(engine::Vector3(d.x / len, d.z / len, 0.0f));
  }

  ScenarioWorld scenario_;
};

TEST_F(PickUpHostageScenario, BoxUnderTheSquadPaysItsPackageOnce) {
  int placed = 0, goldAtEnd = -1, gemAtEnd = -1, dropAtEnd = -1;
  auto over = GameEvents::OnGameOver.subscribe([&](bool) {
    BattleData* battle = BattleData::Manage();
    goldAtEnd = battle->gold();
    gemAtEnd = battle->gem();
    dropAtEnd = battle->getDrop().count(3002) ? battle->getDrop().at(3002) : 0;
  });
  ASSERT_TRUE(scenario_.playBattle(
      9206, [&] { placed = static_cast<int>(PickUpManage::Manage()->currentPickUps.size()); },
      nullptr));
  EXPECT_EQ(placed, 3);  // one entry of one position, one of two
  // Package 6202: gold 75 and gem 2; the far boxes are never touched. Two heroes on the box
  // pay it once.
  EXPECT_EQ(goldAtEnd, 75);
  EXPECT_EQ(gemAtEnd, 2);
  EXPECT_EQ(dropAtEnd, 2);
  EXPECT_TRUE(PickUpManage::Manage()->currentPickUps.empty()) << "boxes left after game over";
  // No hostage on a map of another type.
  EXPECT_FALSE(HostageManage::Manage()->currentHostage);
}

TEST_F(PickUpHostageScenario, RescuedHostagesFollowAndTheLastOneWins) {
  HostageManage* hostages = nullptr;
  int rescuedAtEnd = -1;
  float placedFromSquad = 1e9f, firstFromSquadAtEnd = -1.0f;
  engine::Ref<Hostage> lastSeen;
  auto over = GameEvents::OnGameOver.subscribe([&](bool) {
    rescuedAtEnd = BattleData::Manage()->hostagesRescued();
    if (hostages->controlHostages.empty() || !hostages->controlHostages[0]) return;
    const engine::Vector3 d = hostages->controlHostages[0]->transform()->position() -
                              RoleManage::Manage()->getRoleCenterPoint();
    firstFromSquadAtEnd = std::sqrt(d.x * d.x + d.z * d.z);
  });
  const bool ended = scenario_.playBattle(
      9207, [&] { hostages = HostageManage::Manage(); },
      [&] {
        Hostage* waiting = hostages->currentHostage.get();
        if (waiting && waiting != lastSeen.get()) {
          lastSeen = waiting;
          const engine::Vector3 d =
              waiting->transform()->position() - RoleManage::Manage()->getRoleCenterPoint();
          placedFromSquad = std::min(placedFromSquad, std::sqrt(d.x * d.x + d.z * d.z));
        }
        if (waiting) steerTo(waiting->transform()->position());
      });
  ASSERT_TRUE(ended);
  EXPECT_TRUE(BattleFlow::Manage()->won());
  EXPECT_EQ(rescuedAtEnd, 2);
  EXPECT_GT(placedFromSquad, 10.0f) << "a hostage was placed next to the squad";
  // The first one ran after the squad all the way to the second.
  EXPECT_GE(firstFromSquadAtEnd, 0.0f);
  EXPECT_LT(firstFromSquadAtEnd, 5.0f);
}

TEST_F(PickUpHostageScenario, HostagePointOffTheMeshIsLoggedAndSkipped) {
  engine::Log::Capture log;
  HostageManage* hostages = nullptr;
  const bool ended = scenario_.playBattle(
      9208, [&] { hostages = HostageManage::Manage(); },
      [&] {
        if (Hostage* waiting = hostages->currentHostage.get())
          steerTo(waiting->transform()->position());
      });
  ASSERT_TRUE(ended);
  EXPECT_TRUE(BattleFlow::Manage()->won());
  EXPECT_TRUE(log.contains("DMap 9208 mapSet: hostage point (0, -40)"));
}

}  // namespace
