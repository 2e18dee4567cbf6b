// The battle screen's UI work in one battle frame: what the battle tells it every frame (the
// survivor, hostage and vehicle pointers, the boss's life, the gold, the clock) and the layout
// and draw list of the canvas it sits on, with every pointer and the boss bar shown.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleData.h"
#include "battle/BattleFlow.h"
#include "battle/EnemyManage.h"
#include "compose/BattleWorld.h"
#include "compose/GameComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/prefs/DataFolder.h"
#include "engine/ui/UISystem.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "profile/UserData.h"
#include "ui/UIBattle.h"
#include "ui/WindowManage.h"
#include "ui/XPWidgets.h"

namespace {

struct HudBattle {
  std::filesystem::path folder;
  std::unique_ptr<engine::Engine> world;
  UIBattle* hud = nullptr;

  HudBattle() {
    engine::Log::setEnabled(false);
    folder =
        std::filesystem::temp_directory_path() / ("kr-bench-hud-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    engine::DataFolder::set(folder.string());
    engine::ProcessState::reset();
    registerGameComponents();
    engine::Random::InitState(42);
    world = std::make_unique<engine::Engine>();
    // Map 4001 places its survivors at the start: the five-pointer row is in use.
    BattleWorld::startGame(*world, 4001, 720, 1280);
    BattleWorld::openScreen();
    for (int t = 0; t < 6; ++t) UserData::Manage()->saveNewbieGuideTaskState(t, 1);
    BattleFlow::Manage()->showHub();
    world->runFrames(10);
    hud = WindowManage::Manage()->getWindow<UIBattle>();
    hud->show();
    EnemyManage::Manage()->pauseTimeLine(true);
    GameConfig::IsBattleBoss(true);
    world->runFrames(140);  // the task tip has flown away
  }
  ~HudBattle() {
    world.reset();
    engine::ProcessState::reset();
    engine::DataFolder::reset();
    std::filesystem::remove_all(folder);
    engine::Log::setEnabled(true);
  }
};

void BM_BattleHudFrameUI(benchmark::State& state) {
  HudBattle battle;
  BattleData* data = BattleData::Manage();
  engine::UISystem& ui = engine::UISystem::get();
  std::vector<engine::Vector3> survivors(5);
  int frame = 0;
  for (auto _ : state) {
    const float a = 0.05f * static_cast<float>(frame);
    for (size_t i = 0; i < survivors.size(); ++i) {
      const float r = 12.0f + 4.0f * static_cast<float>(i);
      survivors[i] = {r * std::cos(a + static_cast<float>(i)), 0.0f,
                      r * std::sin(a + static_cast<float>(i))};
    }
    GameEvents::OnSurvivorDis.Invoke(survivors);
    GameEvents::OnHostageDis.Invoke({20.0f * std::cos(a), 0.0f, 20.0f * std::sin(a)});
    GameEvents::OnCarrierDis.Invoke({-15.0f, 0.0f, 9.0f + std::sin(a)});
    GameEvents::OnBossLifeChange.Invoke(0.5f + 0.4f * std::sin(a));
    data->gold(100 + frame % 7);
    data->killEnemyNUm(frame % 20);
    benchmark::DoNotOptimize(ui.buildFrame());
    ++frame;
  }
  int shown = 0;
  for (XPPointer* p : battle.hud->s_pointerArr) shown += p->gameObject()->activeSelf() ? 1 : 0;
  shown += battle.hud->h_pointer->gameObject()->activeSelf() ? 1 : 0;
  shown += battle.hud->c_pointer->gameObject()->activeSelf() ? 1 : 0;
  state.counters["pointers"] = shown;
  state.counters["boss_bar"] = battle.hud->bossLifeProgres->gameObject()->activeSelf() ? 1 : 0;
  state.counters["vertices"] = static_cast<double>(ui.drawList().vertices.size());
}
BENCHMARK(BM_BattleHudFrameUI)->Unit(benchmark::kMicrosecond);

}  // namespace
