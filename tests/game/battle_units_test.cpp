// The fighting units on their real templates: life and its bar, the attack cadence, stone,
// the hit flash, the hero's level in the shared record, the rides out of the vehicle, and what
// an enemy's death pays.
#include <gtest/gtest.h>

#include <vector>

#include "actors/ActorAction.h"
#include "actors/ColdWeapon.h"
#include "actors/FillImage.h"
#include "battle/BattleData.h"
#include "battle_fixture.h"
#include "engine/nav/NavMeshAgent.h"
#include "frame/GameEvents.h"

namespace {

bool barShown(Actor* a) {
  return a->lifeImage && a->lifeImage->transform()->parent()->gameObject()->activeSelf();
}

int64_t weaponPower(Actor* a) {
  auto* weapon = dynamic_cast<ColdWeapon*>(a->mainWeapon);
  return weapon ? weapon->attackPowe : -1;
}

class UnitTest : public BattleTest {};

TEST_F(UnitTest, LifeStaysWithinZeroAndMaxAndTheBarShowsOnlyInBetween) {
  enemyRecord(1, 100);
  cache();
  Enemy* e = spawnEnemy(1, {0, 0, 0});
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->lifeImage, nullptr);
  struct Case {
    int64_t set, stored;
    bool bar;
  };
  for (const Case& c : {Case{-5, 0, false}, Case{150, 100, false}, Case{40, 40, true},
                        Case{100, 100, false}, Case{0, 0, false}}) {
    e->life(c.set);
    EXPECT_EQ(e->life(), c.stored) << "set " << c.set;
    EXPECT_EQ(barShown(e), c.bar) << "set " << c.set;
  }
  e->life(40);
  EXPECT_FLOAT_EQ(e->lifeImage->fillAmount(), 0.4f);
}

TEST_F(UnitTest, LifeBarHidesTwoSecondsAfterTheLastChange) {
  enemyRecord(1, 100);
  cache();
  Enemy* e = spawnEnemy(1, {0, 0, 0});
  e->life(60);
  engine().runFrames(40);  // 1 s
  e->life(50);
  engine().runFrames(60);  // 2.5 s after the first change, 1.5 s after the second
  EXPECT_TRUE(barShown(e));
  engine().runFrames(24);  // 2.1 s after the second
  EXPECT_FALSE(barShown(e));
}

// Frames of a quarter second keep the clock's sums exact.
constexpr double kQuarter = 0.25;

TEST_F(UnitTest, AttackCadenceIsStrictAndARunningAttackOnlyTurnsTheUnit) {
  roleRecord(11);
  enemyRecord(1, 1000);
  cache();
  Role* hero = spawnRole(11, {0, 0, 0});
  Enemy* target = spawnEnemy(1, {3, 0, 0});
  engine().runFrames(5, kQuarter);  // 1.25 s: more than the interval since the start
  EXPECT_TRUE(hero->tryDoAttack());
  EXPECT_NEAR(hero->transform()->eulerAngles().y, 90.0f, 0.1f);
  hero->finishActionCallBack(ActorAction::Attack);
  engine().runFrames(4, kQuarter);  // exactly one interval later
  EXPECT_FALSE(hero->tryDoAttack());
  engine().runFrames(1, kQuarter);
  EXPECT_TRUE(hero->tryDoAttack());
  // Still attacking: it turns to the target that moved but does not attack again.
  target->transform()->setLocalPosition({0, 0, 3});
  EXPECT_FALSE(hero->tryDoAttack());
  EXPECT_NEAR(hero->transform()->eulerAngles().y, 0.0f, 0.1f);
}

TEST_F(UnitTest, AttackValueIsTheMultipliedAttackTruncated) {
  // 1.25 × 10 = 12.5 → 12 for an enemy; 1.25 × 30 = 37.5 → 37 for a level-3 hero.
  enemyRecord(1, 1000);
  roleRecord(11);
  cache();
  Enemy* e = spawnEnemy(1, {0, 0, 0});
  Role* hero = spawnRole(11, {2, 0, 0}, 3);
  RoleManage::Manage()->addReinforcements(11, 3);
  e->coefficientAttack(1.25f);
  hero->coefficientAttack(1.25f);
  ASSERT_TRUE(engine().runUntil(120, [&] { return e->isActtacking(); }));
  EXPECT_EQ(weaponPower(e), 12);
  engine().runFrames(40);
  ASSERT_TRUE(hero->tryDoAttack());
  EXPECT_EQ(weaponPower(hero), 37);
}

TEST_F(UnitTest, PetrifiedUnitKeepsItsActionAndLooksLikeStone) {
  enemyRecord(1);
  cache();
  Enemy* e = spawnEnemy(1, {0, 0, 0});
  ASSERT_TRUE(e->play(ActorAction::Stand));
  e->isStone(true);
  EXPECT_FALSE(e->play(ActorAction::Run));
  EXPECT_EQ(e->currentAID(), ActorAction::Stand);
  EXPECT_FLOAT_EQ(materialFloat(e, Actor::Mixture), 1.0f);
  e->isStone(false);
  EXPECT_TRUE(e->play(ActorAction::Run));
  EXPECT_EQ(e->currentAID(), ActorAction::Run);
  EXPECT_FLOAT_EQ(materialFloat(e, Actor::Mixture), 0.0f);
}

