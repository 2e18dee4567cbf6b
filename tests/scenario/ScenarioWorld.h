#pragma once
// The world a scenario battle runs in: a fresh profile folder of its own, the fixture's tables
// over the game's (tests/fixtures/scenario/Data shadows assets/Data table by table), a fixed
// random seed and a new engine; all of it undone afterwards.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "battle/BattleFlow.h"
#include "compose/BattleWorld.h"
#include "compose/GameComponents.h"
#include "data/DataManage.h"
#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/prefs/DataFolder.h"

class ScenarioWorld {
 public:
  void open(const std::string& name) {
    folder_ = std::filesystem::temp_directory_path() /
              ("kr-scenario-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder_);
    engine::ProcessState::reset();
    engine::DataFolder::set(folder_.string());
    DataManage::setLoader([](const std::string& path) {
      std::string text = DataManage::readTextUnder(KR_FIXTURES_DIR "/scenario", path);
      return text.empty() ? DataManage::readTextUnder(KR_ASSETS_DIR, path) : text;
    });
    registerGameComponents();
    engine::Random::InitState(2024);
    world_ = std::make_unique<engine::Engine>();
  }
  void close() {
    world_.reset();
    engine::ProcessState::reset();
    DataManage::setLoader({});
    engine::DataFolder::reset();
    std::filesystem::remove_all(folder_);
  }
  engine::Engine& engine() { return *world_; }

  // Loads the map, shows the hub for a second (`atHub` runs then), starts the battle and runs
  // it until it ends (`eachFrame` runs before every frame); false when it did not end within
  // `maxFrames`.
  bool playBattle(int mapId, const std::function<void()>& atHub,
                  const std::function<void()>& eachFrame, int64_t maxFrames = 40 * 120) {
    if (!BattleWorld::startGame(*world_, mapId, 720, 1280)) return false;
    BattleFlow* flow = BattleFlow::Manage();
    flow->showHub();
    world_->runFrames(40);
    if (atHub) atHub();
    flow->startBattle();
    world_->runUntil(maxFrames, [&] {
      if (flow->gameOver()) return true;
      if (eachFrame) eachFrame();
      return false;
    });
    return flow->gameOver();
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<engine::Engine> world_;
};
