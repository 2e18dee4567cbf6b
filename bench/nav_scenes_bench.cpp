// Navigation-mesh builds of the shipped map scenes, as a map load runs them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "compose/GameComponents.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshGather.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

// The scene's floor and obstacles, gathered once from the loaded scene; the build is timed.
void BM_NavMeshBuildMapScene(benchmark::State& state) {
  const std::string name = "map_" + std::to_string(state.range(0));
  if (!std::filesystem::exists(std::string(KR_ASSETS_DIR) + "/Scenes/" + name + ".scene.json")) {
    state.SkipWithError(("no scene " + name).c_str());
    return;
  }
  Log::Capture quiet;
  Engine world;
  Resources::setRoot(KR_ASSETS_DIR);
  registerGameComponents();
  Scene* scene = SceneManager::LoadScene(name);
  if (!scene) {
    state.SkipWithError(("could not load " + name).c_str());
    return;
  }
  const NavMeshBuildInput input = GatherNavMeshInput(*scene);
  NavMesh mesh;
  for (auto _ : state) benchmark::DoNotOptimize(mesh.Build(input));
  state.counters["polygons"] = mesh.polygonCount();
  state.counters["obstacles"] = static_cast<double>(input.obstacles.size());
  state.SetLabel(name);
}
BENCHMARK(BM_NavMeshBuildMapScene)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// Loading the scene file and building its objects, then the mesh: the map load's own work.
void BM_LoadMapSceneAndBuildNavMesh(benchmark::State& state) {
  const std::string name = "map_" + std::to_string(state.range(0));
  Log::Capture quiet;
  Engine world;
  Resources::setRoot(KR_ASSETS_DIR);
  registerGameComponents();
  NavMesh mesh;
  for (auto _ : state) {
    Scene* scene = SceneManager::LoadScene(name);
    if (!scene) {
      state.SkipWithError(("could not load " + name).c_str());
      return;
    }
    benchmark::DoNotOptimize(mesh.Build(GatherNavMeshInput(*scene)));
  }
  state.counters["polygons"] = mesh.polygonCount();
  state.SetLabel(name);
}
BENCHMARK(BM_LoadMapSceneAndBuildNavMesh)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace
