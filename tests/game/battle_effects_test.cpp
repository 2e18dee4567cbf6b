// Effect items and bullets on their real templates: the poison cloud's pulses on the game
// clock, bomb and mine timing, the shield riding with the squad, the bullets' harm rules
// (distance fall-off, piercing decay, split fragments) and the clear at game over.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "actors/Bullet.h"
#include "actors/CodeFragment.h"
#include "actors/ColliderListener.h"
#include "actors/EffectsItem_DelayBlast.h"
#include "actors/EffectsItem_Poison.h"
#include "actors/EffectsManager.h"
#include "actors/Launcher.h"
#include "actors/TrapBullet.h"
#include "battle_fixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "frame/GameEvents.h"

namespace {

// Adds ways to find placed effects, to time them on the game clock and to trigger bullet hits
// without flying the bullet there.
class EffectsTest : public BattleTest {
 protected:
  // The item of that kind the manager placed last.
  template <typename T>
  T* placed() {
    // Goes through all children, inactive ones included, and lets a later match replace an earlier
    // one; null if none carries the component.
    T* found = nullptr;
    for (engine::Transform* t : container("Effects")->children())
      if (T* item = t->gameObject()->GetComponent<T>()) found = item;
    return found;
  }
  // Seconds of game time until the predicate holds (or -1 after `limit` seconds).
  double secondsUntil(double limit, const std::function<bool()>& done) {
    const double start = engine().timeDouble();
    // Turns seconds into frames at 40 a second, with one more so that something ending exactly at
    // the limit is still seen.
    if (!engine().runUntil(static_cast<int64_t>(limit * 40) + 1, done)) return -1.0;
    return engine().timeDouble() - start;
  }
  // Calls the listener on the bullet's collider object directly, so a hit happens at once and
  // doesn't depend on a physics step. The other actor needs a collider.
  static void touch(Bullet* b, Actor* other) {
    engine::Collider* c = other->GetComponent<engine::Collider>();
    b->_colliderGO->GetComponent<ColliderListener>()->OnTriggerEnter(c);
  }
};

// The enemy has far more life than the 7 × 40 = 280 harm, so it survives each pulse and the loss
// gives the exact number of pulses.
TEST_F(EffectsTest, PoisonCloudPulsesOnTheGameClockAndEndsOnTime) {
  enemyRecord(1, 10000);
  cache();
  Enemy* inside = spawnEnemy(1, {0, 0, 0});
  EffectsManager::Manage()->playEffects(EffectsType::DeathPoison, {0, 0, 0}, 4.0f, 7, "Enemy");
  EffectsItem* cloud = placed<EffectsItem>();
  ASSERT_NE(cloud, nullptr);
  const double lasted = secondsUntil(6.0, [&] { return !cloud->gameObject()->activeSelf(); });
  EXPECT_NEAR(lasted, 4.0, 0.03);
  // One hit per pulse: 4 s at one pulse every 0.1 s.
  EXPECT_EQ(inside->life(), 10000 - 7 * 40);
}

TEST_F(EffectsTest, PoisonCloudWithoutAnIntervalStillEnds) {
  auto* cloud = static_cast<EffectsItem_Poison*>(EffectsManager::effectsLoader("DeathPoison"));
  ASSERT_NE(cloud, nullptr);
  // With no interval the pulses can't advance the time by themselves, yet the cloud must still
  // close after its one second.
  cloud->harmIntervalTime = 0.0f;
  cloud->show(1.0f, 7, "Enemy");
  EXPECT_NEAR(secondsUntil(3.0, [&] { return !cloud->gameObject()->activeSelf(); }), 1.0, 0.03);
}

// The three cases share one template and differ in delayTime and triggerExp. A bomb blasts after
// its delay, a mine blasts shortly after being stepped on, and an untouched mine disappears after
// its delay without harm. After a blast the item stays for 0.825 s: 4.875 - 4.05 and 1.9 - 1.075.
TEST_F(EffectsTest, BombAndMineTiming) {
  enemyRecord(1, 1000);
  cache();
  struct Case {
    const char* name;
    float delay;
    bool mine;
    double stepOnAt;  // < 0: nobody steps on it
    double blastAt, goneAt;
    int64_t harm;
  };
  const Case cases[] = {
      {"bomb", 4.0f, false, -1.0, 4.05, 4.875, 30},
      {"mine stepped on", 10.0f, true, 1.0, 1.075, 1.9, 30},
      {"mine left alone", 2.0f, true, -1.0, -1.0, 2.0, 0},
  };
  for (const Case& c : cases) {
    auto* item = static_cast<EffectsItem_DelayBlast*>(EffectsManager::effectsLoader("Mines1"));
    ASSERT_NE(item, nullptr);
    item->transform()->setPosition({0, 0, 0});
    item->delayTime = c.delay;
    item->triggerExp = c.mine;
    // Only the bomb's enemy starts on the item. The others start 20 units away, one to walk onto
    // the mine later and one to stay clear.
    Enemy* walker = spawnEnemy(1, {c.stepOnAt < 0 && c.blastAt > 0 ? 0.0f : 20.0f, 0, 0});
    item->show(0.0f, 30, "Enemy");
    const double start = engine().timeDouble();
    double blastAt = -1.0, goneAt = -1.0;
    // The predicate also does the work of each frame: it moves the walker and notes the first
    // blast and the end. If the item never ends, goneAt stays -1 and the check below fails.
    engine().runUntil(40 * 12, [&] {
      const double t = engine().timeDouble() - start;
      // The window of 0.02 s is shorter than a 0.025 s frame, so the walker is moved at most once.
      if (c.stepOnAt >= 0 && t >= c.stepOnAt && t < c.stepOnAt + 0.02)
        walker->transform()->setPosition({0, 0, 0});
      if (blastAt < 0 && item->trigger->activeSelf()) blastAt = t;  // the harm volume opens
      if (!item->gameObject()->activeSelf()) goneAt = t;
      return goneAt >= 0;
    });
    EXPECT_NEAR(blastAt, c.blastAt, 0.03) << c.name;
    EXPECT_NEAR(goneAt, c.goneAt, 0.03) << c.name;
    EXPECT_EQ(walker->life(), 1000 - c.harm) << c.name;
    // Out of reach of the next case's item, which is placed at the same spot.
    walker->transform()->setPosition({40, 0, 0});
  }
}

// The shield takes x and z from the squad centre but stays on the ground, so y = 5 becomes 0.
TEST_F(EffectsTest, ShieldRidesWithTheSquadCentreUntilItIsGone) {
  EffectsManager::Manage()->playEffects(EffectsType::HuDun, {0, 0, 0}, 1.0f, 0, "");
  EffectsItem* shield = placed<EffectsItem>();
  ASSERT_NE(shield, nullptr);
  GameEvents::CenterPointPosition.Invoke({3, 5, 4});
  EXPECT_EQ(shield->transform()->position(), engine::Vector3(3, 0, 4));
  // Its one second is 40 frames; a few more make sure it has ended. After that the centre event
  // must no longer move it.
  engine().runFrames(45);
  ASSERT_FALSE(shield->gameObject()->activeSelf());
  GameEvents::CenterPointPosition.Invoke({9, 0, 9});
  EXPECT_EQ(shield->transform()->position(), engine::Vector3(3, 0, 4));
}

// Harm is 100 × (1 - distance / power), never below 30. At 8 of 10 the formula gives 20, so the
// floor applies; a power of zero or less goes straight to the floor and must not be divided by.
TEST_F(EffectsTest, DistanceBulletFallsOffToItsFloor) {
  enemyRecord(1, 1000);
  cache();
  struct Case {
    float power, distance;
    int64_t harm;
  };
  // 100 % at the muzzle, 60 % at 4 of 10, the 30 % floor from 7 on, and the floor for a bullet
  // with no reach.
  for (const Case& c : {Case{10, 0, 100}, Case{10, 4, 60}, Case{10, 8, 30}, Case{10, 12, 30},
                        Case{0, 3, 30}, Case{-5, 3, 30}}) {
    Enemy* e = spawnEnemy(1, {c.distance, 0, 0});
    Bullet* b = CodeFragment::CrateBullet("Bullet_1003", {0, 0, 0}, "Enemy", 100);
    b->harmType = BulletHarmType::Distance;
    b->power = c.power;
    touch(b, e);
    EXPECT_EQ(1000 - e->life(), c.harm) << "power " << c.power << " at " << c.distance;
    EXPECT_TRUE(b->_colliderGO->activeSelf()) << "it flies on";
    // The bullet flies on after a hit, so it has to be ended by hand before the next case.
    b->destroy();
    e->transform()->setPosition({50, 0, 50});
  }
}

// attNum is the number of decays left and attRatio the factor for each: 100, then 50, then 25,
// after which the harm stays at 25.
TEST_F(EffectsTest, PiercingBulletDecaysPerCountedHitThenKeepsItsPower) {
  enemyRecord(1, 1000);
  cache();
  Bullet* b = CodeFragment::CrateBullet("Bullet_1008", {0, 0, 0}, "Enemy", 100);
  b->attNum = 2;
  b->attRatio = 0.5f;
  b->ejectionNum = 0;
  std::vector<int64_t> harms;
  for (int i = 0; i < 4; ++i) {
    Enemy* e = spawnEnemy(1, {1.0f + i, 0, 0});
    touch(b, e);
    harms.push_back(1000 - e->life());
  }
  EXPECT_EQ(harms, (std::vector<int64_t>{100, 50, 25, 25}));
  // Its next shot from the pool starts with the template's decays and bounces again.
  b->destroy();
  Bullet* again = CodeFragment::CrateBullet("Bullet_1008", {0, 0, 0}, "Enemy", 100);
  // Proves that the pool handed back the same bullet; without that the two checks below would say
  // nothing about resetting changed fields.
  ASSERT_EQ(again, b);
  EXPECT_EQ(again->attNum, 3);
  EXPECT_EQ(again->ejectionNum, 2);
}

TEST_F(EffectsTest, SplitFragmentsFlyThroughUnitsAndBurstOnTheFloor) {
  enemyRecord(1, 1000);
  cache();
  Enemy* e = spawnEnemy(1, {0, 0, 0});
  Bullet* parent = CodeFragment::CrateBullet("Bullet_1007", {0, 0, 0}, "Enemy", 100);
  ASSERT_NE(parent->splitLauncher, nullptr);
  // The 9 given here is the parent's power, from which each fragment gets 3.
  parent->DOMove({1, 0, 0}, 9.0f);
  touch(parent, e);
  EXPECT_FALSE(parent->_colliderGO->activeSelf());
  // The fragments are launched over the next frames, not during the hit.
  engine().runFrames(2);
  std::vector<Bullet*> fragments;
  for (engine::Transform* t : CodeFragment::BulletsParent()->children())
    if (Bullet* f = t->gameObject()->GetComponent<Bullet>();
        f && f != parent && f->gameObject()->activeSelf())
      fragments.push_back(f);
  ASSERT_EQ(fragments.size(), static_cast<size_t>(parent->splitNum));
  engine::GameObject* floor = engine::GameObject::Create("Floor");
  // The tag makes this collider count as floor. Its place and size don't matter, as the listener
  // is called by hand.
  floor->setTag(GameConfig::FloorTag);
  engine::Collider* ground = floor->AddComponent<engine::BoxCollider>();
  for (Bullet* f : fragments) {
    EXPECT_FLOAT_EQ(f->power, 3.0f);  // a third of the parent's
    f->_colliderGO->GetComponent<ColliderListener>()->OnTriggerEnter(
        e->GetComponent<engine::Collider>());
    EXPECT_TRUE(f->_colliderGO->activeSelf()) << "a fragment ignores units";
    f->_colliderGO->GetComponent<ColliderListener>()->OnTriggerEnter(ground);
    EXPECT_FALSE(f->_colliderGO->activeSelf()) << "and bursts on the floor";
  }
}

// A survival time of zero must end the beam without starting a movement of invalid length. The
// capture opens before DoMove so that a complaint from the call itself is caught too.
TEST_F(EffectsTest, TrapBeamWithoutSpeedEndsAtOnce) {
  TrapBullet* beam = CodeFragment::CrateTrapBullet("TrapBullet_Laser", {0, 0, 0}, 1.0f, 10, 1.0f);
  ASSERT_NE(beam, nullptr);
  beam->survivalTime = 0.0f;
  engine::Log::Capture log;
  beam->DoMove({1, 0, 0});
  engine().runFrames(3);
  EXPECT_FALSE(log.contains("invalid duration")) << "no division by zero on the way";
  EXPECT_FALSE(beam->isMove);
  EXPECT_FALSE(beam->gameObject()->activeSelf());
}

// The long reach of 50 keeps all three in flight when the game ends, which the count confirms
// first. They must be inactive as soon as the event returns, with no frame run in between.
TEST_F(EffectsTest, GameOverClearsEveryFlyingBullet) {
  for (int i = 0; i < 3; ++i)
    CodeFragment::CrateBullet("Bullet_1003", {0, 0, static_cast<float>(i)}, "Enemy", 10)
        ->DOMove({1, 0, 0}, 50.0f);
  engine().runFrames(2);
  int flying = 0;
  for (engine::Transform* t : CodeFragment::BulletsParent()->children())
    flying += t->gameObject()->activeSelf();
  ASSERT_EQ(flying, 3);
  GameEvents::OnGameOver.Invoke(false);
  for (engine::Transform* t : CodeFragment::BulletsParent()->children())
    EXPECT_FALSE(t->gameObject()->activeSelf());
}

}  // namespace
