#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"

using namespace engine;

namespace {

// A 100x100 floor with 40 buildings of assorted sizes and turns, placed from a fixed seed.
NavMeshBuildInput bigMap() {
  NavMeshBuildInput in;
  NavBox floor;
  floor.center = {0, -0.25f, 0};
  floor.halfExtents = {50, 0.25f, 50};
  in.floorBoxes.push_back(floor);
  Random rng(77);
  for (int i = 0; i < 40; ++i) {
    NavBox b;
    b.center = {rng.rangeFloat(-44, 44), 1.5f, rng.rangeFloat(-44, 44)};
    b.halfExtents = {rng.rangeFloat(0.5f, 3.0f), 1.5f, rng.rangeFloat(0.5f, 3.0f)};
    b.rotation = quatFromEuler({0, rng.rangeFloat(0, 90), 0});
    in.obstacles.push_back(b);
  }
  return in;
}

void BM_NavMeshBuild100x100With40Obstacles(benchmark::State& state) {
  Log::Capture quiet;
  const auto in = bigMap();
  NavMesh mesh;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mesh.Build(in));
  }
  state.counters["polygons"] = mesh.polygonCount();
  state.counters["buildMs"] = mesh.buildTimeMs();
}
BENCHMARK(BM_NavMeshBuild100x100With40Obstacles)->Unit(benchmark::kMillisecond);

// One frame of the crowd (path requests, steering, transform writes) with 300 agents walking
// across the map; every few seconds they all get new goals, half of them shared.
void BM_CrowdUpdate300Agents(benchmark::State& state) {
  Log::Capture quiet;
  Engine engine;
  NavSystem& nav = engine.system<NavSystem>();
  if (!nav.Build(bigMap())) {
    state.SkipWithError("navmesh build failed");
    return;
  }
  Random rng(5);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 300; ++i) {
    auto* go = GameObject::Create("Agent");
    go->transform()->setPosition({rng.rangeFloat(-45, 45), 0, rng.rangeFloat(-45, 45)});
    agents.push_back(go->AddComponent<NavMeshAgent>());
  }
  const Vector3 rally[3] = {{-30, 0, -30}, {30, 0, 30}, {0, 0, 40}};
  auto retarget = [&] {
    for (size_t i = 0; i < agents.size(); ++i)
      agents[i]->SetDestination(
          i % 2 ? rally[i % 3] : Vector3{rng.rangeFloat(-45, 45), 0, rng.rangeFloat(-45, 45)});
  };
  retarget();
  const float dt = 1.0f / 40.0f;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 400 == 0) retarget();
    nav.update(dt, dt);
  }
  int onMesh = 0;
  for (auto* a : agents) onMesh += a->isOnNavMesh() ? 1 : 0;
  state.counters["agentsOnMesh"] = onMesh;
}
BENCHMARK(BM_CrowdUpdate300Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
