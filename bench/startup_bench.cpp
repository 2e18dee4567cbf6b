#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "compose/GameComponents.h"
#include "compose/GameMain.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The game's start-up through its entry, headless, to the player's first map loaded: the first
// frame (services, tables, language, profile, login count, the map load requested), then the
// frames of the map scene, its navigation mesh and the template preload. A fresh profile in an
// in-memory store; the remote configuration host is a closed local port.
void BM_StartUpToMapLoaded(benchmark::State& state) {
  registerGameComponents();
  double firstFrameMs = 0, mapLoadMs = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::ProcessState::reset();
    engine::PlayerPrefs::UseStore(engine::PrefsStore::open(":memory:"));
    GameConfig::setCloudConfigHost("http://127.0.0.1:1/");
    auto world = std::make_unique<engine::Engine>();
    bool loaded = false;
    auto sub = GameEvents::OnLoaded.subscribe([&loaded] { loaded = true; });
    state.ResumeTiming();

    auto start = std::chrono::steady_clock::now();
    GameMain::createStartScene();
    world->tick(1.0 / 40);
    firstFrameMs += msSince(start);
    start = std::chrono::steady_clock::now();
    int64_t n = 0;
    while (!loaded && n < 2000) {
      world->tick(1.0 / 40);
      ++n;
    }
    mapLoadMs += msSince(start);
    frames += static_cast<double>(n);
    if (!loaded) state.SkipWithError("the map did not load");

    state.PauseTiming();
    sub = {};
    world.reset();
    engine::ProcessState::reset();
    engine::PlayerPrefs::Close();
    state.ResumeTiming();
  }
  engine::Log::setEnabled(true);
  const double it = static_cast<double>(state.iterations());
  state.counters["first_frame_ms"] = firstFrameMs / it;
  state.counters["map_load_ms"] = mapLoadMs / it;
  state.counters["map_load_frames"] = frames / it;
}
BENCHMARK(BM_StartUpToMapLoaded)->Unit(benchmark::kMillisecond);

}  // namespace
