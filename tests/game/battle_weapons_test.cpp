// Weapons on the real bullet and unit templates: the fan and the sequence of a launcher, homing
// bullets wrapping round their targets, catapult salvos, ejector pulses, the melee hit limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "actors/Bullet.h"
#include "actors/Catapult.h"
#include "actors/CodeFragment.h"
#include "actors/ColdWeapon.h"
#include "actors/Ejector.h"
#include "actors/Launcher.h"
#include "actors/TrapColdWeapon.h"
#include "battle_fixture.h"
#include "compose/GameComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "frame/Utils.h"
#include "frame_fixture.h"

namespace {

// Fixture for a bare launcher with no units in the scene: a Launcher on a child of the "Hero"
// object, so turning the holder turns the shot. The tests set the bullet list themselves before
// startAttack, and read the outcome from the children of the "Bullets" node.
class WeaponTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    registerGameComponents();
    engine::GameObject* scenes = engine::GameObject::Create("GameScenes");
    bullets = engine::GameObject::Create("Bullets", scenes->transform())->transform();
    holder = engine::GameObject::Create("Hero");
    launcher = engine::GameObject::Create("Weapon", holder->transform())->AddComponent<Launcher>();
    launcher->holder = holder->transform();
    launcher->attackTag = "Enemy";
  }
  // Counts active children only, so a bullet that has ended and been switched off drops out of the
  // list although its object may still hang under the node.
  std::vector<Bullet*> flying() const {
    std::vector<Bullet*> out;
    for (engine::Transform* t : bullets->children())
      if (t->gameObject()->activeSelf()) out.push_back(t->gameObject()->GetComponent<Bullet>());
    return out;
  }
  engine::Transform* bullets = nullptr;
  engine::GameObject* holder = nullptr;
  Launcher* launcher = nullptr;
};

// The angle is the width of the whole fan, not the step: five bullets over 60 degrees leave four
// gaps of 15, from 90 - 30 = 60 to 90 + 30 = 120. Facing 90 also keeps the fan clear of the 0/360
// seam, so sorting the yaws gives them in fan order.
TEST_F(WeaponTest, FanSpreadsEvenlyAroundTheFacingAllAtOnce) {
  launcher->bullets = {"Bullet_1003"};
  holder->transform()->setEulerAngles({0, 90, 0});  // facing +x
  launcher->startAttack(10, 5, 9.0f, 60.0f);
  engine().runFrames(1);
  std::vector<Bullet*> shot = flying();
  ASSERT_EQ(shot.size(), 5u);
  std::vector<float> yaws;
  for (Bullet* b : shot) yaws.push_back(b->transform()->eulerAngles().y);
  std::sort(yaws.begin(), yaws.end());
  const float expected[] = {60, 75, 90, 105, 120};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(yaws[i], expected[i], 0.1f);
  for (Bullet* b : shot) EXPECT_EQ(b->attackPowe, 10);
  // Closed one second after the shot.
  EXPECT_TRUE(launcher->attcakState());
  // With the frame already run this makes 46 frames, 1.15 s at 40 frames a second, just past the
  // closing time.
  engine().runFrames(45);
  EXPECT_FALSE(launcher->attcakState());
}

TEST_F(WeaponTest, SequenceFiresOneAfterAnotherContinuousCdApart) {
  launcher->bullets = {"Bullet_1004"};
  launcher->startAttack(10, 3, 10.0f, 0.0f);
  std::vector<size_t> counts;
  for (int f = 0; f < 16; ++f) {
    engine().runFrames(1);
    counts.push_back(flying().size());
  }
  // 0.1 s apart at 40 frames a second: one more every four frames, the first after 0.1 s.
  EXPECT_EQ(counts[2], 0u);
  EXPECT_EQ(counts[4], 1u);
  EXPECT_EQ(counts[8], 2u);
  EXPECT_EQ(counts[12], 3u);
}

TEST_F(WeaponTest, LauncherWithoutBulletsOrWithAnUnknownOneFiresNothingAndSaysSo) {
  // The capture has to exist before the first attack to see its message. It spans both halves of
  // the test, which is why each half looks for a different text.
  engine::Log::Capture log;
  launcher->bullets.clear();
  launcher->startAttack(10, 3, 10.0f, 30.0f);
  engine().runFrames(5);
  EXPECT_TRUE(flying().empty());
  EXPECT_TRUE(log.contains("no bullet list"));
  launcher->bullets = {"Bullet_Nowhere"};
  launcher->startAttack(10, 3, 10.0f, 30.0f);
  engine().runFrames(5);
  EXPECT_TRUE(flying().empty());
  EXPECT_TRUE(log.contains("Bullet Bullet_Nowhere"));
}

