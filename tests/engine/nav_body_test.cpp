// A unit with both a dynamic Rigidbody and a NavMeshAgent, on real Bullet and DetourCrowd.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 40.0;

class NavBodyTest : public ::testing::Test {
 protected:
  Engine engine;

  void SetUp() override {
    // The same 40 x 40 floor, top at y = 0, for physics and for the mesh.
    auto* floor = GameObject::Create("Floor");
    floor->transform()->setPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->setSize({40, 1, 40});
    NavMeshBuildInput in;
    NavBox box;
    box.center = {0, -0.25f, 0};
    box.halfExtents = {20, 0.25f, 20};
    in.floorBoxes.push_back(box);
    ASSERT_TRUE(engine.system<NavSystem>().Build(in));
  }

  // An upright capsule unit standing on its feet at `at`.
  NavMeshAgent* unit(const Vector3& at) {
    auto* go = GameObject::Create("Unit");
    go->transform()->setPosition(at);
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->setRadius(0.4f);
    cap->setHeight(2.0f);
    cap->setCenter({0, 1, 0});
    body_ = go->AddComponent<Rigidbody>();
    body_->setConstraints(RigidbodyConstraints::FreezeRotation);
    return go->AddComponent<NavMeshAgent>();
  }

  static bool arrived(const NavMeshAgent* a, const Vector3& goal) {
    const Vector3 p = a->transform()->position();
    return !a->pathPending() && std::hypot(p.x - goal.x, p.z - goal.z) < 0.3f;
  }

  Rigidbody* body_ = nullptr;
};

}  // namespace

TEST_F(NavBodyTest, DynamicBodyWalksItsPathAtTheAgentSpeed) {
  NavMeshAgent* agent = unit({-10, 0, 0});
  ASSERT_TRUE(agent->isOnNavMesh());
  const Vector3 goal{10, 0, 0};
  ASSERT_TRUE(agent->SetDestination(goal));

  // Two seconds at 3.5 m/s, less the start (path search, accelerating at 8 m/s²).
  engine.runFrames(80, kFrame);
  const Vector3 p = agent->transform()->position();
  EXPECT_GT(p.x + 10.0f, 0.85f * agent->speed() * 2.0f - 0.8f) << "crawled to x = " << p.x;
  EXPECT_NEAR(p.z, 0.0f, 0.1f);
  EXPECT_NEAR(p.y, 0.0f, 0.25f);  // on the mesh, not sinking or falling
  EXPECT_TRUE(agent->hasPath());
  EXPECT_NEAR(glm::length(body_->velocity()), agent->speed(), 0.3f);  // contacts see the walk

  ASSERT_TRUE(engine.runUntil(
      160, [&] { return arrived(agent, goal); }, kFrame));
}

TEST_F(NavBodyTest, KnockBackHandsTheUnitToPhysicsAndTheAgentWalksOnFromWhereItLands) {
  NavMeshAgent* agent = unit({-10, 0, 0});
  const Vector3 goal{10, 0, 0};
  ASSERT_TRUE(agent->SetDestination(goal));
  engine.runFrames(40, kFrame);
  const Vector3 before = agent->transform()->position();
  ASSERT_GT(before.x, -8.5f);

  // A sideways blow with some lift.
  body_->AddForce(Vector3{0, 3, 7} * body_->mass(), ForceMode::Impulse);
  EXPECT_TRUE(body_->isKnockedBack());
  float highest = before.y;
  const bool landed = engine.runUntil(
      200,
      [&] {
        highest = std::max(highest, agent->transform()->position().y);
        return !body_->isKnockedBack();
      },
      kFrame);
  ASSERT_TRUE(landed);
  const Vector3 fell = agent->transform()->position();
  EXPECT_GT(highest, before.y + 0.2f);    // thrown up, not held on the mesh
  EXPECT_GT(fell.z, 1.5f);                // physics moved it off its line
  EXPECT_EQ(agent->destination(), goal);  // kept through the flight

  // The agent takes over where the body came to rest, with no snap back to its old line.
  engine.runFrames(1, kFrame);
  EXPECT_FALSE(agent->isKnockedBack());
  EXPECT_TRUE(agent->isOnNavMesh());
  const Vector3 resumed = agent->transform()->position();
  EXPECT_LT(std::hypot(resumed.x - fell.x, resumed.z - fell.z), 0.2f);
  ASSERT_TRUE(engine.runUntil(
      200, [&] { return arrived(agent, goal); }, kFrame))
      << "stuck at " << agent->transform()->position().x << ", "
      << agent->transform()->position().z;
}

