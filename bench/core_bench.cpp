#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/routine/Routine.h"

using namespace engine;

namespace {

class Spinner : public Component {
 public:
  float angle = 0;
  void Update() override { angle += 1.0f; }
};
class Counter : public Component {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

// Seconds per component, printed in ns by the benchmark's own units.
benchmark::Counter perComponent(int n) {
  return benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  // The same mix as the bare loop below; every object also has its Transform.
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("s");
    if (i % 2)
      go->AddComponent<Counter>();
    else
      go->AddComponent<Spinner>();
  }
  engine.tick(0.025);
  for (auto _ : state) engine.tick(0.025);
  state.counters["per_component"] = perComponent(n);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor under the frame: the same Update through a virtual call over a vector of
// separately allocated objects, nothing else.
struct BareBase {
  virtual ~BareBase() = default;
  virtual void Update() = 0;
};
struct BareSpinner : BareBase {
  float angle = 0;
  void Update() override { angle += 1.0f; }
};
// A second type in the mix, as a scene has, so the call stays a real virtual call.
struct BareCounter : BareBase {
  int ticks = 0;
  void Update() override { ++ticks; }
};

void BM_BareVirtualUpdateLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<BareBase>> owned;
  std::vector<BareBase*> items;
  for (int i = 0; i < n; ++i) {
    if (i % 2)
      owned.push_back(std::make_unique<BareCounter>());
    else
      owned.push_back(std::make_unique<BareSpinner>());
    items.push_back(owned.back().get());
  }
  for (auto _ : state) {
    for (BareBase* b : items) b->Update();
    benchmark::ClobberMemory();
  }
  state.counters["per_component"] = perComponent(n);
}
BENCHMARK(BM_BareVirtualUpdateLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The engine frame and the bare loop over the same mix, run alternately in one benchmark; the
// reported time is the engine's, `ratio` is engine time over bare time.
void BM_FrameVsBareVirtualLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  std::vector<std::unique_ptr<BareBase>> owned;
  std::vector<BareBase*> items;
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("s");
    if (i % 2) {
      go->AddComponent<Counter>();
      owned.push_back(std::make_unique<BareCounter>());
    } else {
      go->AddComponent<Spinner>();
      owned.push_back(std::make_unique<BareSpinner>());
    }
    items.push_back(owned.back().get());
  }
  engine.tick(0.025);
  using Clock = std::chrono::steady_clock;
  Clock::duration engineTime{}, bareTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    engine.tick(0.025);
    const auto t1 = Clock::now();
    for (BareBase* b : items) b->Update();
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    engineTime += t1 - t0;
    bareTime += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["ns_per_component"] =
      1e9 * std::chrono::duration<double>(engineTime).count() / frames / n;
  state.counters["bare_ns"] = 1e9 * std::chrono::duration<double>(bareTime).count() / frames / n;
  state.counters["ratio"] = std::chrono::duration<double>(engineTime).count() /
                            std::chrono::duration<double>(bareTime).count();
}
BENCHMARK(BM_FrameVsBareVirtualLoop)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 100 live units beside N parked (inactive) pool objects that each have an Update: the parked
// ones should cost nothing per frame.
void BM_FrameWithParkedObjects(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 100; ++i) GameObject::Create("live")->AddComponent<Spinner>();
  GameObject* cemetery = GameObject::Create("Cemetery");
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* go = GameObject::Create("parked", cemetery->transform());
    go->AddComponent<Spinner>();
    GameObject::Create("part", go->transform());
  }
  engine.tick(0.025);
  cemetery->SetActive(false);
  engine.tick(0.025);
  for (auto _ : state) engine.tick(0.025);
  state.counters["parked"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameWithParkedObjects)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Unloading a scene of N units (a root with a component and a child each), and ending an
// engine holding them.
void fillScene(int n) {
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("unit");
    go->AddComponent<Spinner>();
    GameObject::Create("part", go->transform());
  }
}

void BM_UnloadScene(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Scene* scene = engine.createScene("units");
    engine.setActiveScene(scene);
    fillScene(n);
    engine.tick(0.025);
    state.ResumeTiming();
    engine.unloadScene(scene);
  }
  state.counters["objects"] = 2.0 * n;
}
BENCHMARK(BM_UnloadScene)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_EngineTeardown(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>();
    fillScene(n);
    engine->tick(0.025);
    state.ResumeTiming();
    engine.reset();
  }
  state.counters["objects"] = 2.0 * n;
}
BENCHMARK(BM_EngineTeardown)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

Routine waitLong() {
  co_await WaitForSeconds(1e9f);
}

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  auto* host = GameObject::Create("host")->AddComponent<Spinner>();
  for (int i = 0; i < n; ++i) host->StartCoroutine(waitLong());
  for (auto _ : state) engine.tick(0.025);
  state.counters["routines"] = static_cast<double>(engine.routines().activeCount());
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
