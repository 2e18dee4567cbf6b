#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "compose/GameComponents.h"
#include "compose/GameMain.h"
#include "data/DataManage.h"
#include "data/GameTables.h"
#include "data/Localization.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "profile/UserData.h"
#include "ui/UIMain.h"
#include "ui/WindowManage.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void freshRun() {
  engine::ProcessState::reset();
  engine::PlayerPrefs::UseStore(engine::PrefsStore::open(":memory:"));
  GameConfig::setCloudConfigHost("http://127.0.0.1:1/");
}

bool hubShown() {
  return GameMain::topWindowName() == UIMain::WindowName;
}

// Start-up through the game's entry, headless, until the hub is shown over the player's first
// map, split by phase: the first frame (services, the sixteen tables, the language, the
// profile, the map load asked for), the map's scene with its navigation mesh and the template
// preload, and the hub (made, its role list built, shown, the battle prepared behind it).
void BM_StartUpToHubShown(benchmark::State& state) {
  registerGameComponents();
  double firstFrame = 0, mapLoad = 0, hub = 0, total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    freshRun();
    auto world = std::make_unique<engine::Engine>();
    engine::Screen::setSize(720, 1280);
    Clock::time_point loadedAt{};
    // Subscribed before the entry, so it runs just before the hub is shown.
    auto sub = GameEvents::OnLoaded.subscribe([&loadedAt] { loadedAt = Clock::now(); });
    state.ResumeTiming();

    const auto start = Clock::now();
    GameMain::createStartScene();
    world->tick(1.0 / 40);
    firstFrame += msSince(start);
    const auto afterFirst = Clock::now();
    int n = 0;
    while (!hubShown() && n++ < 2000) world->tick(1.0 / 40);
    const auto end = Clock::now();
    if (!hubShown()) state.SkipWithError("the hub was not shown");
    mapLoad += std::chrono::duration<double, std::milli>(loadedAt - afterFirst).count();
    hub += std::chrono::duration<double, std::milli>(end - loadedAt).count();
    total += msSince(start);

    state.PauseTiming();
    sub = {};
    world.reset();
    engine::ProcessState::reset();
    engine::PlayerPrefs::Close();
    state.ResumeTiming();
  }
  engine::Log::setEnabled(true);
  const double it = static_cast<double>(state.iterations());
  state.counters["first_frame_ms"] = firstFrame / it;
  state.counters["map_load_ms"] = mapLoad / it;
  state.counters["hub_ms"] = hub / it;
  state.counters["total_ms"] = total / it;
}
BENCHMARK(BM_StartUpToHubShown)->Unit(benchmark::kMillisecond);

// The first frame's parts one by one: the sixteen tables, the language table, a new profile.
void BM_StartUpPhases(benchmark::State& state) {
  registerGameComponents();
  double tables = 0, language = 0, profile = 0;
  for (auto _ : state) {
    state.PauseTiming();
    freshRun();
    auto world = std::make_unique<engine::Engine>();
    state.ResumeTiming();
    auto t = Clock::now();
    GameTables::loadAll();
    tables += msSince(t);
    t = Clock::now();
    auto* texts = engine::GameObject::Create("Texts")->AddComponent<Localization>();
    texts->init(GameTables::getDataTablePath(GameTables::kLanguageTable));
    language += msSince(t);
    t = Clock::now();
    benchmark::DoNotOptimize(UserData::Manage()->gold());
    profile += msSince(t);
    state.PauseTiming();
    world.reset();
    engine::ProcessState::reset();
    engine::PlayerPrefs::Close();
    state.ResumeTiming();
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["tables_ms"] = tables / it;
  state.counters["language_ms"] = language / it;
  state.counters["profile_ms"] = profile / it;
}
BENCHMARK(BM_StartUpPhases)->Unit(benchmark::kMillisecond);

// One frame's UI work with the hub shown and its role list full (every family, half of them
// unlocked): layout, text and the draw list of every canvas.
void BM_HubWindowFrameUI(benchmark::State& state) {
  registerGameComponents();
  freshRun();
  auto world = std::make_unique<engine::Engine>();
  engine::Screen::setSize(720, 1280);
  GameMain::createStartScene();
  world->runUntil(2000, hubShown);
  if (!hubShown()) {
    state.SkipWithError("the hub was not shown");
    return;
  }
  UserData* user = UserData::Manage();
  for (int type = 1002; type <= 1004; ++type) user->unlockRoleByType(type, type);
  UIMain* hub = WindowManage::Manage()->getWindow<UIMain>();
  hub->updateRoleList(1);
  world->runFrames(10);
  size_t commands = 0;
  for (auto _ : state) {
    const engine::DrawList& list = engine::UISystem::get().buildFrame();
    commands = list.commands.size();
    benchmark::DoNotOptimize(commands);
  }
  state.counters["cards"] = static_cast<double>(hub->roleCards().size());
  state.counters["draw_commands"] = static_cast<double>(commands);
  world.reset();
  engine::ProcessState::reset();
  engine::PlayerPrefs::Close();
  engine::Log::setEnabled(true);
}
BENCHMARK(BM_HubWindowFrameUI)->Unit(benchmark::kMicrosecond);

}  // namespace