// Without steering (the agent disabled, or the mesh gone) the body is physics' again.
TEST_F(NavBodyTest, AgentOffDutyLeavesTheBodyToPhysics) {
  for (const bool clearMesh : {false, true}) {
    SCOPED_TRACE(clearMesh ? "mesh cleared" : "agent disabled");
    if (clearMesh) {
      NavMeshBuildInput in;
      NavBox box;
      box.center = {0, -0.25f, 0};
      box.halfExtents = {20, 0.25f, 20};
      in.floorBoxes.push_back(box);
      ASSERT_TRUE(engine.system<NavSystem>().Build(in));
    }
    NavMeshAgent* agent = unit({-10, 0, clearMesh ? 5.0f : 0.0f});
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    engine.runFrames(20, kFrame);
    ASSERT_TRUE(body_->isSteered());
    if (clearMesh)
      engine.system<NavSystem>().Clear();
    else
      agent->setEnabled(false);
    EXPECT_FALSE(body_->isSteered());
    // No longer placed at its Transform every step: a push up carries it off the floor.
    body_->AddForce(Vector3{0, 4, 0}, ForceMode::VelocityChange);
    const float before = agent->transform()->position().y;
    engine.runFrames(8, kFrame);
    EXPECT_GT(agent->transform()->position().y, before + 0.5f);
    EXPECT_FALSE(body_->isKnockedBack());
  }
}

// Wherever a blow sends it, a unit ends up back on the mesh: landed beyond the mesh's edge on
// floor the mesh does not cover, or thrown off the floor altogether and falling.
TEST_F(NavBodyTest, KnockedOffTheMeshOrOutOfTheWorldTheUnitComesBackToTheMesh) {
  // The mesh covers only the middle of the floor: x and z within 8.
  NavMeshBuildInput in;
  NavBox box;
  box.center = {0, -0.25f, 0};
  box.halfExtents = {8, 0.25f, 8};
  in.floorBoxes.push_back(box);
  ASSERT_TRUE(engine.system<NavSystem>().Build(in));

  struct Case {
    const char* what;
    Vector3 blow;  // velocity change
    float beyond;  // x the unit must pass in flight
  } cases[] = {
      {"onto the floor past the mesh", {9, 3, 0}, 11.0f},
      {"off the floor, falling", {40, 6, 0}, 20.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshAgent* agent = unit({6, 0, 0});
    ASSERT_TRUE(agent->isOnNavMesh());
    engine.runFrames(5, kFrame);  // the agent steers its body
    body_->AddForce(c.blow, ForceMode::VelocityChange);
    float farthest = 0.0f;
    const bool back = engine.runUntil(
        40 * 20,
        [&] {
          farthest = std::max(farthest, agent->transform()->position().x);
          return !body_->isKnockedBack() && agent->isOnNavMesh();
        },
        kFrame);
    EXPECT_GT(farthest, c.beyond) << "the blow did not carry it off";
    ASSERT_TRUE(back) << "left at " << agent->transform()->position().x << ", "
                      << agent->transform()->position().y;
    engine.runFrames(2, kFrame);
    const Vector3 p = agent->transform()->position();
    EXPECT_LE(p.x, 8.01f);
    EXPECT_NEAR(p.y, 0.0f, 0.3f);
    GameObject::Destroy(agent->gameObject());
    engine.runFrames(1, kFrame);
  }
}
