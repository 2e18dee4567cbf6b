/*
 * Runs small scenes through the engine's physics and checks the results against hand-worked
 * numbers: flight and landing, forces, frozen axes, layers, triggers, ray queries and bad input. A
 * typical test builds objects with the fixture's helpers, advances time through steps(), then
 * reads transforms, bodies or the Tally that record() returned. Callback counts change while steps
 * run, so they are read after stepping, whereas several ray tests query without a step. The layer
 * and raycast tests derive their own fixtures from PhysicsTest; the layer-name table runs without
 * one.
 */
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "physics_fixture.h"

using namespace engine;
using kr_test::PhysicsTest;
using kr_test::Tally;

namespace {

// An impulse launches a ball along the gravity parabola; it lands on a floor box, reports the
// landing once on both sides and comes to rest asleep.
TEST_F(PhysicsTest, ImpulseFollowsBallisticArcThenLandsAndRests) {
  // The box is 1 high and centred at -0.5, so its top face is the plane y = 0.
  auto* floor = object("Floor", {0, -0.5f, 0});
  box(floor, {40, 1, 40});
  Tally* floorTally = record(floor);

  auto* ball = object("Ball", {0, 3, 0});
  sphere(ball, 0.5f);
  Rigidbody* rb = body(ball, false);
  rb->setMass(2.0f);
  rb->setConstraints(RigidbodyConstraints::FreezeRotation);  // slides to a stop, no rolling
  Tally* ballTally = record(ball);
  rb->AddForce({4, 10, 0}, ForceMode::Impulse);  // v0 = (2, 5, 0)

  // The 25 steps cover half a second. Velocity is advanced before position, so the ball trails the
  // exact parabola by 0.5 * 9.81 * kDt * t, which reaches 0.049 at t = 0.5 and explains the 0.06
  // tolerance on y.
  for (int i = 1; i <= 25; ++i) {
    steps(1);
    const float t = kDt * static_cast<float>(i);
    const Vector3 p = ball->transform()->position();
    EXPECT_NEAR(p.x, 2.0f * t, 0.02f) << "t=" << t;
    EXPECT_NEAR(p.y, 3.0f + 5.0f * t - 0.5f * 9.81f * t * t, 0.06f) << "t=" << t;
  }
  // At t = 0.5 the ball is near y = 4.27, still well clear of the floor.
  EXPECT_EQ(ballTally->collisions, 0);
  // Apex at t = 5/9.81, then down to y = 0.5: about 1.5 s of flight in all.
  steps(100);
  EXPECT_EQ(ballTally->collisions, 1);
  EXPECT_EQ(floorTally->collisions, 1);
  const Collision& hit = ballTally->lastCollision;
  EXPECT_EQ(hit.collider, floor->GetComponent<Collider>());
  EXPECT_EQ(hit.gameObject, floor);
  // The floor has a collider but no Rigidbody, so the ball's record holds null here while the
  // floor's record names rb.
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_GT(hit.contactCount(), 0);
  EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);  // away from the floor, towards the ball
  EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
  // Falling from the apex near y = 4.27 to 0.5 gives about 8.6 m/s, so the bound of 5 leaves room.
  EXPECT_GT(hit.relativeVelocity.y, 5.0f);  // the floor rushes up at the falling ball
  EXPECT_NEAR(floorTally->lastCollision.contacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_EQ(floorTally->lastCollision.rigidbody, rb);

  // Five more seconds let the slide die out. The counts must stay at one, because a lasting
  // contact is not a new landing.
  steps(250);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
  EXPECT_LT(glm::length(rb->velocity()), 0.05f);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(ballTally->collisions, 1);
  EXPECT_EQ(floorTally->collisions, 1);
}

TEST_F(PhysicsTest, VelocityChangeIgnoresMassAndGravityCanBeOff) {
  auto* a = object("A", {0, 0, 0});
  sphere(a, 0.5f);
  Rigidbody* rb = body(a, false, false);
  rb->setMass(10.0f);
  // This adds 1 m/s whatever the mass, while the impulse below is divided by it: 20 / 10 = 2 m/s.
  // After one second that gives x = 1 and z = 2.
  rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
  rb->AddForce({0, 0, 20}, ForceMode::Impulse);
  steps(50);  // one second
  EXPECT_NEAR(a->transform()->position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(a->transform()->position().z, 2.0f, 1e-3f);
  EXPECT_NEAR(a->transform()->position().y, 0.0f, 1e-4f);
}

// Setting the Transform of a dynamic body moves the body; the body keeps writing back.
TEST_F(PhysicsTest, TransformAndDynamicBodyStayInSync) {
  auto* a = object("A", {0, 0, 0});
  sphere(a, 0.5f);
  Rigidbody* rb = body(a, false);
  steps(10);
  EXPECT_LT(a->transform()->position().y, -0.1f);
  // Saved because the teleport keeps the velocity: after ten steps vy is about -1.96, so the next
  // step should end near 10 + (-1.96 - 0.196) * 0.02 = 9.957.
  const float vy = rb->velocity().y;
  a->transform()->setPosition({5, 10, 0});
  steps(1);
  EXPECT_NEAR(a->transform()->position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(a->transform()->position().y, 10.0f + (vy - 9.81f * kDt) * kDt, 1e-3f);
  EXPECT_NEAR(rb->position().y, a->transform()->position().y, 1e-5f);
  a->transform()->setPosition({0, 20, 0});  // a teleport wakes the body
  steps(1);
  EXPECT_FALSE(rb->IsSleeping());
  const float at = a->transform()->position().y;
  // Sleeping clears the velocity and holds the body in place, even with gravity on, until it is
  // woken.
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(rb->velocity(), Vector3(0.0f));
  steps(5);
  EXPECT_NEAR(a->transform()->position().y, at, 1e-5f);
  rb->WakeUp();
  steps(5);
  // The ball slept at about 19.95, and five steps from rest add 0.059 of fall, so it ends near
  // 19.89. Without the wake-up it would still be above 19.9.
  EXPECT_LT(a->transform()->position().y, 19.9f);
}

// Walkers stand on a capsule with X and Z rotation frozen: an off-centre hit cannot tip them.
TEST_F(PhysicsTest, FrozenRotationKeepsACapsuleUpright) {
  auto* floor = object("Floor", {0, -0.5f, 0});
  box(floor, {20, 1, 20});
  std::vector<GameObject*> walkers;
  // The frozen walker is built first and so becomes walkers[0]. Height 2 with the centre at y = 1
  // stands both capsules on the floor.
  for (bool frozen : {true, false}) {
    auto* w = object(frozen ? "Frozen" : "Free", {frozen ? -3.0f : 3.0f, 1.0f, 0});
    auto* cap = w->AddComponent<CapsuleCollider>();
    cap->setRadius(0.3f);
    cap->setHeight(2.0f);
    Rigidbody* rb = body(w, false);
    if (frozen)
      rb->setConstraints(RigidbodyConstraints::FreezeRotationX |
                         RigidbodyConstraints::FreezeRotationZ);
    auto* ball = object("Ball", w->transform()->position() + Vector3(0.0f, 1.6f, 0.0f));
    sphere(ball, 0.25f);
    Rigidbody* brb = body(ball, false, false);
    brb->setMass(5.0f);
    brb->setVelocity({-0.0f, 0, 0});
    // The centres start 1.0 apart sideways and the radii add up to 0.55, so the gap of 0.45 closes
    // in about four steps at 6 * 0.02 = 0.12 per step.
    ball->transform()->setPosition(w->transform()->position() + Vector3(1.0f, 0.7f, 0.0f));
    brb->setVelocity({-6, 0, 0});  // strikes the capsule near its top
    walkers.push_back(w);
  }
  steps(100);
  // The dot product of two unit vectors is the cosine of the tilt: 0.9999 allows less than one
  // degree, while below 0.99 means more than about eight.
  const float frozenTilt = glm::dot(walkers[0]->transform()->up(), kUp);
  const float freeTilt = glm::dot(walkers[1]->transform()->up(), kUp);
  EXPECT_GT(frozenTilt, 0.9999f);
  EXPECT_LT(freeTilt, 0.99f);
}

// One row of the parameter table: whether Role and Floor ignore one another, and whether the ball
// should then end up on the floor.
struct LayerCase {
  bool ignore;
  bool landsOnFloor;
};
class LayerCollisionTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerCollisionTest, IgnoredLayerPairsPassThrough) {
  const int role = LayerMask::NameToLayer("Role");
  const int floorLayer = LayerMask::NameToLayer("Floor");
  Physics::IgnoreLayerCollision(role, floorLayer, GetParam().ignore);
  // The layers come in the opposite order to the call above, so this also checks that the matrix
  // is symmetric.
  EXPECT_EQ(Physics::GetIgnoreLayerCollision(floorLayer, role), GetParam().ignore);
  auto* floor = object("Floor", {0, -0.5f, 0});
  floor->setLayer(floorLayer);
  box(floor, {10, 1, 10});
  // The sensor spans y = -2.5 to -1.5, below the floor's underside at -1, and shares the floor's
  // layer, so the same matrix entry governs both.
  auto* sensor = object("Sensor", {0, -2.0f, 0});
  sensor->setLayer(floorLayer);
  box(sensor, {10, 1, 10}, true);
  Tally* sensorTally = record(sensor);
  auto* ball = object("Ball", {0, 1, 0});
  ball->setLayer(role);
  sphere(ball, 0.5f);
  body(ball, false);
  // In these 1.2 s an unhindered ball drops about 7 m, right past the sensor, while a landed one
  // rests at 0.5, above the 0.4 threshold.
  steps(60);
  EXPECT_EQ(ball->transform()->position().y > 0.4f, GetParam().landsOnFloor);
  EXPECT_EQ(sensorTally->enters, 0);  // ignored: passes through unseen; kept: never gets there
}

INSTANTIATE_TEST_SUITE_P(Matrix, LayerCollisionTest,
                         ::testing::Values(LayerCase{false, true}, LayerCase{true, false}),
                         [](const auto& info) {
                           // Gives the names CollidingLandsOnFloor and IgnoredFallsThrough; gtest
                           // accepts just letters, digits and underscores here.
                           return std::string(info.param.ignore ? "Ignored" : "Colliding") +
                                  (info.param.landsOnFloor ? "LandsOnFloor" : "FallsThrough");
                         });

// Changing the matrix or an object's layer while overlapping ends the pair at the next step.
TEST_F(PhysicsTest, LayerChangeMidOverlapExits) {
  auto* zone = object("Zone", {0, 0, 0});
  box(zone, {2, 2, 2}, true);
  Tally* zoneTally = record(zone);
  auto* ball = object("Ball", {0, 0, 0});
  sphere(ball, 0.5f);
  // A kinematic ball stays at the origin, so the overlap can end through the layer change alone,
  // not through movement.
  body(ball, true);
  steps(2);
  ASSERT_EQ(zoneTally->enters, 1);
  Physics::IgnoreLayerCollision(0, 10);
  // The matrix entry for 0 and 10 starts to matter to the ball once it joins layer 10.
  ball->setLayer(10);
  steps(1);
  EXPECT_EQ(zoneTally->exits, 1);
  Physics::IgnoreLayerCollision(0, 10, false);
  steps(1);
  // Allowing the pair again counts as a new overlap, so a second enter arrives though nothing
  // moved.
  EXPECT_EQ(zoneTally->enters, 2);
}

class RaycastTest : public PhysicsTest {
 protected:
  // Lines the colliders up along +x with their faces towards the origin at 2.5, 4.5, 6.5 and 9. No
  // step runs here, so a test's first query has to pick them up itself.
  void SetUp() override {
    trigger_ = object("Trigger", {3, 0, 0});
    box(trigger_, {1, 1, 1}, true);
    near_ = object("Near", {5, 0, 0});
    box(near_, {1, 1, 1});
    hidden_ = object("Hidden", {7, 0, 0});
    hidden_->setLayer(LayerMask::NameToLayer("Ignore Raycast"));
    box(hidden_, {1, 1, 1});
    far_ = object("Far", {10, 0, 0});
    far_->setLayer(LayerMask::NameToLayer("Build"));
    far_->transform()->setLocalScale({2, 2, 2});
    sphere(far_, 0.5f);  // radius 1 after scaling
  }
  GameObject *trigger_, *near_, *hidden_, *far_;
};

TEST_F(RaycastTest, NearestHitRespectsMaskTriggersAndDistance) {
  RaycastHit hit;
  // The direction has length 2, yet the distance must come out in world units: 4.5, not 2.25. The
  // trigger in front, at 2.5, is skipped by default.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit));
  EXPECT_EQ(hit.collider, near_->GetComponent<Collider>());
  EXPECT_EQ(hit.transform, near_->transform());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);

  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::kInfinity,
                               Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.transform, trigger_->transform());

  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, LayerMask::GetMask({"Build"})));
  EXPECT_EQ(hit.transform, far_->transform());
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);  // the sphere scaled with its object

  // Naming the layer in the mask reaches a collider that the default mask leaves out.
  ASSERT_TRUE(
      Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, LayerMask::GetMask({"Ignore Raycast"})));
  EXPECT_EQ(hit.transform, hidden_->transform());

  // The first ray stops 0.1 short of Near's face, the second points away from the row, and the
  // third asks for a layer no collider is on.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 4.4f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, LayerMask::GetMask({"Water"})));
}