TEST_F(WeaponTest, HomingLauncherWithNoTargetSendsItsBulletStraightAndItEnds) {
  launcher->bullets = {"Bullet_1005"};
  launcher->trackBullet = true;
  holder->transform()->setEulerAngles({0, 90, 0});  // facing +x, no enemy anywhere
  launcher->startAttack(10, 1, 6.0f, 0.0f);
  engine().runFrames(1);
  std::vector<Bullet*> shot = flying();
  ASSERT_EQ(shot.size(), 1u);
  Bullet* b = shot[0];
  const engine::Vector3 muzzle = launcher->transform()->position();
  engine().runFrames(20);
  const engine::Vector3 at = b->transform()->position();
  // Half a second of flight must show along +x, and z must stay at the muzzle's value: without a
  // target the bullet may neither wait nor drift sideways.
  EXPECT_GT(at.x - muzzle.x, 0.1f) << "the bullet waits at the muzzle";
  EXPECT_NEAR(at.z, muzzle.z, 1e-3f);
  // Its flight ends like a plain bullet's: back to the pool, collider and all.
  engine().runUntil(40 * 30, [&] { return flying().empty(); });
  // The wait gives up after 1200 frames, 30 s, and its result is not looked at, so this line is
  // what fails if the bullet never ends.
  EXPECT_TRUE(flying().empty());
}

// Fixture for weapons that need real enemies or a bare weapon of another type. Unlike WeaponTest
// it takes the bullets' parent from CodeFragment instead of building the node itself.
class WeaponKindTest : public BattleTest {
 protected:
  std::vector<Bullet*> shot() const {
    std::vector<Bullet*> out;
    for (engine::Transform* t : CodeFragment::BulletsParent()->children())
      if (t->gameObject()->activeSelf()) out.push_back(t->gameObject()->GetComponent<Bullet>());
    return out;
  }
  // Builds a W on a child of a new holder and hands the holder back through the reference.
  // Bullets, ejection points and _trigger are left unset, so a test whose weapon needs them adds
  // them before startAttack.
  template <typename W>
  W* weapon(engine::GameObject*& holder) {
    holder = engine::GameObject::Create("Holder");
    W* w = engine::GameObject::Create("Weapon", holder->transform())->AddComponent<W>();
    w->holder = holder->transform();
    w->attackTag = "Enemy";
    return w;
  }
};

TEST_F(WeaponKindTest, HomingBulletsWrapRoundTheTargetsNearestFirst) {
  enemyRecord(1);
  cache();
  Enemy* nearer = spawnEnemy(1, {0, 0, 3});
  Enemy* farther = spawnEnemy(1, {0, 0, 6});
  engine::GameObject* holder = nullptr;
  Launcher* launcher = weapon<Launcher>(holder);
  launcher->bullets = {"Bullet_1005"};
  launcher->trackBullet = true;
  launcher->startAttack(10, 3, 8.0f, 30.0f);
  // Read with no frame in between: the bullets and their targets must be there when startAttack
  // returns. The checks below also rely on the children being in firing order; with two targets
  // the third bullet starts over at the first one.
  const std::vector<Bullet*> bullets = shot();
  ASSERT_EQ(bullets.size(), 3u);
  EXPECT_EQ(bullets[0]->traceTarget.get(), nearer);
  EXPECT_EQ(bullets[1]->traceTarget.get(), farther);
  EXPECT_EQ(bullets[2]->traceTarget.get(), nearer);
}

// The count of 2 means salvos, not bullets: two salvos from three points make six.
TEST_F(WeaponKindTest, CatapultFiresOneSalvoPerEjectionPointContinuousCdApart) {
  engine::GameObject* holder = nullptr;
  Catapult* catapult = weapon<Catapult>(holder);
  catapult->bullets = {"Bullet_1003"};
  for (int i = 0; i < 3; ++i)
    catapult->ejectionPoint.push_back(
        engine::GameObject::Create("Point", catapult->transform())->transform());
  catapult->startAttack(10, 2, 20.0f, 0.0f);
  std::vector<size_t> counts;
  for (int f = 0; f < 9; ++f) {
    // Counted before the frame runs, so here counts[f] is the state after exactly f frames, unlike
    // in the launcher's sequence test. The salvos show at counts[4], 0.1 s, and counts[8], 0.2 s.
    counts.push_back(shot().size());
    engine().runFrames(1);
  }
  EXPECT_EQ(counts[3], 0u);
  EXPECT_EQ(counts[4], 3u);
  EXPECT_EQ(counts[7], 3u);
  EXPECT_EQ(counts[8], 6u);
  EXPECT_TRUE(catapult->attcakState());
  // 53 frames in all, 45 of them (1.125 s) after the second salvo, by when the attack must have
  // closed itself.
  engine().runFrames(44);
  EXPECT_FALSE(catapult->attcakState());
}

