#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"

using namespace engine;

namespace {

class Spinner : public Component {
 public:
  float angle = 0;
  void Update() override { angle += 1.0f; }
};

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) GameObject::Create("s")->AddComponent<Spinner>();
  engine.tick(0.025);
  for (auto _ : state) engine.tick(0.025);
  state.counters["components"] = n;
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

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
