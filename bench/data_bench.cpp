#include <benchmark/benchmark.h>

#include <unistd.h>
#include "engine/core/ProcessState.h"

#include <filesystem>
#include <memory>
#include <string>

#include "data/DataManage.h"
#include "data/GameTables.h"
#include "data/Localization.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "frame/BaseManage.h"
#include "profile/UserData.h"

namespace {

bool shippedTablesPresent() {
  return std::filesystem::exists(std::filesystem::path(KR_ASSETS_DIR) / "Data" / "map_level.json");
}

// Start-up data loading: every table and the language table read from assets/Data, parsed and
// cached, as the game entry does it once per run.
void BM_LoadAllTables(benchmark::State& state) {
  if (!shippedTablesPresent()) {
    state.SkipWithError("assets/Data is not there");
    return;
  }
  engine::Log::setEnabled(false);
  for (auto _ : state) {
    engine::ProcessState::reset();
    engine::Engine engine;
    GameTables::loadAll();
    benchmark::DoNotOptimize(DataManage::Manage());
    state.PauseTiming();
    engine::ProcessState::reset();
    state.ResumeTiming();
  }
  engine::Log::setEnabled(true);
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMillisecond);

// One profile save: serialise the record, encrypt, Base64, and commit durably to a real file.
void BM_ProfileSave(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "kr-profile-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temp folder");
    return;
  }
  engine::Log::setEnabled(false);
  {
    engine::ProcessState::reset();
    engine::Engine engine;
    engine::PlayerPrefs::UseStore(engine::PrefsStore::open(dir + "/prefs.sqlite3"));
    engine::ProcessState::reset();
    UserData* ud = UserData::Manage();
    int gold = 0;
    for (auto _ : state) {
      ud->gold(++gold);  // a change, so every save writes a new value
      ud->save();
    }
    engine::ProcessState::reset();
    engine::PlayerPrefs::Close();
    engine::ProcessState::reset();
  }
  engine::Log::setEnabled(true);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMicrosecond);

}  // namespace
