// Per-spawn and per-frame costs of the battle camera's helpers: taking a refresh point from a
// map-sized pool, and one occlusion-fade frame with a full squad behind a row of walls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "battle/RefreshPointStorage.h"
#include "battle/TransparentControl.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::Vector3;

void BM_RefreshPointEnemyRule(benchmark::State& state) {
  engine::Random::InitState(7);
  std::vector<Vector3> points;
  for (int i = 0; i < state.range(0); ++i)
    points.emplace_back(engine::Random::Range(-30.0f, 30.0f), 0.0f,
                        engine::Random::Range(-30.0f, 30.0f));
  RefreshPointStorage storage;
  storage.init(points);
  const Vector3 squad(0.0f);
  const SelectPoint enemy = [&](const Vector3& p) {
    const float d = engine::sqrMagnitude(p - squad);
    return d > 1.0f && d < 625.0f;
  };
  for (auto _ : state) benchmark::DoNotOptimize(storage.getRefreshPoint(enemy, false));
}
BENCHMARK(BM_RefreshPointEnemyRule)->Arg(20)->Arg(200);

// Watched roles (0: the frame without fading, 15: the squad limit) behind a row of 16 walls,
// each wall with two materials.
void BM_OcclusionFadeFrame(benchmark::State& state) {
  engine::Engine engine;
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->transform()->setPosition({0, 18, -28});
  auto* fader = cam->AddComponent<TransparentControl>();
  auto material = std::make_shared<engine::Material>();
  for (int i = 0; i < 16; ++i) {
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->setLayer(8);
    wall->transform()->setPosition({-15.0f + 2.0f * static_cast<float>(i), 6, -12});
    wall->AddComponent<engine::BoxCollider>()->setSize({1.8f, 12, 1});
    wall->AddComponent<engine::MeshRenderer>()->setSharedMaterials({material, material});
  }
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject* role = engine::GameObject::Create("Role");
    role->transform()->setPosition({-7.0f + static_cast<float>(i), 0, 0});
    fader->addTarget(role->transform());
  }
  engine.runFrames(2);
  for (auto _ : state) engine.tick(1.0 / 40.0);
  state.counters["faded"] = static_cast<double>(fader->transparentDic.size());
}
BENCHMARK(BM_OcclusionFadeFrame)->Arg(0)->Arg(15);

}  // namespace
