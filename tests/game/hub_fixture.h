#pragma once
// Whole runs of the game up to the hub, one after another on the same stored data (a data
// folder of the test's own) and a hand-moved clock; taps go through the event system at a
// child's rectangle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <memory>
#include <string>

#include "compose/GameComponents.h"
#include "compose/GameMain.h"
#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/WallClock.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextElement.h"
#include "engine/ui/UISystem.h"
#include "frame/GameConfig.h"
#include "profile/UserData.h"
#include "recording_analytics.h"
#include "services/ADManager.h"
#include "services/ScriptedAdMediation.h"
#include "ui/HouseAd.h"
#include "ui/UIMain.h"
#include "ui/WindowManage.h"

class HubTest : public ::testing::Test {
 protected:
  static constexpr int64_t kNoon = 1766491200;  // 2025-12-23 12:00:00 UTC

  void SetUp() override {
    std::filesystem::remove_all(folder);
    registerGameComponents();
  }
  void TearDown() override {
    endRun();
    GameMain::resetForTests();
    GameConfig::setCloudConfigHost("");
    engine::ProcessState::reset();
    std::filesystem::remove_all(folder);
  }
  // The process's reset forgets the folder; every run is pointed at it again.
  void resetKeepingTheFolder() {
    engine::ProcessState::reset();
    engine::DataFolder::set(folder.string());
  }
  // Forgets everything stored (the next start is a fresh profile's).
  void eraseStoredData() {
    resetKeepingTheFolder();
    std::filesystem::remove_all(folder);
  }

  // Starts the game and runs it until the hub is shown; nullptr if it never is.
  UIMain* startRun() {
    resetKeepingTheFolder();
    ADManager::resetForTests();
    UserData::resetForTests();
    // Nothing listens on port 1: the configuration download fails at once.
    GameConfig::setCloudConfigHost("http://127.0.0.1:1/");
    world = std::make_unique<engine::Engine>();
    engine::Screen::setSize(screenWidth, screenHeight);
    analytics = AnalyticsJournal::install();
    if (houseAds) {
      // The desktop's: advertisements are the game's own full-screen window.
      ADManager::Manage()->useServices(HouseAdMediation::fromSettings(), nullptr);
    } else {
      auto ads = std::make_unique<ScriptedAdMediation>();
      mediation = ads.get();
      ADManager::Manage()->useServices(std::move(ads), nullptr);
    }
    GameMain::createStartScene();
    // Asking for the hub before the tables are loaded would make it without them.
    if (!world->runUntil(400, [] { return GameMain::topWindowName() == UIMain::WindowName; }))
      return nullptr;
    hub = WindowManage::Manage()->getWindow<UIMain>();
    world->runFrames(2);  // the texts take their keys on their first frame
    return hub;
  }
  // Ends the run as a closed window does (the profile is saved).
  void endRun() {
    if (!world) return;
    engine::Application::get().notifyQuit();
    world.reset();
    resetKeepingTheFolder();
    ADManager::resetForTests();
    UserData::resetForTests();
  }

  // A press and release at the centre of a child of `w`, through the event system.
  void tap(engine::Component* w, const std::string& path) {
    engine::Transform* t = path.empty() ? w->transform() : w->transform()->Find(path);
    ASSERT_NE(t, nullptr) << path;
    ASSERT_TRUE(t->gameObject()->activeInHierarchy()) << path;
    engine::UISystem::get().buildFrame();
    const engine::Vector2 p = engine::RectTransform::Of(t->gameObject())->screenMap().apply({0, 0});
    engine::UISystem::get().pointerMove(p);
    world->runFrames(1);
    engine::UISystem::get().pointerDown(p);
    world->runFrames(1);
    engine::UISystem::get().pointerUp(p);
    world->runFrames(1);
  }
  std::string textAt(engine::Component* w, const std::string& path) {
    engine::Transform* t = w->transform()->Find(path);
    auto* text = t ? t->gameObject()->GetComponent<engine::TextElement>() : nullptr;
    return text ? text->getText() : "<no text at " + path + ">";
  }
  bool shown(engine::Component* w, const std::string& path) {
    engine::Transform* t = w->transform()->Find(path);
    return t && t->gameObject()->activeInHierarchy();
  }
  // Game seconds and wall-clock seconds together, as a player waiting at the hub sees them.
  void wait(double seconds) {
    const int frames = static_cast<int>(seconds * 40);
    for (int i = 0; i < frames; ++i) {
      if (i % 40 == 0) clock.advance(1);
      world->runFrames(1);
    }
  }
  int events(const std::string& id) const {
    int n = 0;
    for (const auto& e : analytics->events) n += e == id;
    return n;
  }

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kr-hub-test-" + std::to_string(::getpid()));
  engine::ManualClock clock{kNoon};
  engine::ScopedClock useClock{clock};
  std::unique_ptr<engine::Engine> world;
  std::shared_ptr<AnalyticsJournal> analytics;
  ScriptedAdMediation* mediation = nullptr;
  bool houseAds = false;
  int screenWidth = 720, screenHeight = 1280;
  UIMain* hub = nullptr;
};
