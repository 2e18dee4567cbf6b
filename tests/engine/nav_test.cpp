#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshGather.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavSystem.h"

using namespace engine;

namespace {

constexpr float kFloorTop = 1.0f;

NavBox box(Vector3 center, Vector3 half, float yawDegrees = 0.0f) {
  NavBox b;
  b.center = center;
  b.halfExtents = half;
  b.rotation = quatFromEuler({0.0f, yawDegrees, 0.0f});
  return b;
}

// A 40x40 floor whose top is at kFloorTop.
NavMeshBuildInput floorInput() {
  NavMeshBuildInput in;
  in.floorBoxes.push_back(box({0, kFloorTop - 0.25f, 0}, {20, 0.25f, 20}));
  return in;
}

// The wall across the middle: x in [-0.5, 0.5], z in [-8, 8], 3 high.
const NavBox kWall = box({0, kFloorTop + 1.5f, 0}, {0.5f, 1.5f, 8.0f});

bool insideFootprint(const NavBox& b, const Vector3& p, float margin = 0.0f) {
  Vector3 probe = p;
  probe.y = b.center.y;
  return b.contains(probe, margin);
}

class NavWorld : public ::testing::Test {
 protected:
  Engine engine;
  NavSystem& nav = engine.system<NavSystem>();

  NavMeshAgent* spawn(const Vector3& at, const std::string& name = "Agent") {
    auto* go = GameObject::Create(name);
    go->transform()->setPosition(at);
    return go->AddComponent<NavMeshAgent>();
  }
  static bool arrived(const NavMeshAgent* a) {
    return !a->pathPending() && a->remainingDistance() <= a->stoppingDistance() + 0.05f;
  }
};

}  // namespace

TEST_F(NavWorld, AgentWalksRoundTheWallToItsGoal) {
  auto in = floorInput();
  in.obstacles.push_back(kWall);
  ASSERT_TRUE(nav.Build(in));
  EXPECT_GT(nav.navMesh().polygonCount(), 0);
  EXPECT_GT(nav.navMesh().buildTimeMs(), 0.0);

  NavMeshAgent* agent = spawn({-6, kFloorTop + 3, 0});
  ASSERT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(agent->transform()->position().y, kFloorTop, 0.2f);  // placed on the mesh
  agent->setStoppingDistance(0.3f);
  const Vector3 goal{6, kFloorTop, 0};
  ASSERT_TRUE(agent->SetDestination(goal));
  EXPECT_TRUE(agent->pathPending());

  // The straight line is blocked, so the mesh path bends round an end of the wall.
  const NavMeshPath path = nav.navMesh().CalculatePath({-6, kFloorTop, 0}, goal);
  ASSERT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_GT(path.length(), 2 * std::hypot(6.0f, 8.0f) - 0.5f);
  NavMeshHit hit;
  EXPECT_TRUE(nav.navMesh().Raycast({-6, kFloorTop, 0}, goal, hit));
  EXPECT_LT(hit.position.x, -0.5f);

  float maxDeviation = 0;
  bool enteredWall = false;
  const bool reached = engine.runUntil(40 * 30, [&] {
    const Vector3 p = agent->transform()->position();
    enteredWall |= insideFootprint(kWall, p, 0.1f);
    maxDeviation = std::max(maxDeviation, std::fabs(p.y - kFloorTop));
    return arrived(agent);
  });
  ASSERT_TRUE(reached) << "stuck at " << agent->transform()->position().x << ", "
                       << agent->transform()->position().z;
  EXPECT_FALSE(enteredWall);
  EXPECT_LT(maxDeviation, 0.2f);  // y follows the mesh
  EXPECT_LE(glm::distance(agent->transform()->position(), goal), 0.3f + 0.1f);
  EXPECT_TRUE(agent->hasPath());
  // Facing the way it walked: the last leg runs towards +x from the wall's end.
  EXPECT_GT(agent->transform()->forward().x, 0.3f);
}

