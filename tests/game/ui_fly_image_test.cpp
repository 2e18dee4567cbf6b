#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/FlyImageManage.h"
#include "engine/core/Time.h"
#include "engine/ui/Sprite.h"
#include "frame/ObjectPool.h"
#include "frame/Res.h"
#include "ui_window_fixture.h"

namespace {

// The icons fly on the main canvas's "FlayItem" layer from the shipped template.
class FlyImageTest : public WindowTest {
 protected:
  FlyImageManage* fly() { return FlyImageManage::Manage(); }
  std::shared_ptr<engine::Sprite> gold() { return Res::getItemIcon<engine::Sprite>(3001); }
  std::vector<FlyImage*> flying() {
    std::vector<FlyImage*> out;
    for (engine::Transform* t : fly()->parent()->children())
      if (auto* icon = t->gameObject()->GetComponent<FlyImage>();
          icon && t->gameObject()->activeSelf())
        out.push_back(icon);
    return out;
  }
};

TEST_F(FlyImageTest, ARowFliesOneLineTenthsApartAndEachIconCallsBack) {
  int landed = 0;
  const engine::Vector3 start(-200, -300, 0), end(200, 500, 0);
  fly()->moveTo(gold(), 0.6f, 5, start, end, [&] { ++landed; });
  std::vector<FlyImage*> icons = flying();
  ASSERT_EQ(icons.size(), 5u);
  frames(10);  // 0.25 s: the first three have left, the last two still wait at the start
  for (FlyImage* icon : icons) {
    const engine::Vector3 p = icon->transform()->localPosition();
    // On the line from start to end: the cross product of the offsets is zero.
    const engine::Vector3 a = p - start, b = end - start;
    EXPECT_NEAR(a.x * b.y - a.y * b.x, 0.0f, 1.0f);
  }
  EXPECT_GT(glm::distance(icons[0]->transform()->localPosition(), start),
            glm::distance(icons[2]->transform()->localPosition(), start));
  EXPECT_EQ(icons[4]->transform()->localPosition(), start);
  EXPECT_EQ(landed, 0);
  frames(40);
  EXPECT_EQ(landed, 5);
  EXPECT_TRUE(flying().empty()) << "landed icons go back to the pool";
}

TEST_F(FlyImageTest, ABurstScattersApartWithinReachAndCallsBackOnceAfterTheLast) {
  int landed = 0;
  const engine::Vector3 start(0, 0, 0), end(0, 600, 0);
  fly()->dropMove(gold(), 0.5f, 3, start, end, [&] { ++landed; });
  std::vector<FlyImage*> icons = flying();
  ASSERT_EQ(icons.size(), 3u);
  // Icon i rests at its scatter point from 0.1 i + 0.1 s to 0.1 i + 0.2 s.
  std::vector<engine::Vector3> rests;
  for (int i = 0; i < 3; ++i) {
    frames(i == 0 ? 6 : 4);
    rests.push_back(icons[static_cast<size_t>(i)]->transform()->localPosition());
  }
  for (size_t i = 0; i < rests.size(); ++i) {
    EXPECT_LE(glm::distance(rests[i], start), 150.0f + 0.01f);
    for (size_t j = i + 1; j < rests.size(); ++j)
      EXPECT_GE(glm::distance(rests[i], rests[j]), 15.0f - 0.01f);
  }
  frames(12);  // the first icon has landed; the last is still on its way
  EXPECT_EQ(landed, 0);
  frames(20);
  EXPECT_EQ(landed, 1);
  EXPECT_TRUE(flying().empty());
}

TEST_F(FlyImageTest, IconsMadeWhileTheGameIsFrozenStillFly) {
  engine::Time::setTimeScale(0.0f);
  int landed = 0;
  fly()->moveTo(gold(), 0.6f, 2, {0, 0, 0}, {100, 100, 0}, [&] { ++landed; });
  fly()->dropMove(gold(), 0.5f, 2, {0, 0, 0}, {100, 100, 0}, [&] { ++landed; });
  frames(60);
  EXPECT_EQ(landed, 3);
  engine::Time::setTimeScale(1.0f);
}

TEST_F(FlyImageTest, ThePoolStaysFlatOverManyRoundsOfRewards) {
  FlyImageManage::FlyImageScale = 0.4f;
  int after1 = 0;
  for (int round = 0; round < 50; ++round) {
    // What a battle and its settlement fly: drops, boxes, the payout.
    for (int k = 0; k < 4; ++k) fly()->dropMove(gold(), 0.5f, 5, {0, 0, 0}, {0, 600, 0});
    fly()->moveTo(gold(), 0.6f, 5, {0, -300, 0}, {0, 600, 0});
    EXPECT_FLOAT_EQ(flying().back()->transform()->localScale().x, 0.4f);
    frames(80);
    if (round == 0) after1 = ObjectPool::Manage()->getPoolSize(FlyImageManage::FlyImageName);
  }
  EXPECT_EQ(after1, 25);
  EXPECT_EQ(ObjectPool::Manage()->getPoolSize(FlyImageManage::FlyImageName), after1);
}

}  // namespace