TEST_F(WeaponKindTest, EjectorPulsesUntilItsTimeIsUsedUp) {
  engine::GameObject* holder = nullptr;
  Ejector* jet = weapon<Ejector>(holder);
  jet->_trigger = jet->gameObject()->AddComponent<engine::BoxCollider>();
  struct Case {
    float duration, interval;
    int pulses;
  };
  // Remaining 1.0, 0.7, 0.4, 0.1: four pulses; 0.9 leaves 0.0 after three.
  for (const Case& c : {Case{1.0f, 0.3f, 4}, Case{0.9f, 0.3f, 3}, Case{1.0f, 0.0f, 1}}) {
    // The count of 99 must not matter: the number of pulses comes from the duration and the
    // interval alone. The same ejector serves all three cases, so each has to end fully closed
    // before the next begins.
    jet->startAttack(5, 99, c.duration, c.interval);
    int pulses = 0;
    bool was = false;
    // The limit of 80 frames is 2 s, twice the longest duration, so an ejector that never closes
    // fails the checks instead of hanging the test.
    for (int f = 0; f < 80 && jet->attcakState(); ++f) {
      // A pulse can last several frames, so only the change from harmless to harmful counts. For
      // interval 0 the expected 1 means canHarm() rose once and did not drop and rise again.
      if (jet->canHarm() && !was) ++pulses;
      was = jet->canHarm();
      engine().runFrames(1);
    }
    EXPECT_EQ(pulses, c.pulses) << c.duration << " / " << c.interval;
    EXPECT_FALSE(jet->attcakState());
    EXPECT_FALSE(jet->canHarm());
  }
}

TEST_F(WeaponKindTest, ClosedTrapWeaponStaysShut) {
  engine::GameObject* jet = engine::GameObject::Create("Jet");
  // The collider is added before the weapon and not handed to it, unlike _trigger in the ejector
  // test; the weapon has to work the one on its own object.
  engine::BoxCollider* volume = jet->AddComponent<engine::BoxCollider>();
  TrapColdWeapon* weapon = jet->AddComponent<TrapColdWeapon>();
  weapon->startAttack(10, 0, 0.2f, 0.0f);
  // Without having seen the volume open once, the check that it stays shut would also pass for a
  // weapon that never pulsed.
  ASSERT_TRUE(engine().runUntil(20, [&] { return volume->enabled(); })) << "it pulses";
  weapon->close();
  bool reopened = false;
  for (int f = 0; f < 40; ++f) {
    engine().runFrames(1);
    // Looked at after each of the 40 frames, because a volume that opened and shut again would go
    // unnoticed at the end.
    reopened = reopened || volume->enabled();
  }
  EXPECT_FALSE(reopened);
  EXPECT_FALSE(weapon->attcakState());
}

TEST_F(WeaponKindTest, MeleeSwingHitsAtMostItsCountOfUnitsOfTheAttackedSide) {
  enemyRecord(1, 100);
  cache();
  engine::GameObject* holder = nullptr;
  ColdWeapon* blade = weapon<ColdWeapon>(holder);
  blade->_trigger = blade->gameObject()->AddComponent<engine::BoxCollider>();
  engine::GameObject* wall = engine::GameObject::Create("Wall");
  wall->setTag("Enemy");  // the attacked side's tag but no unit: uses up no hit
  engine::Collider* wallCollider = wall->AddComponent<engine::BoxCollider>();
  // Power 30 and a limit of 2 hits: the first two enemies go from 100 to 70 and the third keeps
  // its 100.
  blade->startAttack(30, 2, 0.5f, 0.0f);
  std::vector<Enemy*> victims;
  for (int i = 0; i < 3; ++i) victims.push_back(spawnEnemy(1, {i * 5.0f, 0, 20}));
  // The wall comes first on purpose. If it used up a hit, the second enemy would still have 100.
  blade->damageTo(wallCollider);
  // damageTo is called directly and no frame runs, so the hits come from these calls in this order
  // and not from physics contacts.
  for (Enemy* e : victims) blade->damageTo(e->GetComponent<engine::Collider>());
  EXPECT_EQ(victims[0]->life(), 70);
  EXPECT_EQ(victims[1]->life(), 70);
  EXPECT_EQ(victims[2]->life(), 100);
}

}  // namespace