TEST(NavMeshBuild, NothingWalkableInsideOrOnTopOfClosedBoxes) {
  struct Case {
    const char* name;
    NavBox box;
  };
  // Big enough for a room inside, a low one under the climb height, a rotated one.
  const Case cases[] = {
      {"big", box({8, kFloorTop + 2.0f, 8}, {4, 2, 4})},
      {"low", box({-8, kFloorTop + 0.15f, 8}, {3, 0.15f, 3})},
      {"rotated", box({-8, kFloorTop + 1.5f, -8}, {3.5f, 1.5f, 2.5f}, 37.0f)},
  };
  auto in = floorInput();
  for (const auto& c : cases) in.obstacles.push_back(c.box);
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(in));

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const float top = c.box.center.y + c.box.halfExtents.y;
    const float bottom = c.box.center.y - c.box.halfExtents.y;
    for (float dx : {-0.5f, 0.0f, 0.5f})
      for (float dz : {-0.5f, 0.0f, 0.5f})
        for (float y : {bottom + 0.05f, (bottom + top) * 0.5f, top, top + 0.1f}) {
          const Vector3 local{dx * c.box.halfExtents.x * 1.6f, 0, dz * c.box.halfExtents.z * 1.6f};
          Vector3 p = c.box.center + c.box.rotation * local;
          p.y = y;
          auto nearest = mesh.FindNearestPoint(p, {0.3f, 0.3f, 0.3f});
          if (nearest) {
            EXPECT_FALSE(insideFootprint(c.box, *nearest)) << p.x << "," << y << "," << p.z;
          }
        }
  }
  // And no triangle of the whole mesh has its centre over a box.
  const auto tri = mesh.CalculateTriangulation();
  ASSERT_FALSE(tri.indices.empty());
  for (size_t i = 0; i + 2 < tri.indices.size(); i += 3) {
    const Vector3 centroid = (tri.vertices[tri.indices[i]] + tri.vertices[tri.indices[i + 1]] +
                              tri.vertices[tri.indices[i + 2]]) /
                             3.0f;
    for (const auto& c : cases) EXPECT_FALSE(insideFootprint(c.box, centroid)) << c.name;
    EXPECT_NEAR(centroid.y, kFloorTop, 0.2f);
  }
  // The floor round the boxes is still there, eroded by the agent radius.
  EXPECT_TRUE(mesh.FindNearestPoint({8, kFloorTop, 8 - 4 - 0.8f}, {0.1f, 0.3f, 0.1f}));
  auto edge = mesh.FindNearestPoint({0, kFloorTop, 20.0f}, {1.0f, 0.3f, 1.0f});
  ASSERT_TRUE(edge);
  EXPECT_LE(edge->z, 20.0f - 0.4f) << edge->z;  // eroded by the agent radius
  EXPECT_GT(edge->z, 19.0f);
}

// Found by fuzzing scenes: an obstacle at 4e37 was cast to a grid cell out of int range.
TEST(NavMeshBuild, SourcesFarOutOfRangeAreSkippedAndTheRestBuilds) {
  for (const NavBox bad :
       {box({4e37f, kFloorTop, 0}, {1, 1, 1}), box({0, kFloorTop, 0}, {1e30f, 1, 1e30f}),
        box({0, 1e38f, 0}, {1, 1, 1})}) {
    auto in = floorInput();
    in.obstacles.push_back(bad);
    in.floorBoxes.push_back(bad);
    in.floorMeshes.push_back({{{0, 0, 0}, {1e38f, 0, 0}, {0, 0, 1}}, {0, 1, 2}});
    Log::Capture capture;
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(in));
    EXPECT_TRUE(mesh.FindNearestPoint({3, kFloorTop, 3}, {0.2f, 0.5f, 0.2f}));
    EXPECT_EQ(capture.count("skipping"), 3u);
  }
}

// Found by fuzzing scenes: a floor stretched to the grid's limit (6040 by 60) made contours of
// thousands of short edges, and the polygon step took minutes. It builds, end to end walkable.
TEST(NavMeshBuild, AFloorStretchedToTheGridLimitBuildsWithLongEdges) {
  NavMeshBuildInput in;
  in.floorBoxes.push_back(box({0, kFloorTop - 0.25f, 0}, {3020, 0.25f, 30}));
  in.obstacles.push_back(box({0, kFloorTop + 1.5f, 0}, {4, 1.5f, 4}));
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(in));
  EXPECT_TRUE(mesh.IsReachable({-3000, kFloorTop, 0}, {3000, kFloorTop, 0}));
  EXPECT_LT(mesh.polygonCount(), 500);
}

