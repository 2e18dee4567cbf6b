#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "frame/ObjectPool.h"
#include "frame/PoolItem.h"
#include "frame_fixture.h"

namespace {

class Shot : public PoolItem {
 public:
  KR_POOL_CLASS_NAME(Shot)
  void SetActive(bool value) override {
    if (!value) ++stops;
    PoolItem::SetActive(value);
  }
  int stops = 0;
};

// Inherits Shot's class-name declaration but must still be keyed by its own name.
class HeavyShot : public Shot {};

// No declared name: the key comes from the class itself.
class FlyImage : public PoolItem {};

class Other : public PoolItem {};

class PoolTest : public FrameTest {
 protected:
  template <typename T>
  PoolItemLoader loaderOf() {
    return [this](const std::string& key) {
      ++loads;
      lastKey = key;
      return engine::GameObject::Create(key)->AddComponent<T>();
    };
  }
  ObjectPool& pool() { return *ObjectPool::Manage(); }
  int loads = 0;
  std::string lastKey;
};

TEST_F(PoolTest, ReturnedObjectsAreReusedWithoutTheLoader) {
  auto loader = loaderOf<Shot>();
  Shot* first = pool().getObject<Shot>(loader, "Bullet_1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(first->type, "Bullet_1");
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_EQ(pool().getPoolNum("Bullet_1"), 0);

  first->SetActive(false);
  EXPECT_EQ(first->stops, 1);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  engine::GameObject* cemetery = pool()._ObjectCemetery();
  EXPECT_EQ(cemetery->name(), "Cemetery");
  EXPECT_EQ(first->transform()->parent(), cemetery->transform());
  EXPECT_EQ(cemetery->parentObject(), pool().gameObject());  // under AllManage
  EXPECT_EQ(pool().getPoolNum("Bullet_1"), 1);

  Shot* again = pool().getObject<Shot>(loader, "Bullet_1");
  EXPECT_EQ(again, first);
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(again->gameObject()->activeSelf());
  EXPECT_EQ(again->stops, 1);  // a plain activation, not the virtual SetActive
  EXPECT_EQ(pool().getPoolNum("Bullet_1"), 0);

  Shot* second = pool().getObject<Shot>(loader, "Bullet_1");  // queue empty: a new one
  EXPECT_NE(second, first);
  EXPECT_EQ(loads, 2);
}

TEST_F(PoolTest, QueuesAreFirstInFirstOutAndDoubleReturnsCountOnce) {
  auto loader = loaderOf<Shot>();
  Shot* a = pool().getObject<Shot>(loader, "k");
  Shot* b = pool().getObject<Shot>(loader, "k");
  a->SetActive(false);
  a->SetActive(false);
  pool().enObjectPool(a);
  EXPECT_EQ(pool().getPoolNum("k"), 1);
  b->SetActive(false);
  EXPECT_EQ(pool().getPoolNum("k"), 2);
  EXPECT_EQ(pool().getObject<Shot>(loader, "k"), a);
  EXPECT_EQ(pool().getObject<Shot>(loader, "k"), b);
  EXPECT_EQ(loads, 2);
}

TEST_F(PoolTest, KeysUnknownEmptyAndUnrecorded) {
  EXPECT_EQ(pool().getPoolNum("never"), 0);

  FlyImage* icon = pool().getObject<FlyImage>(loaderOf<FlyImage>(), "");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(lastKey, "FlyImage");
  EXPECT_EQ(icon->type, "FlyImage");
  pool().getObject<Shot>(loaderOf<Shot>(), "");
  EXPECT_EQ(lastKey, "Shot");
  pool().getObject<HeavyShot>(loaderOf<HeavyShot>(), "");
  EXPECT_EQ(lastKey, "HeavyShot");

  // An object whose key has no queue is parked but not recorded.
  auto* stray = engine::GameObject::Create("stray")->AddComponent<Shot>();
  stray->type = "nobody";
  stray->SetActive(false);
  EXPECT_FALSE(stray->gameObject()->activeSelf());
  EXPECT_EQ(stray->transform()->parent(), pool()._ObjectCemetery()->transform());
  EXPECT_EQ(pool().getPoolNum("nobody"), 0);
}

TEST_F(PoolTest, BadLoadersAndDestroyedIdleObjectsAreSurvived) {
  engine::Log::Capture capture;
  EXPECT_EQ(pool().getObject<Shot>([](const std::string&) { return nullptr; }, "x"), nullptr);
  EXPECT_EQ(pool().getObject<Shot>(loaderOf<Other>(), "y"), nullptr);  // wrong class
  EXPECT_EQ(pool().getObject<Shot>(PoolItemLoader{}, "z"), nullptr);
  EXPECT_EQ(capture.lines().size(), 3u);

  auto loader = loaderOf<Shot>();
  Shot* a = pool().getObject<Shot>(loader, "k");
  a->SetActive(false);
  engine::GameObject::Destroy(a->gameObject());
  EXPECT_EQ(pool().getPoolNum("k"), 0);
  engine().runFrames(1);
  Shot* b = pool().getObject<Shot>(loader, "k");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(loads, 3);  // the dead one was skipped: one loader call each for y, k, k

  // The cemetery comes back if it was destroyed.
  engine::GameObject::Destroy(pool()._ObjectCemetery());
  engine().runFrames(1);
  b->SetActive(false);
  ASSERT_NE(pool()._ObjectCemetery(), nullptr);
  EXPECT_EQ(b->transform()->parent(), pool()._ObjectCemetery()->transform());
  EXPECT_EQ(pool().getPoolNum("k"), 1);
}

}  // namespace