TEST_F(RaycastTest, AllHitsComeNearestFirst) {
  // Seen from x = 20 the row is reversed: entry points at 11, 7.5, 5.5 and 3.5 give distances 9,
  // 12.5, 14.5 and 16.5.
  auto hits = Physics::RaycastAll({20, 0, 0}, {-1, 0, 0}, 100.0f, Physics::kAllLayers,
                                  QueryTriggerInteraction::Collide);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].transform, far_->transform());
  EXPECT_EQ(hits[1].transform, hidden_->transform());
  EXPECT_EQ(hits[2].transform, near_->transform());
  EXPECT_EQ(hits[3].transform, trigger_->transform());
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
  EXPECT_EQ(Physics::RaycastAll({20, 0, 0}, {-1, 0, 0}).size(), 2u);  // default mask, no triggers
}

TEST_F(RaycastTest, SeesMovedAndNewCollidersWithoutAStep) {
  // No step separates these edits from the rays, so the query itself must take in both the moved
  // box and the new sphere.
  near_->transform()->setPosition({0, 5, 0});
  auto* fresh = object("Fresh", {2, 0, 0});
  sphere(fresh, 0.25f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.transform, fresh->transform());
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit));
  EXPECT_EQ(hit.transform, near_->transform());
}

TEST_F(RaycastTest, HitsTheRightColliderOfACompoundBody) {
  auto* unit = object("Unit", {0, 0, 5});
  body(unit, true);
  auto* head = object("Head", {0, 0, 0}, unit->transform());
  // object() places the head in world space, so the offset from the unit is set afterwards as a
  // local one, which puts the head at (0, 2, 5).
  head->transform()->setLocalPosition({0, 2, 0});
  SphereCollider* headCollider = sphere(head, 0.5f);
  auto* torso = unit->AddComponent<CapsuleCollider>();
  torso->setCenter({0, 0.5f, 0});
  steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, headCollider);
  // The head has no Rigidbody of its own; the hit reports the one on its parent.
  EXPECT_EQ(hit.rigidbody, unit->GetComponent<Rigidbody>());
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, torso);
  EXPECT_NEAR(hit.distance, 4.5f, 5e-3f);  // rays meet rounded shapes to within a few mm
  // Capsule height 2 caps included: its top is 1.5 above the centre's base.
  ASSERT_TRUE(Physics::Raycast({0, 10, 5}, {0, -1, 0}, hit, 100.0f, Physics::kAllLayers));
  // The head covers y = 1.5 to 2.5 and the torso -0.5 to 1.5, so a ray from above meets the head
  // first.
  EXPECT_EQ(hit.collider, headCollider);
  // A part on another layer than its body: the mask picks parts, not the body's own object.
  head->setLayer(LayerMask::NameToLayer("Build"));
  auto hits = Physics::RaycastAll({0, 10, 5}, {0, -1, 0}, 100.0f, LayerMask::GetMask({"Build"}));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].collider, headCollider);
  hits = Physics::RaycastAll({0, 10, 5}, {0, -1, 0}, 100.0f, LayerMask::GetMask({"Default"}));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].collider, torso);
  EXPECT_TRUE(
      Physics::RaycastAll({0, 10, 5}, {0, -1, 0}, 100.0f, LayerMask::GetMask({"Water"})).empty());
}