TEST(NavMeshBuild, ClosedIslandIsNotReachable) {
  auto in = floorInput();
  // A walled yard 8x8 round (10, 10) and a platform off the floor with a gap to it.
  const float h = 1.5f, y = kFloorTop + h;
  in.obstacles.push_back(box({10, y, 6}, {4.5f, h, 0.5f}));
  in.obstacles.push_back(box({10, y, 14}, {4.5f, h, 0.5f}));
  in.obstacles.push_back(box({6, y, 10}, {0.5f, h, 4.5f}));
  in.obstacles.push_back(box({14, y, 10}, {0.5f, h, 4.5f}));
  in.floorBoxes.push_back(box({30, kFloorTop - 0.25f, 0}, {5, 0.25f, 5}));
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(in));

  const Vector3 start{-10, kFloorTop, -10};
  EXPECT_TRUE(mesh.IsReachable(start, {10, kFloorTop, -10}));
  for (const Vector3 island : {Vector3{10, kFloorTop, 10}, Vector3{30, kFloorTop, 0}}) {
    ASSERT_TRUE(mesh.FindNearestPoint(island, {0.2f, 0.5f, 0.2f})) << "island has a mesh";
    EXPECT_FALSE(mesh.IsReachable(start, island));
    const auto path = mesh.CalculatePath(start, island);
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_GT(glm::distance(path.corners.back(), island), 1.0f);
  }
}

TEST_F(NavWorld, TwentyAgentsSpreadRoundOneTarget) {
  // A wall just behind the target: no slot may fall inside it or beyond it.
  auto in = floorInput();
  const NavBox behind = box({8, kFloorTop + 1.5f, 8.5f}, {5, 1.5f, 0.5f});
  in.obstacles.push_back(behind);
  ASSERT_TRUE(nav.Build(in));
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 20; ++i)
    agents.push_back(spawn({-12.0f + (i % 5) * 1.5f, kFloorTop, -6.0f + (i / 5) * 1.5f}));
  const Vector3 target{8, kFloorTop, 6};
  for (auto* a : agents) {
    a->setStoppingDistance(0.2f);
    ASSERT_TRUE(a->SetDestination(target + Vector3{0.05f, 0, -0.05f} * float(a->instanceId() % 3)));
  }
  EXPECT_EQ(nav.pendingPathRequests(), 20);
  engine.runFrames(1);
  EXPECT_EQ(nav.pendingPathRequests(), 20 - NavSystem::kDefaultMaxPathRequestsPerFrame);

  // Settled: every path found, everyone standing.
  ASSERT_TRUE(engine.runUntil(40 * 40, [&] {
    if (engine.frameCount() < 40) return false;
    for (auto* a : agents)
      if (a->pathPending() || !a->hasPath() || glm::length(a->velocity()) > 0.05f) return false;
    return true;
  }));
  engine.runFrames(20);  // let the crowd settle

  float minPair = std::numeric_limits<float>::max(), maxFromTarget = 0;
  for (size_t i = 0; i < agents.size(); ++i) {
    const Vector3 p = agents[i]->transform()->position();
    EXPECT_LT(p.z, 8.0f) << "slot beyond the wall";
    EXPECT_FALSE(insideFootprint(behind, p));
    maxFromTarget = std::max(maxFromTarget, glm::distance(p, target));
    for (size_t j = i + 1; j < agents.size(); ++j)
      minPair = std::min(minPair, glm::distance(p, agents[j]->transform()->position()));
  }
  EXPECT_GE(minPair, 0.6f);  // radius 0.4: no two stand in one another
  // Three rings of slots a metre apart hold twenty, give or take a push.
  EXPECT_LE(maxFromTarget, 4.5f);
  // One of them got the target itself.
  float closest = std::numeric_limits<float>::max();
  for (auto* a : agents)
    closest = std::min(closest, glm::distance(a->transform()->position(), target));
  EXPECT_LT(closest, 0.4f);
}

TEST_F(NavWorld, GroupsFromAllSidesSettleWithoutOverlap) {
  // Dense groups end with no agent inside another, which needs the crowd's neighbour query to
  // find the nearest ones. Sizes from a handful to a mob, coming from every direction.
  for (const int count : {5, 50}) {
    SCOPED_TRACE(count);
    Engine world;
    NavSystem& system = world.system<NavSystem>();
    ASSERT_TRUE(system.Build(floorInput()));
    Random rng(static_cast<uint64_t>(count));
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i)
      agents.push_back(spawn({rng.rangeFloat(-18, 18), kFloorTop, rng.rangeFloat(-18, 18)}));
    for (auto* a : agents) ASSERT_TRUE(a->SetDestination({0, kFloorTop, 0}));
    ASSERT_TRUE(world.runUntil(40 * 60, [&] {
      if (world.frameCount() < 40) return false;
      for (auto* a : agents)
        if (a->pathPending() || !a->hasPath() || glm::length(a->velocity()) > 0.05f) return false;
      return true;
    }));
    float minPair = std::numeric_limits<float>::max();
    for (size_t i = 0; i < agents.size(); ++i)
      for (size_t j = i + 1; j < agents.size(); ++j)
        minPair = std::min(minPair, glm::distance(agents[i]->transform()->position(),
                                                  agents[j]->transform()->position()));
    EXPECT_GE(minPair, 0.7f);
  }
}

