#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "physics_fixture.h"

using namespace engine;
using kr_test::PhysicsTest;
using kr_test::Tally;

namespace {

enum class Drive { KinematicTransform, KinematicMovePosition, DynamicVelocity };

std::string DriveName(const ::testing::TestParamInfo<Drive>& info) {
  static const char* const names[] = {"KinematicTransform", "KinematicMovePosition",
                                      "DynamicVelocity"};
  return names[static_cast<int>(info.param)];
}

class TriggerPassTest : public PhysicsTest, public ::testing::WithParamInterface<Drive> {};

// A sphere crosses a 2 m box trigger at 5 m/s, 0.1 m per step: one enter, a stay on every step
// in between, one exit — on both objects.
TEST_P(TriggerPassTest, EnterStayExitOncePerCrossing) {
  auto* zone = object("Zone", {0, 0, 0});
  box(zone, {2, 2, 2}, true);
  Tally* zoneTally = record(zone);

  auto* ball = object("Ball", {-4, 0, 0});
  sphere(ball, 0.5f);
  const Drive drive = GetParam();
  Rigidbody* rb = body(ball, drive != Drive::DynamicVelocity, false);
  Tally* ballTally = record(ball);
  if (drive == Drive::DynamicVelocity) rb->setVelocity({5, 0, 0});

  for (int i = 0; i < 80; ++i) {
    const Vector3 next = Vector3(-4.0f + 0.1f * static_cast<float>(i + 1), 0, 0);
    if (drive == Drive::KinematicTransform) ball->transform()->setPosition(next);
    if (drive == Drive::KinematicMovePosition) rb->MovePosition(next);
    steps(1);
  }
  EXPECT_GT(ball->transform()->position().x, 3.5f);
  for (Tally* t : {zoneTally, ballTally}) {
    EXPECT_EQ(t->enters, 1);
    EXPECT_EQ(t->exits, 1);
    // Overlap while |x| < 1.5: about 30 steps, a stay on each after the enter.
    EXPECT_GE(t->stays, 25);
    EXPECT_EQ(t->stays, t->exitStep - t->firstEnterStep - 1);
    EXPECT_EQ(t->lastStayStep, t->exitStep - 1);
  }
  ASSERT_EQ(zoneTally->others.size(), 2u);
  EXPECT_EQ(zoneTally->others[0], "enter:Ball");
  EXPECT_EQ(ballTally->others[0], "enter:Zone");
  EXPECT_EQ(world().pairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Drives, TriggerPassTest,
                         ::testing::Values(Drive::KinematicTransform, Drive::KinematicMovePosition,
                                           Drive::DynamicVelocity),
                         DriveName);

struct NearMiss {
  float offset;  // sphere path's distance from the plate's long axis
  bool enters;
};

class RotatedTriggerTest : public PhysicsTest, public ::testing::WithParamInterface<NearMiss> {};

// A long plate turned 45°: its bounding box covers most of the square around it. A sphere
// running parallel to the plate inside that box must not enter unless the shapes touch.
TEST_P(RotatedTriggerTest, OnlyRealShapeOverlapEnters) {
  auto* plate = object("Plate", {0, 0, 0});
  plate->transform()->setEulerAngles({0, 45, 0});
  box(plate, {6, 1, 0.4f}, true);
  Tally* plateTally = record(plate);

  const Vector3 along = plate->transform()->right();     // the plate's long axis
  const Vector3 across = plate->transform()->forward();  // its thin axis
  auto* ball = object("Ball", -5.0f * along + GetParam().offset * across);
  sphere(ball, 0.3f);
  body(ball, true);
  bool insideAabb = false;
  for (int i = 0; i <= 100; ++i) {
    const Vector3 p = (-5.0f + 0.1f * static_cast<float>(i)) * along + GetParam().offset * across;
    ball->transform()->setPosition(p);
    // The plate's world bounding box is about ±2.26 in x and z.
    if (std::abs(p.x) + 0.3f < 2.2f && std::abs(p.z) + 0.3f < 2.2f) insideAabb = true;
    steps(1);
  }
  EXPECT_TRUE(insideAabb);
  EXPECT_EQ(plateTally->enters, GetParam().enters ? 1 : 0);
  EXPECT_EQ(plateTally->exits, GetParam().enters ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Offsets, RotatedTriggerTest,
                         ::testing::Values(NearMiss{1.2f, false}, NearMiss{0.6f, false},
                                           NearMiss{0.45f, true}, NearMiss{0.0f, true}),
                         [](const auto& info) {
                           return "offset" +
                                  std::to_string(static_cast<int>(info.param.offset * 100)) + "cm";
                         });

struct PairRule {
  const char* name;
  bool triggerA, bodyA, triggerB, bodyB;
  bool reports;
};

class PairRuleTest : public PhysicsTest, public ::testing::WithParamInterface<PairRule> {};

// A pair reports only if one side carries a Rigidbody, triggers included.
TEST_P(PairRuleTest, NeedsARigidbodyOnOneSide) {
  const PairRule& r = GetParam();
  auto* a = object("A", {0, 0, 0});
  box(a, {2, 2, 2}, r.triggerA);
  if (r.bodyA) body(a, true);
  auto* b = object("B", {0.5f, 0, 0});
  sphere(b, 0.5f, r.triggerB);
  if (r.bodyB) body(b, true);
  Tally* ta = record(a);
  Tally* tb = record(b);
  steps(3);
  EXPECT_EQ(ta->enters, r.reports ? 1 : 0);
  EXPECT_EQ(tb->enters, r.reports ? 1 : 0);
  EXPECT_EQ(ta->stays, r.reports ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PairRuleTest,
    ::testing::Values(PairRule{"StaticTriggerStaticSolid", true, false, false, false, false},
                      PairRule{"StaticTriggerStaticTrigger", true, false, true, false, false},
                      PairRule{"StaticTriggerKinematicSolid", true, false, false, true, true},
                      PairRule{"KinematicTriggerStaticSolid", true, true, false, false, true},
                      PairRule{"StaticTriggerKinematicTrigger", true, false, true, true, true},
                      PairRule{"KinematicTriggerKinematicTrigger", true, true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Ending {
  DisableBallCollider,
  DisableZoneCollider,
  DeactivateBall,
  DestroyBall,
  DeactivateZoneParent
};

std::string EndingName(const ::testing::TestParamInfo<Ending>& info) {
  static const char* const names[] = {"DisableBallCollider", "DisableZoneCollider",
                                      "DeactivateBall", "DestroyBall", "DeactivateZoneParent"};
  return names[static_cast<int>(info.param)];
}

class EndingTest : public PhysicsTest, public ::testing::WithParamInterface<Ending> {};

// Taking a collider out mid-overlap sends the exit to both sides right away; nothing follows.
TEST_P(EndingTest, RemovalMidOverlapExitsBothSides) {
  auto* holder = object("Holder", {0, 0, 0});
  auto* zone = object("Zone", {0, 0, 0}, holder->transform());
  BoxCollider* zoneCollider = box(zone, {2, 2, 2}, true);
  Tally* zoneTally = record(zone);
  auto* ball = object("Ball", {0, 0, 0});
  SphereCollider* ballCollider = sphere(ball, 0.5f);
  body(ball, true);
  Tally* ballTally = record(ball);
  steps(3);
  ASSERT_EQ(zoneTally->enters, 1);
  ASSERT_EQ(zoneTally->stays, 2);

  switch (GetParam()) {
    case Ending::DisableBallCollider:
      ballCollider->setEnabled(false);
      break;
    case Ending::DisableZoneCollider:
      zoneCollider->setEnabled(false);
      break;
    case Ending::DeactivateBall:
      ball->SetActive(false);
      break;
    case Ending::DestroyBall:
      GameObject::DestroyImmediate(ball);
      break;
    case Ending::DeactivateZoneParent:
      holder->SetActive(false);
      break;
  }
  EXPECT_EQ(zoneTally->exits, 1);
  EXPECT_EQ(ballTally->exits, 1);
  steps(5);
  EXPECT_EQ(zoneTally->exits, 1);
  EXPECT_EQ(ballTally->exits, 1);
  EXPECT_EQ(zoneTally->stays, 2);
  EXPECT_EQ(zoneTally->enters, 1);
  EXPECT_EQ(world().pairCount(), 0u);

  // Coming back while still overlapping enters again.
  switch (GetParam()) {
    case Ending::DisableBallCollider:
      ballCollider->setEnabled(true);
      break;
    case Ending::DisableZoneCollider:
      zoneCollider->setEnabled(true);
      break;
    case Ending::DeactivateBall:
      ball->SetActive(true);
      break;
    case Ending::DestroyBall:
      return;
    case Ending::DeactivateZoneParent:
      holder->SetActive(true);
      break;
  }
  steps(2);
  EXPECT_EQ(zoneTally->enters, 2);
  EXPECT_EQ(ballTally->enters, 2);
}

INSTANTIATE_TEST_SUITE_P(Endings, EndingTest,
                         ::testing::Values(Ending::DisableBallCollider, Ending::DisableZoneCollider,
                                           Ending::DeactivateBall, Ending::DestroyBall,
                                           Ending::DeactivateZoneParent),
                         EndingName);

// Deferred destruction (the usual way) ends the overlap before the object's components go.
TEST_F(PhysicsTest, DestroyAtEndOfFrameExitsBeforeTheObjectGoes) {
  auto* zone = object("Zone", {0, 0, 0});
  box(zone, {2, 2, 2}, true);
  Tally* zoneTally = record(zone);
  auto* ball = object("Ball", {0, 0, 0});
  sphere(ball, 0.5f);
  body(ball, true);
  Tally* ballTally = record(ball);
  steps(2);
  GameObject::Destroy(ball);
  steps(1);  // the destruction happens at the end of this frame, after the step's stay
  EXPECT_EQ(zoneTally->exits, 1);
  EXPECT_EQ(ballTally->exits, 1);
  EXPECT_EQ(world().colliderCount(), 1u);
  steps(3);
  EXPECT_EQ(zoneTally->exits, 1);
}

// A callback that disables the other collider ends that pair once, without a second exit.
TEST_F(PhysicsTest, CallbackDisablingTheOtherSideIsSafe) {
  struct Closer : Component {
    void OnTriggerEnter(Collider* other) override { other->setEnabled(false); }
  };
  auto* zone = object("Zone", {0, 0, 0});
  box(zone, {2, 2, 2}, true);
  zone->AddComponent<Closer>();
  Tally* zoneTally = record(zone);
  auto* ball = object("Ball", {0, 0, 0});
  sphere(ball, 0.5f);
  body(ball, true);
  Tally* ballTally = record(ball);
  steps(3);
  // The pair ended inside the first callback: each side exits once, and nobody after the
  // Closer hears a stale enter.
  EXPECT_EQ(zoneTally->exits, 1);
  EXPECT_EQ(ballTally->exits, 1);
  EXPECT_EQ(zoneTally->enters, 0);
  EXPECT_EQ(ballTally->enters, 0);
  EXPECT_EQ(zoneTally->stays, 0);
  EXPECT_EQ(world().pairCount(), 0u);
}

// A trigger on a child of a kinematic body moves with it and reports against static colliders.
TEST_F(PhysicsTest, ChildTriggerOfABodyMovesWithIt) {
  auto* wall = object("Wall", {3, 0, 0});
  box(wall, {1, 2, 2});
  Tally* wallTally = record(wall);
  auto* unit = object("Unit", {0, 0, 0});
  body(unit, true);
  auto* blade = object("Blade", {0, 0, 0}, unit->transform());
  blade->transform()->setLocalPosition({1, 0, 0});
  sphere(blade, 0.4f, true);
  Tally* bladeTally = record(blade);
  steps(2);
  EXPECT_EQ(bladeTally->enters, 0);
  unit->transform()->setPosition({1.5f, 0, 0});  // blade at 2.5, wall face at 2.5
  steps(2);
  EXPECT_EQ(bladeTally->enters, 1);
  EXPECT_EQ(wallTally->enters, 1);
  EXPECT_EQ(wallTally->others.front(), "enter:Blade");
}

}  // namespace

namespace {
// A resting body falls asleep; a static trigger moved onto it still reports the overlap.
TEST_F(PhysicsTest, MovedStaticTriggerFindsASleepingBody) {
  auto* floor = object("Floor", {0, -0.5f, 0});
  box(floor, {20, 1, 20});
  auto* ball = object("Ball", {0, 0.5f, 0});
  sphere(ball, 0.5f);
  Rigidbody* rb = body(ball, false);
  auto* zone = object("Zone", {5, 0.5f, 0});
  box(zone, {1, 1, 1}, true);
  Tally* zoneTally = record(zone);
  ASSERT_TRUE(engine_.runUntil(
      1000, [&] { return rb->IsSleeping(); }, kDt));
  zone->transform()->setPosition({0, 0.5f, 0});
  steps(3);
  EXPECT_EQ(zoneTally->enters, 1);
  EXPECT_EQ(zoneTally->stays, 2);  // the pair stands while the body sleeps
  zone->transform()->setPosition({5, 0.5f, 0});
  steps(2);
  EXPECT_EQ(zoneTally->exits, 1);
}
}  // namespace

// A callback that destroys the other object at once: its exits go out while it still exists,
// and the pairs of the step still waiting for it are dropped, not delivered to freed objects.
TEST_F(PhysicsTest, CallbackDestroyingTheOtherObjectDropsItsWaitingPairs) {
  struct Destroyer : Component {
    void OnTriggerEnter(Collider* other) override {
      GameObject::DestroyImmediate(other->gameObject());
    }
  };
  // Lower ids first: the first zone's enter comes before the second's.
  auto* first = object("First", {-0.5f, 0, 0});
  box(first, {2, 2, 2}, true);
  first->AddComponent<Destroyer>();
  Tally* firstTally = record(first);
  auto* second = object("Second", {0.5f, 0, 0});
  box(second, {2, 2, 2}, true);
  Tally* secondTally = record(second);
  auto* ball = object("Ball", {0, 0, 0});
  sphere(ball, 0.5f);
  body(ball, true);
  Tally* ballTally = record(ball);
  steps(3);
  EXPECT_EQ(firstTally->enters, 0);  // the Destroyer came first and ended the pair
  EXPECT_EQ(secondTally->enters, 0);
  EXPECT_EQ(ballTally->enters, 0);
  EXPECT_EQ(firstTally->exits, 1);
  EXPECT_EQ(secondTally->exits, 1);
  EXPECT_EQ(ballTally->exits, 2);
  EXPECT_EQ(world().pairCount(), 0u);
  EXPECT_EQ(world().colliderCount(), 2u);
}

// Physics skips components that take no callbacks; one that inherits its callbacks from a
// base still gets them.
TEST_F(PhysicsTest, InheritedCallbacksAreDelivered) {
  struct Inherited : kr_test::Recorder {
    using Recorder::Recorder;
  };
  static_assert(Component::physicsHooksOf<Inherited>() ==
                (Component::kTriggerHooks | Component::kCollisionHooks));
  static_assert(Component::physicsHooksOf<Rigidbody>() == 0);
  auto* zone = object("Zone", {0, 0, 0});
  box(zone, {2, 2, 2}, true);
  Tally tally;
  zone->AddComponent<Inherited>(&tally, &step_);
  auto* ball = object("Ball", {0, 0, 0});
  sphere(ball, 0.5f);
  body(ball, true);
  steps(2);
  EXPECT_EQ(tally.enters, 1);
  EXPECT_EQ(tally.stays, 1);
}