TEST_F(PhysicsTest, BadQueriesAreLoggedNotFatal) {
  Log::Capture capture;
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({NAN, 0, 0}, {1, 0, 0}, hit));
  EXPECT_TRUE(capture.contains("non-zero direction"));
  Physics::IgnoreLayerCollision(40, 1);
  EXPECT_TRUE(capture.contains("0..31"));
  auto* a = object("A", {0, 0, 0});
  Rigidbody* rb = body(a, false);
  // The bad value is refused and the earlier mass of 1 stays.
  rb->setMass(-1.0f);
  EXPECT_EQ(rb->mass(), 1.0f);
  rb->AddForce({INFINITY, 0, 0}, ForceMode::Impulse);
  auto* cap = a->AddComponent<CapsuleCollider>();
  cap->setDirection(7);
  steps(2);
  // These checks wait until after the steps, so a message counts whether a setter or the stepping
  // raised it.
  EXPECT_TRUE(capture.contains("must be positive"));
  EXPECT_TRUE(capture.contains("non-finite force"));
  EXPECT_TRUE(capture.contains("direction 7"));
  EXPECT_TRUE(std::isfinite(a->transform()->position().x));
}

TEST(LayerMaskTest, NamesAndMasks) {
  struct Row {
    const char* name;
    int layer;
  };
  for (const Row& r : {Row{"Default", 0}, Row{"TransparentFX", 1}, Row{"Ignore Raycast", 2},
                       Row{"Water", 4}, Row{"UI", 5}, Row{"Transparent", 8}, Row{"Role", 9},
                       Row{"Enemy", 10}, Row{"Floor", 11}, Row{"Build", 12}}) {
    EXPECT_EQ(LayerMask::NameToLayer(r.name), r.layer) << r.name;
    EXPECT_EQ(LayerMask::LayerToName(r.layer), r.name);
  }
  // Lookup is case-sensitive: "Role" is 9, but "role" is unknown and gives -1.
  EXPECT_EQ(LayerMask::NameToLayer("role"), -1);
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  EXPECT_EQ(LayerMask::LayerToName(99), "");
  Log::Capture capture;
  // An unknown name is logged and adds no bit, while the others still count: 2048 + 4096 = 6144.
  EXPECT_EQ(LayerMask::GetMask({"Floor", "Build", "Nope"}), (1 << 11) | (1 << 12));
  EXPECT_TRUE(capture.contains("Nope"));
  EXPECT_EQ(LayerMask::GetMask({}), 0);
}

}  // namespace