TEST_F(NavWorld, DisabledAgentStopsAndLeavesTheCrowd) {
  ASSERT_TRUE(nav.Build(floorInput()));
  NavMeshAgent* agent = spawn({-10, kFloorTop, 0});
  NavMeshAgent* other = spawn({-10, kFloorTop, 3});
  ASSERT_TRUE(agent->SetDestination({10, kFloorTop, 0}));
  engine.runFrames(20);
  const Vector3 moving = agent->transform()->position();
  EXPECT_GT(moving.x, -9.0f);
  EXPECT_GT(glm::length(agent->velocity()), 0.5f);

  agent->setEnabled(false);
  EXPECT_EQ(nav.agentCount(), 1);
  EXPECT_FALSE(agent->isOnNavMesh());
  engine.runFrames(40);
  EXPECT_EQ(agent->transform()->position(), moving);

  // Back on: in the crowd where it stood, with no destination.
  agent->setEnabled(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->hasPath());
  engine.runFrames(10);
  EXPECT_LT(glm::distance(agent->transform()->position(), moving), 0.05f);

  // isStopped holds the path but not the movement.
  ASSERT_TRUE(other->SetDestination({10, kFloorTop, 3}));
  engine.runFrames(10);
  other->setIsStopped(true);
  engine.runFrames(20);  // decelerate
  const Vector3 held = other->transform()->position();
  engine.runFrames(20);
  EXPECT_LT(glm::distance(other->transform()->position(), held), 0.05f);
  EXPECT_TRUE(other->hasPath());
  other->setIsStopped(false);
  engine.runFrames(20);
  EXPECT_GT(other->transform()->position().x, held.x + 1.0f);
}

TEST_F(NavWorld, WarpMovesTheAgentAndRefusesPointsOffTheMesh) {
  ASSERT_TRUE(nav.Build(floorInput()));
  NavMeshAgent* agent = spawn({0, kFloorTop, 0});
  ASSERT_TRUE(agent->Warp({5, kFloorTop + 1.0f, -10}));
  EXPECT_LT(glm::distance(agent->transform()->position(), Vector3(5, kFloorTop, -10)), 0.2f);
  engine.runFrames(5);
  EXPECT_LT(glm::distance(agent->transform()->position(), Vector3(5, kFloorTop, -10)), 0.2f);

  Log::Capture log;
  EXPECT_FALSE(agent->Warp({100, 0, 100}));
  EXPECT_TRUE(log.contains("not near the navigation mesh"));
  EXPECT_LT(glm::distance(agent->transform()->position(), Vector3(5, kFloorTop, -10)), 0.2f);

  // Setting the Transform from outside is a warp too, and the walk goes on from there.
  ASSERT_TRUE(agent->SetDestination({-5, kFloorTop, 10}));
  engine.runFrames(5);
  agent->transform()->setPosition({-5, kFloorTop, 5});
  engine.runFrames(1);
  EXPECT_LT(glm::distance(agent->transform()->position(), Vector3(-5, kFloorTop, 5)), 0.3f);
  ASSERT_TRUE(engine.runUntil(40 * 10, [&] { return arrived(agent); }));
  EXPECT_LT(glm::distance(agent->transform()->position(), Vector3(-5, kFloorTop, 10)), 0.2f);
}

