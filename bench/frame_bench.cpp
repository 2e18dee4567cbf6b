/*
 * Times three small paths of the frame code: taking shots from the pool and handing them back,
 * raising an event, and turning a money amount into text. The first two reset the process state at
 * both ends, so that each run starts afresh.
 */
#include <benchmark/benchmark.h>

#include "engine/core/ProcessState.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "frame/BaseManage.h"
#include "frame/GameEvents.h"
#include "frame/ObjectPool.h"
#include "frame/Utils.h"

namespace {

class BenchShot : public PoolItem {
 public:
  KR_POOL_CLASS_NAME(BenchShot)
};

// One bullet's round trip through the pool once the pool is warm: take, then return.
void BM_PoolTakeAndReturn(benchmark::State& state) {
  engine::ProcessState::reset();
  auto engine = std::make_unique<engine::Engine>();
  const int live = static_cast<int>(state.range(0));
  PoolItemLoader loader = [](const std::string& key) {
    return engine::GameObject::Create(key)->AddComponent<BenchShot>();
  };
  ObjectPool* pool = ObjectPool::Manage();
  std::vector<BenchShot*> out;
  // Takes every shot before any is returned, so the timed loop starts with `live` shots already
  // made and handed back.
  for (int i = 0; i < live; ++i) out.push_back(pool->getObject<BenchShot>(loader, "Bullet"));
  for (auto* s : out) s->SetActive(false);
  for (auto _ : state) {
    for (int i = 0; i < live; ++i) out[i] = pool->getObject<BenchShot>(loader, "Bullet");
    for (auto* s : out) s->SetActive(false);
  }
  // Counts shots, not iterations: with 200 live, one iteration adds 200 items, which makes the
  // rates of both sizes comparable.
  state.SetItemsProcessed(state.iterations() * live);
  engine.reset();
  engine::ProcessState::reset();
}
BENCHMARK(BM_PoolTakeAndReturn)->Arg(1)->Arg(200);

// The squad centre is raised every movement step to a handful of listeners.
void BM_EventInvoke(benchmark::State& state) {
  engine::ProcessState::reset();
  float sink = 0;
  std::vector<engine::Subscription> subs;
  for (int i = 0; i < state.range(0); ++i)
    subs.push_back(
        GameEvents::CenterPointPosition.subscribe([&sink](engine::Vector3 p) { sink += p.x; }));
  engine::Vector3 p{1, 0, 2};
  for (auto _ : state) {
    GameEvents::CenterPointPosition.Invoke(p);
    // Keeps the listeners' sum from being optimised away.
    benchmark::DoNotOptimize(sink);
  }
  engine::ProcessState::reset();
}
BENCHMARK(BM_EventInvoke)->Arg(0)->Arg(4);

void BM_MoneyText(benchmark::State& state) {
  int n = 1234567;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Utils::GetMoneyToString(n));
    n = n * 7 + 13;
  }
}
BENCHMARK(BM_MoneyText);

}  // namespace