TEST_F(UnitTest, SecondHitDoesNotExtendTheFlash) {
  enemyRecord(1, 1000);
  cache();
  Enemy* e = spawnEnemy(1, {0, 0, 0});
  e->takeDamage(0);  // a hit of nothing still flashes
  EXPECT_FLOAT_EQ(materialFloat(e, Actor::AddColor), 1.0f);
  engine().runFrames(2);
  e->takeDamage(1);
  engine().runFrames(2);  // 0.1 s after the first hit
  EXPECT_FLOAT_EQ(materialFloat(e, Actor::AddColor), 0.0f);
  EXPECT_EQ(e->life(), 999);
}

TEST_F(UnitTest, HeroLevelIsWrittenIntoTheSharedRecord) {
  roleRecord(11);
  cache();
  Role* first = spawnRole(11, {0, 0, 0}, 1);
  EXPECT_EQ(first->life(), 100);
  Role* second = spawnRole(11, {2, 0, 0}, 5);
  DCharacter* record = DataManage::Manage()->getData<DCharacter>(11);
  EXPECT_EQ(record->life, 500);
  EXPECT_EQ(record->attack, 50);
  EXPECT_EQ(second->life(), 500);
  // The first keeps its life; its maximum reads the record.
  EXPECT_EQ(first->life(), 100);
  EXPECT_EQ(first->maxLife(), 500);
}

TEST_F(UnitTest, HeroOutOfTheVehicleIsUnhurtForThreeSeconds) {
  roleRecord(11);
  cache();
  Role* hero = spawnRole(11, {0, 0, 0}, 1);
  hero->outCarrier();
  engine().runFrames(116);  // 2.9 s
  hero->takeDamage(10);
  EXPECT_EQ(hero->life(), 100);
  engine().runFrames(8);  // 3.1 s
  hero->takeDamage(10);
  EXPECT_EQ(hero->life(), 90);
}

TEST_F(UnitTest, DeathPaysOnlyInsideABattleAndIsReportedEitherWay) {
  DEmeny& rec = enemyRecord(1, 10);
  rec.sore = 50;
  cache();
  struct Case {
    bool battle;
    int score;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 50}}) {
    GameConfig::IsBattle(c.battle);
    BattleData::Manage()->score(0);
    int died = 0;
    engine::Subscription sub = GameEvents::OnEnemyDie.subscribe([&](Enemy*) { ++died; });
    Enemy* e = spawnEnemy(1, {0, 0, 0});
    e->takeDamage(100);
    EXPECT_EQ(died, 1) << "in battle " << c.battle;
    EXPECT_EQ(BattleData::Manage()->score(), c.score) << "in battle " << c.battle;
    EXPECT_FALSE(e->isCanSelected);
  }
}

TEST_F(UnitTest, BossReportsItsShareOfLifeOnEveryHit) {
  DEmeny& rec = enemyRecord(1, 1000);
  rec.type = EnemyType::Boss;
  cache();
  Enemy* boss = spawnEnemy(1, {0, 0, 0});
  std::vector<float> shares;
  engine::Subscription sub =
      GameEvents::OnBossLifeChange.subscribe([&](float f) { shares.push_back(f); });
  boss->takeDamage(750);
  boss->takeDamage(0);
  EXPECT_EQ(shares, (std::vector<float>{0.25f, 0.25f}));
  EXPECT_FALSE(barShown(boss));  // a boss's life goes to the HUD, not over its head
}

TEST_F(UnitTest, AttackStopEndsWithTheAttackEvenWhileTheAgentIsOff) {
  enemyRecord(1, 100);
  roleRecord(11);
  cache();
  RoleManage::Manage()->addReinforcements(11, 1);
  Enemy* e = spawnEnemy(1, {0, 0, 0});
  ASSERT_TRUE(engine().runUntil(120, [&] { return e->isActtacking(); }));
  ASSERT_TRUE(e->agent()->isStopped());
  e->isStone(true);  // the agent is off while the attack clip ends
  e->finishActionCallBack(ActorAction::Attack);
  e->isStone(false);
  ASSERT_TRUE(e->agent()->enabled());
  EXPECT_FALSE(e->agent()->isStopped());
}

TEST_F(UnitTest, PooledEnemyComesBackWalkingAfterDyingMidAttack) {
  enemyRecord(1, 100);
  roleRecord(11);
  cache();
  RoleManage::Manage()->addReinforcements(11, 1);
  Enemy* e = spawnEnemy(1, {0, 0, 0});
  ASSERT_TRUE(engine().runUntil(120, [&] { return e->isActtacking(); }));
  ASSERT_NE(e->agent(), nullptr);
  ASSERT_TRUE(e->agent()->isStopped());
  e->takeDamage(1000);
  e->finishActionCallBack(ActorAction::Die);  // the death clip's end: back to the pool
  Enemy* again = spawnEnemy(1, {5, 0, 0});
  ASSERT_EQ(again, e);  // the same pooled object
  EXPECT_FALSE(again->agent()->isStopped());
}

}  // namespace