TEST_F(NavWorld, SceneSourcesByTagBuildTheMesh) {
  auto* floor = GameObject::Create("Ground");
  floor->setTag("Floor");
  floor->transform()->setPosition({0, kFloorTop - 0.25f, 0});
  floor->transform()->setLocalScale({40, 0.5f, 40});
  auto* fs = floor->AddComponent<NavMeshSource>();  // kind says obstacle, the tag wins
  fs->size = {1, 1, 1};

  auto* house = GameObject::Create("House");
  house->setTag("Build");
  house->transform()->setPosition({4, kFloorTop, 0});
  house->transform()->setEulerAngles({0, 90, 0});
  auto* hs = house->AddComponent<NavMeshSource>();
  hs->kind = NavMeshSource::Kind::Floor;
  hs->center = {0, 1.5f, 0};
  hs->size = {12, 3, 2};  // after the turn: 2 along x, 12 along z

  auto* hidden = GameObject::Create("Hidden");
  hidden->AddComponent<NavMeshSource>();
  hidden->SetActive(false);

  auto in = GatherNavMeshInput(*engine.activeScene());
  ASSERT_EQ(in.floorBoxes.size(), 1u);
  ASSERT_EQ(in.obstacles.size(), 1u);
  EXPECT_NEAR(in.floorBoxes[0].halfExtents.x, 20.0f, 1e-4f);
  EXPECT_NEAR(in.floorBoxes[0].center.y, kFloorTop - 0.25f, 1e-4f);
  const NavBox& h = in.obstacles[0];
  EXPECT_NEAR(h.center.y, kFloorTop + 1.5f, 1e-4f);
  EXPECT_TRUE(h.contains({4, kFloorTop + 1, 5.5f}));
  EXPECT_FALSE(h.contains({5.5f, kFloorTop + 1, 0}));

  ASSERT_TRUE(nav.BuildFromScene(*engine.activeScene()));
  EXPECT_FALSE(nav.navMesh().FindNearestPoint({4, kFloorTop + 3, 5}, {0.5f, 0.5f, 0.5f}));
  EXPECT_GT(nav.navMesh().CalculatePath({0, kFloorTop, 0}, {8, kFloorTop, 0}).length(), 12.0f);

  // The mesh belongs to its scene.
  Scene* other = engine.createScene("Other");
  engine.unloadScene(other);
  EXPECT_TRUE(nav.hasNavMesh());
  engine.unloadScene(engine.activeScene());
  EXPECT_FALSE(nav.hasNavMesh());
}

TEST_F(NavWorld, BadInputIsRefusedWithALogLine) {
  Log::Capture log;
  NavMeshAgent* agent = spawn({0, 0, 0});
  EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
  EXPECT_FALSE(agent->Warp({1, 0, 1}));

  NavMeshBuildInput empty;
  EXPECT_FALSE(nav.Build(empty));
  EXPECT_TRUE(log.contains("no walkable floor"));
  EXPECT_FALSE(nav.hasNavMesh());
  EXPECT_FALSE(nav.navMesh().FindNearestPoint({0, 0, 0}, {1, 1, 1}));
  EXPECT_FALSE(nav.navMesh().IsReachable({0, 0, 0}, {1, 0, 1}));

  auto in = floorInput();
  in.floorMeshes.push_back({{{0, 0, 0}, {1, 0, 0}}, {0, 1, 7}});
  in.obstacles.push_back(box({0, 0, 0}, {std::nanf(""), 1, 1}));
  in.agent.cellSize = -1;
  log.clear();
  ASSERT_TRUE(nav.Build(in));
  EXPECT_TRUE(log.contains("bad indices"));
  EXPECT_TRUE(log.contains("skipping an obstacle"));
  EXPECT_TRUE(log.contains("bad agent cellSize"));

  // An agent enabled before the mesh existed is placed once it is built.
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({std::nanf(""), 0, 0}));
  EXPECT_TRUE(agent->SetDestination({0, kFloorTop, 30}));  // off the mesh
  engine.runFrames(2);
  EXPECT_TRUE(log.contains("is not near the navigation mesh"));
  EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavWorld, CrowdGrowsAndAgentsSurviveARebuildAndDestruction) {
  ASSERT_TRUE(nav.Build(floorInput()));
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 140; ++i)
    agents.push_back(spawn({-15.0f + (i % 14) * 1.0f, kFloorTop, -15.0f + (i / 14) * 1.0f}));
  EXPECT_GE(nav.crowdCapacity(), 140);
  for (auto* a : agents) EXPECT_TRUE(a->isOnNavMesh());
  NavMeshAgent* walker = agents.back();
  ASSERT_TRUE(walker->SetDestination({15, kFloorTop, 15}));
  engine.runFrames(10);

  // A new mesh (a wall now stands in the way): everyone is placed again, the walk goes on.
  auto in = floorInput();
  in.obstacles.push_back(box({5, kFloorTop + 1.5f, 5}, {6, 1.5f, 0.5f}, 45));
  ASSERT_TRUE(nav.Build(in));
  for (auto* a : agents) EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_TRUE(walker->pathPending() || walker->hasPath());
  ASSERT_TRUE(engine.runUntil(40 * 30, [&] { return arrived(walker); }));

  GameObject::Destroy(agents.front()->gameObject());
  GameObject::Destroy(walker->gameObject());
  engine.runFrames(3);
  EXPECT_EQ(nav.agentCount(), 138);
}