namespace {
// Units switch at run time: dying makes the body kinematic, a waiting survivor's body collider
// becomes a trigger.
TEST_F(PhysicsTest, KinematicAndTriggerSwitchesAtRunTime) {
  auto* floor = object("Floor", {0, -0.5f, 0});
  box(floor, {20, 1, 20});
  Tally* floorTally = record(floor);
  auto* ball = object("Ball", {0, 3, 0});
  SphereCollider* collider = sphere(ball, 0.5f);
  Rigidbody* rb = body(ball, false);
  steps(10);
  rb->setIsKinematic(true);
  steps(1);
  // The height is sampled one step after the switch; 20 further steps must not change it, although
  // the ball was falling at about 2 m/s.
  const float held = ball->transform()->position().y;
  steps(20);
  EXPECT_NEAR(ball->transform()->position().y, held, 1e-5f);
  ball->transform()->setPosition({1, 2, 0});
  steps(1);
  EXPECT_NEAR(rb->position().x, 1.0f, 1e-5f);
  // From y = 2 the drop to 0.5 takes about 0.55 s, well within the 100 steps, and is the floor's
  // first contact.
  rb->setIsKinematic(false);
  steps(100);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
  EXPECT_EQ(floorTally->collisions, 1);

  collider->setIsTrigger(true);  // now it sinks through and the floor sees a trigger overlap
  steps(5);
  // Five steps of free fall from rest cover 0.059, which takes the centre from 0.5 to about 0.44.
  EXPECT_LT(ball->transform()->position().y, 0.45f);
  EXPECT_EQ(floorTally->enters, 1);

  // Back to solid while still overlapping: the trigger overlap ends with an exit.
  collider->setIsTrigger(false);
  steps(1);
  EXPECT_EQ(floorTally->exits, 1);
}

// A collider on a child object moves with the body when the child moves.
TEST_F(PhysicsTest, ChildColliderOfABodyFollowsTheChild) {
  auto* unit = object("Unit", {0, 0, 0});
  body(unit, true);
  auto* torso = unit->AddComponent<CapsuleCollider>();
  torso->setCenter({0, 1, 0});
  auto* arm = object("Arm", {0, 0, 0}, unit->transform());
  SphereCollider* fist = sphere(arm, 0.2f);
  arm->transform()->setLocalPosition({0, 1, 1});
  steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 5}, {0, 0, -1}, hit));
  EXPECT_EQ(hit.collider, fist);
  // The fist's front is at z = 1.2, so the ray from z = 5 travels 3.8. Moving the arm to z = 2
  // must shorten that to 2.8; a collider left behind would still give 3.8.
  EXPECT_NEAR(hit.distance, 3.8f, 5e-3f);
  arm->transform()->setLocalPosition({0, 1, 2});
  steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 1, 5}, {0, 0, -1}, hit));
  EXPECT_NEAR(hit.distance, 2.8f, 5e-3f);
}
}  // namespace
