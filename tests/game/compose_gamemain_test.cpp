#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "compose/GameComponents.h"
#include "compose/GameMain.h"
#include "compose/Loading.h"
#include "data/Records.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Application.h"
#include "engine/platform/WallClock.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/GameConfig.h"
#include "local_http_server.h"
#include "profile/UserData.h"
#include "recording_analytics.h"
#include "services/ADManager.h"
#include "services/ScriptedAdMediation.h"

namespace {

constexpr int64_t kNoon = 1766491200;  // 2025-12-23 12:00:00 UTC

// Whole runs of the game, one after another on the same stored data (a data folder of the
// test's own) and a hand-moved clock.
class GameMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(folder);
    registerGameComponents();
  }
  void TearDown() override {
    endRun();
    GameMain::resetForTests();  // the steps of a test hold its locals
    GameConfig::setCloudConfigHost("");
    engine::ProcessState::reset();
    std::filesystem::remove_all(folder);
  }
  // The process's reset forgets the folder; every run is pointed at it again.
  void resetKeepingTheFolder() {
    engine::ProcessState::reset();
    engine::DataFolder::set(folder.string());
  }

  // Starts the game and runs its first frame.
  GameMain* startRun() {
    resetKeepingTheFolder();
    ADManager::resetForTests();
    GameConfig::setCloudConfigHost(configHost);
    world = std::make_unique<engine::Engine>();
    analytics = AnalyticsJournal::install();
    auto ads = std::make_unique<ScriptedAdMediation>();
    mediation = ads.get();
    ADManager::Manage()->useServices(std::move(ads), nullptr);
    GameMain* main = GameMain::createStartScene();
    world->tick(1.0 / 40);
    return main;
  }
  // Ends the run as a closed window does.
  void endRun() {
    if (!world) return;
    engine::Application::get().notifyQuit();
    world.reset();
    resetKeepingTheFolder();
    ADManager::resetForTests();
  }
  std::vector<std::string> countedIds() const {
    std::vector<std::string> ids;
    for (const auto& c : analytics->counted) ids.push_back(c[0]);
    return ids;
  }

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kr-gamemain-" + std::to_string(::getpid()));
  // Nothing listens on port 1: the download fails at once.
  std::string configHost = "http://127.0.0.1:1/";
  engine::ManualClock clock{kNoon};
  engine::ScopedClock useClock{clock};
  std::unique_ptr<engine::Engine> world;
  std::shared_ptr<AnalyticsJournal> analytics;
  ScriptedAdMediation* mediation = nullptr;
};

TEST_F(GameMainTest, FirstAndLaterStartsCountTheLoginAndTheOfflineTime) {
  GameMain* main = startRun();
  UserData* user = UserData::Manage();
  EXPECT_EQ(user->userLoginTime(), 1);
  EXPECT_EQ(user->OnAppFirstStartTime(), "2025/12/23 12:00:00");
  EXPECT_EQ(countedIds(), (std::vector<std::string>{"NEW_OPEN_APP", "OnAppFirstStartTime"}));
  EXPECT_EQ(analytics->counted[0][1], "2025/12/23 12:00:00");
  EXPECT_EQ(user->offLineLength(), 0);  // never away before
  EXPECT_EQ(mediation->initCalls, 1);
  EXPECT_EQ(mediation->interstitialRequests, 1);
  ASSERT_TRUE(Loading::load);
  EXPECT_TRUE(Loading::load->gameObject()->activeSelf());
  EXPECT_TRUE(GameMain::MainCanvas);
  EXPECT_EQ(analytics->initArguments.front(), "attribution");  // the reporter was initialised
  // Online time grows by the physics steps while the game runs, not while it is paused.
  world->runFrames(40);
  const float online = user->onlineTime();
  EXPECT_NEAR(online, 1.0f, 0.1f);
  GameConfig::IsPauseGame(true);
  world->runFrames(40);
  EXPECT_EQ(user->onlineTime(), online);
  GameConfig::IsPauseGame(false);
  (void)main;
  user->offlineGainLength(600);
  endRun();

  // Two hours and five minutes later.
  clock.advance(2 * 3600 + 5 * 60);
  startRun();
  user = UserData::Manage();
  EXPECT_EQ(user->userLoginTime(), 2);
  EXPECT_EQ(user->OnAppFirstStartTime(), "2025/12/23 12:00:00");
  EXPECT_EQ(countedIds(), std::vector<std::string>{"OLD_OPEN_APP"});
  EXPECT_EQ(user->offLineLength(), 125);
  EXPECT_EQ(user->offlineGainLength(), 0);  // 600 s of offline gain ran out while away
  user->offlineGainLength(600);
  endRun();

  // The device clock was set back by 100 s: the gap still counts.
  clock.advance(-100);
  startRun();
  user = UserData::Manage();
  EXPECT_EQ(user->offLineLength(), 1);
  EXPECT_EQ(user->offlineGainLength(), 600);
  EXPECT_EQ(user->offlineGainSurplus(), 500);
}

