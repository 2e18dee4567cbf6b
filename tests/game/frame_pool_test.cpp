#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/DebugChecks.h"
#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tweens.h"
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

// A pooled unit with everything a life can leave running: a routine, an owner-bound timer, a
// tween on its transform and a subscription bound to it.
class Busy : public PoolItem {
 public:
  void begin() {
    StartCoroutine(tick());
    timer = engine::Timer::Register(
        0.05f, [this] { ++timerRuns; }, false, this);
    tween = engine::DOLocalMoveX(transform(), 10.0f, 1.0f);
    subscription = GameEvents::OnHostageRescued.subscribe(this, [this] { ++eventRuns; });
  }
  engine::Routine tick() {
    for (;;) {
      ++routineSteps;
      co_await engine::NextFrame();
    }
  }
  int routineSteps = 0, timerRuns = 0, eventRuns = 0;
  engine::TimerHandle timer;
  engine::Tweener tween;
  engine::Subscription subscription;
};

TEST_F(PoolTest, RefsReadEmptyOnceTheObjectIsBackAndStayEmptyInItsNextLife) {
  auto loader = loaderOf<Shot>();
  Shot* shot = pool().getObject<Shot>(loader, "k");
  engine::Ref<Shot> aim(shot);
  engine::Ref<engine::GameObject> body(shot->gameObject());
  engine::Ref<engine::Transform> place(shot->transform());
  auto* child = engine::GameObject::Create("muzzle", shot->transform());
  engine::Ref<engine::GameObject> childRef(child);
  ASSERT_TRUE(aim && body && place && childRef);

  shot->SetActive(false);
  EXPECT_FALSE(aim);
  EXPECT_FALSE(body);
  EXPECT_FALSE(place);
  EXPECT_FALSE(childRef) << "descendants end their life with the pooled root";

  Shot* again = pool().getObject<Shot>(loader, "k");
  ASSERT_EQ(again, shot);
  EXPECT_FALSE(aim) << "the next life is not the one that was aimed at";
  EXPECT_EQ(aim.get(), nullptr);
  EXPECT_FALSE(aim == engine::Ref<Shot>(again));
  engine::Ref<Shot> fresh(again);
  EXPECT_EQ(fresh.get(), again);

  // Returned twice: the queue's own reference survives, the object is handed out once.
  again->SetActive(false);
  pool().enObjectPool(again);
  EXPECT_FALSE(fresh);
  EXPECT_EQ(pool().getPoolNum("k"), 1);
  EXPECT_EQ(pool().getObject<Shot>(loader, "k"), shot);
}

TEST_F(PoolTest, GoingBackStopsRoutinesTimersTweensAndSubscriptions) {
  Busy* unit = pool().getObject<Busy>(loaderOf<Busy>(), "unit");
  unit->begin();
  engine().runFrames(1);
  GameEvents::OnHostageRescued.Invoke();
  ASSERT_EQ(unit->eventRuns, 1);
  const int steps = unit->routineSteps;
  ASSERT_GT(steps, 0);
  ASSERT_TRUE(unit->tween.IsActive());

  int tweenKills = 0;
  unit->tween.OnKill([&] { ++tweenKills; });
  unit->SetActive(false);
  EXPECT_TRUE(unit->timer.isCancelled());
  EXPECT_FALSE(unit->tween.IsActive());
  EXPECT_EQ(tweenKills, 1) << "the tween ends at the return, not at the next update";
  EXPECT_FALSE(unit->subscription.active());
  EXPECT_TRUE(GameEvents::OnHostageRescued.empty());

  // Handed out again: nothing of the old life comes back.
  Busy* again = pool().getObject<Busy>(loaderOf<Busy>(), "unit");
  ASSERT_EQ(again, unit);
  const float x = unit->transform()->localPosition().x;
  engine().runFrames(8);
  GameEvents::OnHostageRescued.Invoke();
  EXPECT_EQ(unit->routineSteps, steps);
  EXPECT_EQ(unit->timerRuns, 0);
  EXPECT_EQ(unit->eventRuns, 1);
  EXPECT_FLOAT_EQ(unit->transform()->localPosition().x, x);

  // A new life subscribes again and is heard.
  unit->begin();
  GameEvents::OnHostageRescued.Invoke();
  EXPECT_EQ(unit->eventRuns, 2);
}

TEST_F(PoolTest, DeactivatingAPooledObjectByHandIsLogged) {
  const bool saved = engine::debugChecks();
  engine::setDebugChecks(true);
  engine::Log::Capture capture;
  Shot* shot = pool().getObject<Shot>(loaderOf<Shot>(), "k");
  shot->SetActive(false);  // through the pool: quiet
  EXPECT_FALSE(capture.contains("outside its pool"));
  shot = pool().getObject<Shot>(loaderOf<Shot>(), "k");
  shot->gameObject()->SetActive(false);
  EXPECT_EQ(capture.count("outside its pool"), 1u);
  EXPECT_TRUE(capture.contains("'k'"));

  auto* plain = engine::GameObject::Create("plain");
  plain->SetActive(false);  // not pooled: nothing to say
  EXPECT_EQ(capture.count("outside its pool"), 1u);
  engine::setDebugChecks(saved);
}

TEST_F(PoolTest, WarmingBuildsIdleObjectsUpToTheCountAndTheSizeCountsHandedOutOnes) {
  auto loader = loaderOf<Shot>();
  Shot* out = pool().getObject<Shot>(loader, "k");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(pool().getPoolSize("k"), 1);

  // One is already owned (handed out): warming to 3 builds two more, parked and inactive.
  EXPECT_EQ(pool().warm(loader, "k", 3), 3);
  EXPECT_EQ(loads, 3);
  EXPECT_EQ(pool().getPoolNum("k"), 2);
  EXPECT_EQ(pool().getPoolSize("k"), 3);
  EXPECT_EQ(pool().warm(loader, "k", 2), 3);  // never shrinks, builds nothing
  EXPECT_EQ(loads, 3);

  // Warmed objects come out like returned ones, without the loader, and never ran a stop.
  Shot* warmed = pool().getObject<Shot>(loader, "k");
  ASSERT_NE(warmed, nullptr);
  EXPECT_NE(warmed, out);
  EXPECT_EQ(warmed->stops, 0);
  EXPECT_TRUE(warmed->gameObject()->activeSelf());
  EXPECT_EQ(loads, 3);

  out->SetActive(false);
  warmed->SetActive(false);
  EXPECT_EQ(pool().getPoolNum("k"), 3);
  EXPECT_EQ(pool().poolSizes(), (std::map<std::string, int>{{"k", 3}}));

  // A destroyed object leaves the size; a failing loader stops the warming.
  engine::GameObject::Destroy(out->gameObject());
  engine().runFrames(1);
  EXPECT_EQ(pool().getPoolSize("k"), 2);
  engine::Log::Capture capture;
  EXPECT_EQ(pool().warm([](const std::string&) -> PoolItem* { return nullptr; }, "k", 5), 2);
  EXPECT_EQ(capture.lines().size(), 1u);
}

}  // namespace
