// The GL renderer on this machine's software rasteriser (Mesa llvmpipe through surfaceless
// EGL): the stress battle at 720 × 1280, the frame's CPU cost, draw calls and allocations.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "AllocCount.h"
#include "compose/GameComponents.h"
#include "engine/anim/Animator.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/backend/egl/OffscreenView.h"
#include "engine/backend/gl/Gl.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"

namespace {

using namespace engine;

// The plaza map with a squad of 8, `enemies` enemies running at it, a boss and four effects.
// Returns the units.
std::vector<GameObject*> buildStressBattle(int enemies) {
  std::vector<GameObject*> units;
  SceneManager::LoadScene("map_2");
  const Vector3 c{0, 0, -8};
  if (Camera* cam = Camera::main()) cam->transform()->setPosition({c.x, 18, c.z - 28});
  auto put = [&units](const std::string& path, Vector3 at, const char* state, float t) {
    auto tmpl = Resources::Load<GameObjectTemplate>(path);
    if (!tmpl) return;
    GameObject* go = Instantiate(tmpl);
    go->transform()->setPosition(at);
    units.push_back(go);
    if (auto* a = go->GetComponentInChildren<Animator>()) a->Play(state, t);
  };
  for (int i = 0; i < 8; ++i)
    put("Role/Role_" + std::to_string(1001 + i), {c.x + (i % 4) - 1.5f, 0, c.z + (i / 4)}, "attack",
        0.1f * i);
  const int kinds[] = {3001, 3002, 3003, 3005, 3006, 3008, 3009, 3010, 3011, 3012, 3017};
  for (int i = 0; i < enemies; ++i) {
    const float a = i * 2.399f, r = 4.0f + 9.0f * std::sqrt((i + 0.5f) / enemies);
    put("Enemy/Enemy_" + std::to_string(kinds[i % 11]),
        {c.x + r * std::sin(a), 0, c.z + r * std::cos(a)}, "run", 0.03f * i);
  }
  put("Enemy/Enemy_3014", {c.x, 0, c.z + 12}, "run", 0);
  for (int i = 0; i < 4; ++i) {
    auto* fx = GameObject::Create("Blast");
    fx->transform()->setPosition({c.x - 6 + 4 * i, 1, c.z + 5});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->startColor = {1, 0.6f, 0.2f, 1};
    ps->emissionRate = 60;
    ps->startLifetime = 1;
    ps->startSpeed = 3;
    ps->startSize = 0.4f;
  }
  return units;
}

// `moving`: every unit steps before each frame, as in a battle, so nothing the renderer learnt
// of their placement in the last frame holds.
void stressBattleFrame(benchmark::State& state, bool moving) {
  Log::setEnabled(false);
  registerGameComponents();
  std::string why;
  gl::RendererOptions options;
  options.msaaSamples = static_cast<int>(state.range(1));
  options.shadowMapSize = static_cast<int>(state.range(2));
  auto view = egl::OffscreenView::create(720, 1280, &why, options);
  if (!view) {
    state.SkipWithError(("no offscreen GL: " + why).c_str());
    return;
  }
  Engine world;
  view->attach(RenderSystem::get());
  const std::vector<GameObject*> units = buildStressBattle(static_cast<int>(state.range(0)));
  world.runFrames(10);  // mesh uploads, particles under way
  glFinish();
  double cpu = 0, build = 0;
  uint64_t allocs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    if (moving) {
      const float step = frames % 2 ? -0.01f : 0.01f;
      for (GameObject* go : units) go->transform()->Translate({step, 0, 0});
    }
    kr_bench::AllocationScope scope;
    RenderSystem::get().render();
    glFinish();  // count the rasteriser's work, not only issuing it
    allocs += scope.count();
    cpu += view->renderer().stats().cpuMilliseconds;
    build += view->renderer().stats().buildMilliseconds;
    ++frames;
  }
  const auto& s = view->renderer().stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["triangles"] = s.triangles;
  state.counters["particles"] = s.particles;
  state.counters["frame_ms_calling_thread"] = frames ? cpu / frames : 0;
  state.counters["build_ms"] = frames ? build / frames : 0;
  state.counters["allocs_per_frame"] = frames ? double(allocs) / frames : 0;
}
void BM_StressBattleFrame(benchmark::State& state) {
  stressBattleFrame(state, false);
}
void BM_StressBattleFrameMoving(benchmark::State& state) {
  stressBattleFrame(state, true);
}
// Arguments: enemies, MSAA samples, shadow map size (0: no shadows).
BENCHMARK(BM_StressBattleFrameMoving)
    ->Args({200, 4, 2048})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StressBattleFrame)
    ->Args({60, 4, 2048})
    ->Args({200, 4, 2048})
    ->Args({60, 0, 2048})
    ->Args({60, 0, 0})
    ->Args({60, 4, 1024})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
