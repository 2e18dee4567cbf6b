#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace {

// Reads come from memory: a key lookup plus the text-to-int parse.
void BM_PrefsGetInt(benchmark::State& state) {
  auto store = engine::PrefsStore::open(":memory:");
  for (int i = 0; i < 1000; ++i) store->setInt("key" + std::to_string(i), i);
  store->save();
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store->getInt("key" + std::to_string(i++ % 1000)));
}
BENCHMARK(BM_PrefsGetInt);

// A durable save of a few changed values on a real file: dominated by the WAL sync.
void BM_PrefsSaveToFile(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "kr-prefs-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temp folder");
    return;
  }
  {
    auto store = engine::PrefsStore::open(dir + "/prefs.sqlite3");
    int n = 0;
    for (auto _ : state) {
      for (int k = 0; k < state.range(0); ++k) store->setInt("key" + std::to_string(k), ++n);
      benchmark::DoNotOptimize(store->save());
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsSaveToFile)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