TEST_F(GameMainTest, SavePointsAndTheBackKey) {
  startRun();  // the map loads over the next frames
  std::vector<std::string> steps;
  bool stacked = true;
  GameMain::windows() = {
      .showHub = [&] { steps.push_back("hub"); },
      .showPause = [&] { steps.push_back("pause"); },
      .closePause = [&] { steps.push_back("close pause"); },
      .closeCurrentWindow = [&] { return std::exchange(stacked, false); },
      .showQuitDialog = [&] { steps.push_back("quit dialog"); },
      .guideHoldsGame = [] { return false; },
  };
  world->runUntil(400, [&] { return !steps.empty(); });
  EXPECT_EQ(steps, std::vector<std::string>{"hub"});  // shown when the map has loaded
  steps.clear();

  auto stored = [] { return engine::PlayerPrefs::HasKey(UserData::StorageKey); };
  EXPECT_FALSE(stored());
  clock.advance(60);
  engine::Application::get().notifyFocus(false);  // focus loss saves; no battle, no pause
  EXPECT_TRUE(stored());
  EXPECT_EQ(UserData::Manage()->offlineTime(), kNoon + 60);
  EXPECT_TRUE(steps.empty());
  engine::Application::get().notifyFocus(true);

  // Hub: the back key closes the stacked window, then asks to quit.
  engine::Application::get().notifyBack();
  engine::Application::get().notifyBack();
  EXPECT_EQ(steps, std::vector<std::string>{"quit dialog"});
  steps.clear();

  // Battle: pausing the application pauses the game, unless the revival dialog is open.
  GameConfig::IsBattle(true);
  engine::Application::get().notifyPause(true);
  engine::Application::get().notifyPause(false);
  GameConfig::IsFuHuo(true);
  clock.advance(60);
  engine::Application::get().notifyPause(true);
  EXPECT_EQ(UserData::Manage()->offlineTime(), kNoon + 120);  // saved all the same
  engine::Application::get().notifyPause(false);
  engine::Application::get().notifyBack();  // nothing while the revival dialog is open
  GameConfig::IsFuHuo(false);
  engine::Application::get().notifyBack();  // shows the pause window
  GameConfig::IsPauseGame(true);
  engine::Application::get().notifyBack();  // paused: resumes
  EXPECT_FALSE(GameConfig::IsPauseGame());
  EXPECT_EQ(steps, (std::vector<std::string>{"pause", "pause", "close pause"}));
  GameConfig::IsBattle(false);

  // The end of the run stores the time of leaving.
  clock.advance(60);
  endRun();
  UserData::resetForTests();
  EXPECT_EQ(UserData::Manage()->offlineTime(), kNoon + 180);
}

TEST_F(GameMainTest, TheRemoteConfigurationNeverDelaysStartUp) {
  using Mode = LocalHttpServer::Mode;
  struct Case {
    const char* name;
    Mode mode;
    const char* body;
    size_t bytes;
    bool applied;
  };
  const Case cases[] = {
      {"answers", Mode::Fixed,
       R"({"advertisingthreshold": 3, "advertisingcoolingtime": 120, "clearingswitch": 0})", 0,
       true},
      {"cooling time 0", Mode::Fixed,
       R"({"advertisingthreshold": 3, "advertisingcoolingtime": 0, "clearingswitch": 0})", 0,
       false},
      {"junk", Mode::Fixed, "\x89PNG\r\n not a document {{{", 0, false},
      {"100 MB", Mode::Stream, "", size_t{100} << 20, false},
      {"never answers", Mode::Silent, "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalHttpServer server(c.mode, c.body, 200, c.bytes);
    server.start();
    configHost = server.host();
    GameMain* main = startRun();
    // The first frame did the whole start-up without waiting for the answer.
    EXPECT_EQ(UserData::Manage()->userLoginTime(), 1);
    EXPECT_TRUE(main->configDownloadRunning());
    EXPECT_EQ(GameConfig::IntervalNumberOfScreens, 1);
    // Real time passes for the answer; bounded to three seconds.
    for (int i = 0; i < 300 && main->configDownloadRunning(); ++i) {
      world->tick(0.01);
      if (c.mode == Mode::Silent && i == 50) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(server.requests(), 1);
    EXPECT_EQ(GameConfig::IntervalNumberOfScreens, c.applied ? 3 : 1);
    EXPECT_EQ(GameConfig::AdCoolingTime, c.applied ? 120.0f : 300.0f);
    EXPECT_EQ(GameConfig::AdClearSwitch, c.applied ? 0 : 1);
    endRun();
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
