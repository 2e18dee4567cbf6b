#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/timer/Timer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace {
constexpr double kFrame = 1.0 / 40.0;

// Per-frame cost of N transforms each moved by its own tween (long enough never to end).
void BM_FrameWithRunningTransformTweens(benchmark::State& state) {
  engine::Engine e;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* t = engine::GameObject::Create("t")->transform();
    engine::DOLocalMove(t, {1.0f * i, 2.0f, 3.0f}, 1e6f).SetEase(engine::Ease::InOutSine);
  }
  e.tick(kFrame);
  for (auto _ : state) e.tick(kFrame);
  state.counters["tweens"] = engine::Tweens::ActiveCount();
}
BENCHMARK(BM_FrameWithRunningTransformTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same count of plain float tweens: the tween machinery without Transform writes.
void BM_FrameWithRunningFloatTweens(benchmark::State& state) {
  engine::Engine e;
  const int n = static_cast<int>(state.range(0));
  std::vector<float> values(n, 0.0f);
  for (int i = 0; i < n; ++i) {
    float* v = &values[i];
    engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 100.0f, 1e6f);
  }
  e.tick(kFrame);
  for (auto _ : state) e.tick(kFrame);
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_FrameWithRunningFloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Sequences of three tweens and two callbacks each, all running.
void BM_FrameWithRunningSequences(benchmark::State& state) {
  engine::Engine e;
  const int n = static_cast<int>(state.range(0));
  int calls = 0;
  for (int i = 0; i < n; ++i) {
    auto* t = engine::GameObject::Create("t")->transform();
    engine::Tweens::Sequence()
        .Append(engine::DOLocalMove(t, {1, 0, 0}, 1e5f))
        .Join(engine::DOScale(t, 2.0f, 1e5f))
        .InsertCallback(5e4f, [&calls] { ++calls; })
        .Append(engine::DOLocalMove(t, {0, 0, 0}, 1e5f))
        .AppendCallback([&calls] { ++calls; });
  }
  e.tick(kFrame);
  for (auto _ : state) e.tick(kFrame);
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_FrameWithRunningSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Per-frame cost of N pending timers that are not yet due, half scaled and half unscaled.
void BM_FrameWithPendingTimers(benchmark::State& state) {
  engine::Engine e;
  const int n = static_cast<int>(state.range(0));
  int fired = 0;
  for (int i = 0; i < n; ++i)
    engine::Timer::Register(
        1e6f + static_cast<float>(i), [&fired] { ++fired; }, i % 2 == 0);
  e.tick(kFrame);
  for (auto _ : state) e.tick(kFrame);
  benchmark::DoNotOptimize(fired);
  state.counters["pending"] = static_cast<double>(e.system<engine::TimerSystem>().pendingCount());
}
BENCHMARK(BM_FrameWithPendingTimers)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Registering and firing: each frame 100 timers come due and 100 new ones are registered,
// over a standing queue of N.
void BM_FrameWithTimerChurn(benchmark::State& state) {
  engine::Engine e;
  const int n = static_cast<int>(state.range(0));
  int fired = 0;
  for (int i = 0; i < n; ++i)
    engine::Timer::Register(static_cast<float>(kFrame * (i / 100 + 1)), [&fired] { ++fired; });
  for (auto _ : state) {
    e.tick(kFrame);
    for (int i = 0; i < 100; ++i)
      engine::Timer::Register(static_cast<float>(kFrame * (n / 100)), [&fired] { ++fired; });
  }
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_FrameWithTimerChurn)->Arg(10000)->Unit(benchmark::kMicrosecond);

// An empty frame, for reference.
void BM_EmptyFrame(benchmark::State& state) {
  engine::Engine e;
  e.system<engine::TimerSystem>();
  e.system<engine::TweenSystem>();
  for (auto _ : state) e.tick(kFrame);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
