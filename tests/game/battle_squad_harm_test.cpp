// What took the squad's life, booked by the battle's stats: by what dealt it, by enemy model
// and by ten seconds of the battle clock, on the real unit templates.
#include <gtest/gtest.h>

#include "actors/ColdWeapon.h"
#include "battle/BattleData.h"
#include "battle/SquadHarm.h"
#include "battle_fixture.h"
#include "engine/physics/Collider.h"

namespace {

class SquadHarmTest : public BattleTest {
 protected:
  const SquadHarm& harm() { return BattleData::Manage()->squadHarm; }
  static int64_t of(const SquadHarm& h, HarmKind k) { return h.byKind[static_cast<int>(k)]; }
  // The enemy's own melee volume closing on the hero, as its swing would.
  static void swing(Enemy* e, Role* hero, int64_t power) {
    auto* weapon = dynamic_cast<ColdWeapon*>(e->mainWeapon);
    ASSERT_NE(weapon, nullptr);
    weapon->startAttack(power, 1, 0.3f, 1.0f);
    weapon->damageTo(hero->GetComponent<engine::Collider>());
  }
};

TEST_F(SquadHarmTest, AnEnemysSwingIsContactOfItsModelABosssIsTheBosss) {
  enemyRecord(1);
  DEmeny& boss = enemyRecord(2, 5000);
  boss.type = EnemyType::Boss;
  boss.model = 3007;
  roleRecord(11);
  cache();
  Role* hero = spawnRole(11, {0, 0, 0}, 5);  // life 500
  BattleData::Manage()->battleTime(3);
  swing(spawnEnemy(1, {1, 0, 0}), hero, 40);
  BattleData::Manage()->battleTime(14);
  swing(spawnEnemy(2, {-1, 0, 0}), hero, 100);
  const SquadHarm& h = harm();
  EXPECT_EQ(of(h, HarmKind::Contact), 40);
  EXPECT_EQ(of(h, HarmKind::Boss), 100);
  EXPECT_EQ(h.byModel.at(3001), 40);
  EXPECT_EQ(h.byModel.at(3007), 100);
  EXPECT_EQ(h.byTenSeconds, (std::vector<int64_t>{40, 100}));
  EXPECT_EQ(h.total(), 140);
  EXPECT_EQ(h.lastDeathAt, -1);
}

// Only the life a hero really loses counts: the killing blow up to the life it had, nothing
// for a hero who cannot be hurt; harm with no one named is an effect's; a new battle starts
// from nothing.
TEST_F(SquadHarmTest, OnlyLifeLostCountsAndTheBattlesStartClearsIt) {
  roleRecord(11);
  cache();
  Role* hero = spawnRole(11, {0, 0, 0}, 1);  // life 100
  BattleData::Manage()->battleTime(25);
  {
    const HarmScope outer(HarmSource{HarmKind::Trap, 0});
    {
      const HarmScope inner(HarmSource{HarmKind::Bullet, 3009});
      hero->takeDamage(30);
    }
    hero->takeDamage(20);  // the outer scope again
  }
  hero->takeDamage(500);  // 50 left: the blow that kills counts 50
  hero->takeDamage(10);   // dead: nothing more
  const SquadHarm& h = harm();
  EXPECT_EQ(of(h, HarmKind::Bullet), 30);
  EXPECT_EQ(of(h, HarmKind::Trap), 20);
  EXPECT_EQ(of(h, HarmKind::Effect), 50);
  EXPECT_EQ(h.byModel.size(), 1u);
  EXPECT_EQ(h.byTenSeconds, (std::vector<int64_t>{0, 0, 100}));
  EXPECT_EQ(h.lastDeathAt, 25);
  BattleData::Manage()->clear();
  EXPECT_EQ(harm().total(), 0);
  EXPECT_TRUE(harm().byTenSeconds.empty());
}

}  // namespace
