// Weapons and bullets on the real unit templates: the fan of a launcher, the decay of a
// piercing bullet.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "actors/Bullet.h"
#include "actors/Launcher.h"
#include "compose/GameComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/Utils.h"
#include "frame_fixture.h"

namespace {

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
  EXPECT_GT(at.x - muzzle.x, 0.1f) << "the bullet waits at the muzzle";
  EXPECT_NEAR(at.z, muzzle.z, 1e-3f);
  // Its flight ends like a plain bullet's: back to the pool, collider and all.
  engine().runUntil(40 * 30, [&] { return flying().empty(); });
  EXPECT_TRUE(flying().empty());
}

}  // namespace
