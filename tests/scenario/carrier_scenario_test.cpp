// The map's vehicle in a real battle: the squad walks to it, boards, drives it, and gets out
// when it wears out; the heroes come back on foot, invulnerable for a while.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ScenarioWorld.h"
#include "actors/Carrier.h"
#include "actors/Role.h"
#include "battle/BattleFlow.h"
#include "battle/JoyStick.h"
#include "battle/RoleManage.h"
#include "engine/core/GameObject.h"
#include "frame/GameConfig.h"
#include "frame/ObjectPool.h"

namespace {

TEST(CarrierScenario, SquadBoardsDrivesAndLeavesTheWornOutVehicle) {
  ScenarioWorld scenario;
  scenario.open("carrier");
  RoleManage* roles = nullptr;
  engine::Ref<Carrier> carrier;
  std::vector<int> states;
  int64_t maxDurability = 0, perSecond = 0;
  bool hiddenWhileDriven = true, queriesGiveTheVehicle = true, invulnerableOut = false;
  engine::Vector3 boardedAt(0.0f), leftAt(0.0f);
  const bool ended = scenario.playBattle(
      9209,
      [&] {
        roles = RoleManage::Manage();
        carrier = roles->carrier();
        ASSERT_TRUE(carrier);
        states.push_back(carrier->TypeCarrier());
        maxDurability = carrier->maxLife();
        perSecond = carrier->durabilityPerSecond();
      },
      [&] {
        Carrier* c = carrier.get();
        if (!c) return;
        const int state = c->TypeCarrier();
        if (states.empty() || states.back() != state) {
          states.push_back(state);
          if (state == CarrierType::carrierMove) boardedAt = c->transform()->position();
          if (state == CarrierType::carrierPlace && states.size() > 2) {
            leftAt = c->transform()->position();
            Role* r = roles->roles().empty() ? nullptr : roles->roles()[0].get();
            invulnerableOut = r && r->gameObject()->activeSelf() && r->isFromHarm();
          }
        }
        if (state == CarrierType::carrierWait) {
          // Walk the squad onto the vehicle.
          const engine::Vector3 d = c->transform()->position() - roles->getRoleCenterPoint();
          const float len = std::sqrt(d.x * d.x + d.z * d.z);
          JoyStick::OnMove.Invoke(engine::Vector3(d.x / len, d.z / len, 0.0f));
        } else if (state == CarrierType::carrierMove) {
          for (const auto& r : roles->roles())
            if (r && r->gameObject()->activeSelf()) hiddenWhileDriven = false;
          if (roles->getCenterRole() != c || roles->getgetRandomRole() != c)
            queriesGiveTheVehicle = false;
          JoyStick::OnMove.Invoke(engine::Vector3(1.0f, 0.0f, 0.0f));  // drive east
        }
      });
  ASSERT_TRUE(ended);
  EXPECT_TRUE(BattleFlow::Manage()->won());
  // durCoe 1 x durable 2000 of level 1; durRed 5 takes 400 a second.
  EXPECT_EQ(maxDurability, 2000);
  EXPECT_EQ(perSecond, 400);
  const std::vector<int> expected{CarrierType::carrierPlace, CarrierType::carrierWait,
                                  CarrierType::carrierInTo, CarrierType::carrierMove,
                                  CarrierType::carrierPlace};
  EXPECT_EQ(states, expected);
  EXPECT_TRUE(hiddenWhileDriven);
  EXPECT_TRUE(queriesGiveTheVehicle);
  EXPECT_TRUE(invulnerableOut) << "heroes out of the wreck are shielded for three seconds";
  EXPECT_GT(leftAt.x - boardedAt.x, 10.0f) << "the vehicle was not driven";
  scenario.close();
}

// The wreck hides itself after its explosion and goes back to its pool when the squad clears
// the map: the next battle parks that same vehicle, and the pool never grows from battle to
// battle.
TEST(CarrierScenario, TheWreckGoesBackToItsPoolForTheNextBattle) {
  ScenarioWorld scenario;
  scenario.open("carrier-pool");
  RoleManage* roles = nullptr;
  const Carrier* first = nullptr;
  std::string key;
  bool wrecked = false;
  const bool ended = scenario.playBattle(
      9209,
      [&] {
        roles = RoleManage::Manage();
        first = roles->carrier();
        ASSERT_NE(first, nullptr);
        key = first->type;
      },
      [&] {
        Carrier* c = roles->carrier();
        if (!c) return;
        if (c->TypeCarrier() == CarrierType::carrierWait) {
          const engine::Vector3 d = c->transform()->position() - roles->getRoleCenterPoint();
          const float len = std::sqrt(d.x * d.x + d.z * d.z);
          JoyStick::OnMove.Invoke(engine::Vector3(d.x / len, d.z / len, 0.0f));
        } else if (c->TypeCarrier() == CarrierType::carrierMove) {
          JoyStick::OnMove.Invoke(engine::Vector3(1.0f, 0.0f, 0.0f));
        }
        wrecked = wrecked || c->isTrueDeath;
      });
  ASSERT_TRUE(ended);
  ASSERT_TRUE(wrecked) << "the vehicle did not wear out";
  scenario.engine().runFrames(40 * 3);  // the squad clears the map 2 s after the end
  ObjectPool* pool = ObjectPool::Manage();
  EXPECT_EQ(pool->getPoolNum(key), 1) << "the wreck is idle in its pool";
  EXPECT_EQ(pool->getPoolSize(key), 1);

  BattleFlow::Manage()->showHub();
  EXPECT_EQ(roles->carrier(), first) << "the next battle parks the same vehicle";
  EXPECT_EQ(roles->carrier()->TypeCarrier(), CarrierType::carrierPlace);
  EXPECT_TRUE(roles->carrier()->gameObject()->activeInHierarchy());
  EXPECT_EQ(pool->getPoolSize(key), 1);
  scenario.close();
}

}  // namespace
