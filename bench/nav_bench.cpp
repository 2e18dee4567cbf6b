#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "AllocCount.h"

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

// 300 agents walking across the map; every few seconds they all get new goals, half of them
// shared. The engine side is one NavSystem frame (path requests, goal slots, steering, transform
// writes).
struct CrowdScene {
  Engine engine;
  NavSystem& nav = engine.system<NavSystem>();
  Random rng{5};
  std::vector<NavMeshAgent*> agents;
  int frame = 0;
  bool ok = false;

  CrowdScene() {
    ok = nav.Build(bigMap());
    if (!ok) return;
    for (int i = 0; i < 300; ++i) {
      auto* go = GameObject::Create("Agent");
      go->transform()->setPosition({rng.rangeFloat(-45, 45), 0, rng.rangeFloat(-45, 45)});
      agents.push_back(go->AddComponent<NavMeshAgent>());
    }
    retarget();
  }
  void retarget() {
    const Vector3 rally[3] = {{-30, 0, -30}, {30, 0, 30}, {0, 0, 40}};
    for (size_t i = 0; i < agents.size(); ++i)
      agents[i]->SetDestination(
          i % 2 ? rally[i % 3] : Vector3{rng.rangeFloat(-45, 45), 0, rng.rangeFloat(-45, 45)});
  }
  static constexpr float kDt = 1.0f / 40.0f;
  void update() {
    if (++frame % 400 == 0) retarget();
    nav.update(kDt, kDt);
  }
};

void BM_CrowdUpdate300Agents(benchmark::State& state) {
  Log::Capture quiet;
  CrowdScene scene;
  if (!scene.ok) {
    state.SkipWithError("navmesh build failed");
    return;
  }
  for (auto _ : state) scene.update();
  int onMesh = 0;
  for (auto* a : scene.agents) onMesh += a->isOnNavMesh() ? 1 : 0;
  state.counters["agentsOnMesh"] = onMesh;
}
BENCHMARK(BM_CrowdUpdate300Agents)->Unit(benchmark::kMicrosecond);

// The engine's crowd frame beside DetourCrowd's own step of that very crowd in the same frame
// (the same agents, requests and state, step for step); `ratio` is the whole frame over the
// library's part, `bareUs` the library's part.
void BM_CrowdUpdateVsBareDetourCrowd(benchmark::State& state) {
  Log::Capture quiet;
  CrowdScene scene;
  if (!scene.ok) {
    state.SkipWithError("navmesh build failed");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0.0, bareSeconds = 0.0;
  uint64_t engineAllocs = 0;
  int frames = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    kr_bench::AllocationScope inEngine;
    scene.update();
    engineAllocs += inEngine.count();
    const double frame = std::chrono::duration<double>(Clock::now() - t0).count();
    engineSeconds += frame;
    bareSeconds += scene.nav.crowdStepSeconds();
    ++frames;
    state.SetIterationTime(frame);
  }
  state.counters["bareUs"] = 1e6 * bareSeconds / frames;
  state.counters["ratio"] = engineSeconds / bareSeconds;
  state.counters["allocsPerFrame"] = static_cast<double>(engineAllocs) / frames;
}
BENCHMARK(BM_CrowdUpdateVsBareDetourCrowd)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
