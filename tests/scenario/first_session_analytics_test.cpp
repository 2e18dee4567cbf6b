// A player's first session played through the windows, from the start scene to a battle, its
// settlement and the menus; afterwards the stored analytics journal (what `kettlerun dev
// analytics` prints) must hold the events in the order the game raises them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ScenarioWorld.h"
#include "actors/Enemy.h"
#include "actors/Role.h"
#include "battle/BattleData.h"
#include "battle/BattleFlow.h"
#include "battle/EnemyManage.h"
#include "battle/MapManage.h"
#include "battle/RoleManage.h"
#include "compose/GameMain.h"
#include "compose/Loading.h"
#include "compose/PlatformServices.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/core/Transform.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/DataFolder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "frame/GameConfig.h"
#include "game/run_command.h"
#include "profile/UserData.h"
#include "services/LocalAnalyticsStore.h"
#include "ui/UIAdActivities.h"
#include "ui/UIBattle.h"
#include "ui/UICharacter.h"
#include "ui/UIDailyRewards.h"
#include "ui/UIGameOver.h"
#include "ui/UIInterestingMode.h"
#include "ui/UILeveList.h"
#include "ui/UIMain.h"
#include "ui/UINewbieGuide.h"
#include "ui/UIWindow.h"
#include "ui/WindowManage.h"
#include "ui/WindowOpeners.h"

namespace {

class FirstSession : public ::testing::Test {
 protected:
  void SetUp() override {
    scenario.open("first-session");
    DataManage::setLoader(
        [](const std::string& path) { return DataManage::readTextUnder(KR_ASSETS_DIR, path); });
  }
  void TearDown() override { scenario.close(); }

  void frames(int n) { scenario.engine().runFrames(n, 1.0 / 40.0); }
  bool until(int maxFrames, const std::function<bool()>& done) {
    return scenario.engine().runUntil(maxFrames, done);
  }
  template <typename T>
  T* window() {
    return WindowManage::Manage()->getWindow<T>();
  }
  static void tap(engine::Component* w, const std::string& path) {
    engine::Transform* t = w->transform()->Find(path);
    ASSERT_NE(t, nullptr) << path;
    ASSERT_TRUE(t->gameObject()->activeInHierarchy()) << path;
    engine::UISystem::get().layoutAll();
    const engine::Vector2 p = engine::RectTransform::Of(t->gameObject())->screenMap().apply({0, 0});
    engine::UISystem::get().pointerDown(p);
    engine::UISystem::get().pointerUp(p);
  }
  static bool mapShown(int id) {
    const Loading* screen = Loading::load.get();
    const MapManage* maps = MapManage::Manage();
    return screen && screen->loaedMap && screen->loaedRoleAndEnemy && maps && maps->curMapDat() &&
           maps->curMapDat()->id == id;
  }
  UIMain* hub() { return window<UIMain>(); }
  // The sign-in the hub offers on a new day: taken plainly.
  void takeSignIn() {
    UILandingAward* sign = window<UILandingAward>();
    if (!sign->gameObject()->activeSelf()) return;
    frames(10);
    tap(sign, UILandingAward::SignInPath);
    frames(80);
  }
  // Kills whatever can be hit until `done`.
  bool fightUntil(int maxFrames, const std::function<bool()>& done) {
    return until(maxFrames, [&] {
      if (done()) return true;
      std::vector<Enemy*> alive;
      for (const auto& e : EnemyManage::Manage()->enemies())
        if (e && e->isCanSelected) alive.push_back(e.get());
      for (Enemy* e : alive) e->takeDamage(e->life() + 1000000);
      return false;
    });
  }
  // The ids of the journal `dev analytics` prints: plain and counted events of the analytics
  // service, in order, without the button clicks every tap adds.
  static std::vector<std::string> journalIds() {
    std::vector<std::string> ids;
    const std::string path = engine::DataFolder::path() + LocalAnalyticsStore::FileName;
    for (const auto& line : LocalAnalyticsStore::readAll(path))
      if (line.service == "analytics" && (line.kind == "event" || line.kind == "counted") &&
          line.id != "BtnClick")
        ids.push_back(line.id);
    return ids;
  }

  ScenarioWorld scenario;
};

std::string joined(const std::vector<std::string>& ids) {
  std::ostringstream out;
  for (const auto& id : ids) out << id << "\n";
  return out.str();
}

TEST_F(FirstSession, TheJournalHoldsTheEventsInTheOrderTheyAreRaised) {
  engine::Settings::set("ads.watch-seconds", "0.3");
  PlatformServices::install(true);
  GameMain::createStartScene();
  ASSERT_TRUE(until(40 * 30, [] { return mapShown(4001); }));
  frames(40);
  // A player who has seen the guide's steps keeps the sequence to the windows.
  for (int task = 0; task < 6; ++task) UserData::Manage()->saveNewbieGuideTaskState(task, 1);
  NewbieGuide::Manage()->init();

  // The first battle, from the hub's start button.
  ASSERT_TRUE(hub()->gameObject()->activeSelf());
  tap(hub(), UIMain::GoPath);
  frames(4);
  ASSERT_TRUE(GameConfig::IsBattle());
  ASSERT_TRUE(fightUntil(40 * 300, [] { return BattleFlow::Manage()->gameOver(); }));
  ASSERT_TRUE(BattleFlow::Manage()->won());
  frames(200);
  UIGameOver* over = window<UIGameOver>();
  ASSERT_TRUE(over->gameObject()->activeSelf());
  if (over->transform()->Find(UIGameOver::OkPath)->gameObject()->activeSelf())
    tap(over, UIGameOver::OkPath);
  frames(10);
  tap(over, UIGameOver::ContinuePath);
  ASSERT_TRUE(until(40 * 30, [] { return mapShown(4002); }));
  frames(40);
  takeSignIn();

  // The first hero's card on the hub: one level up with the battle's gold.
  UICharacter* card = nullptr;
  for (const HubRoleCard& c : hub()->roleCards())
    if (c.base->roleType == 1001) card = c.card->gameObject()->GetComponent<UICharacter>();
  ASSERT_NE(card, nullptr);
  ASSERT_GE(UserData::Manage()->gold(), 40);
  tap(card, UICharacter::UpButtonPath);
  frames(4);
  ASSERT_EQ(UserData::Manage()->getRoleLevelByType(1001), 2);

  // The level list from the hub: sweep the cleared first level for a video, take the award.
  tap(hub(), UIMain::LevelPath);
  UILeveList* list = window<UILeveList>();
  ASSERT_TRUE(list->gameObject()->activeSelf());
  tap(list, std::string(UILeveList::ContentPath) + "/Chapter/Page/Level1/" + UILLCLevel::SweepPath);
  frames(40);
  UIGetAward* award = window<UIGetAward>();
  ASSERT_TRUE(award->gameObject()->activeSelf());
  frames(10);
  tap(award, UIGetAward::OkPath);
  frames(60);
  ASSERT_TRUE(list->gameObject()->activeSelf());
  tap(list, UILeveList::ClosePath);
  frames(4);

  // The endless mode from the hub: its first map starts as soon as it is loaded.
  tap(hub(), UIMain::ModePath);
  UIInterestingMode* mode = window<UIInterestingMode>();
  ASSERT_TRUE(mode->gameObject()->activeSelf());
  frames(10);
  tap(mode, std::string(UIInterestingMode::ContentPath) + "/Item/" + UIInterestingItem::StartPath);
  ASSERT_TRUE(until(40 * 30, [] { return mapShown(4501); }));
  frames(10);
  ASSERT_TRUE(GameConfig::IsBattle());
  // Score past the first task, then the squad falls and the revival offer runs out.
  ASSERT_TRUE(fightUntil(40 * 600, [] { return BattleData::Manage()->score() >= 1000; }));
  std::vector<Role*> squad;
  for (const auto& r : RoleManage::Manage()->roles())
    if (r) squad.push_back(r.get());
  for (Role* r : squad) r->takeDamage(r->life() * 10 + 1000000);
  ASSERT_TRUE(until(40 * 20, [] { return BattleFlow::Manage()->gameOver(); }));
  frames(200);
  UIReachActivity* reach = window<UIReachActivity>();
  ASSERT_TRUE(reach->gameObject()->activeSelf());
  frames(40 * 4);
  tap(reach, UIReachActivity::YesPath);
  frames(80);

  const std::vector<std::string> ids = journalIds();
  // `dev analytics` prints the same journal (from a copy: this run holds its data folder).
  const std::filesystem::path copy = std::filesystem::temp_directory_path() /
                                     ("kr-first-session-journal-" + std::to_string(::getpid()));
  std::filesystem::create_directories(copy);
  std::filesystem::copy_file(engine::DataFolder::path() + LocalAnalyticsStore::FileName,
                             copy / LocalAnalyticsStore::FileName,
                             std::filesystem::copy_options::overwrite_existing);
  const CommandResult dev = runCommand(std::string(KR_KETTLERUN_EXE) + " --data-dir " +
                                       copy.string() + "/ dev analytics 2>&1");
  std::filesystem::remove_all(copy);
  EXPECT_EQ(dev.status, 0) << dev.out;
  std::vector<std::string> printed;
  std::istringstream lines(dev.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string time, service, kind, id;
    if (words >> time >> service >> kind >> id && service == "analytics" &&
        (kind == "event" || kind == "counted") && id != "BtnClick")
      printed.push_back(id);
  }
  EXPECT_EQ(printed, ids);

  const std::vector<std::string> expected = {
      // Start-up: the loader's template preload starts, then the start is counted; of the two
      // loads of a first run the first to end reports an error; the hub comes with the end.
      "NEW_LOAD_START", "NEW_OPEN_APP", "OnAppFirstStartTime", "NEW_LOAD_ERROR", "NEW_MAIN",
      "NEW_LOAD_END",
      // The hub's start button opens the battle screen (the guide, its tasks seen, is asked).
      "EachGetIntoNumber", "BeginningOfEachPass", "NEW_START_", "NoviceGuideStep", "MAIN_PAGE_002",
      "NoviceGuideStep", "NoviceGuideStep",
      // Won: the outcome, the settlement's offer and confirm, the interstitial after it, the next
      // map with the hub and the day's sign-in, taken.
      "EachSuccessCompletionTime", "EachCompleteNumber", "NEW_SUCCESS_", "ADV_RDA_SHOW_007",
      "END_PAGE_001", "InterstitialAd", "PercapitaADNum", "NEW_MAIN", "ADV_RDA_SHOW_002",
      "NEW_LOAD_END", "MAIN_PAGE_009",
      // The hero's card: the level-up is counted before the button's page event.
      "EachPeopleGradeNumber", "MAIN_PAGE_007",
      // The level list's sweep: the video pays, then the sweep is counted.
      "RewardVedioAd", "EachSweepsPerlevelNumbers", "PercapitaADNum",
      // The endless mode's first start; the hub starts its battle as soon as it is loaded.
      "InfiniteGetIntoPeopleNumber", "InfiniteGetIntoNumber", "NEW_MAIN", "EachGetIntoNumber",
      "BeginningOfEachPass", "NEW_START_", "MAIN_PAGE_002", "NEW_LOAD_END",
      // The squad falls: the revival offer runs out, the loss, the settlement, the score tasks.
      "ADV_RDA_SHOW_008", "EachFailedCompletionTime", "EachFailNumber", "NEW_FAIL_",
      "ADV_RDA_SHOW_007", "InfiniteRewardNumber"};
  EXPECT_EQ(ids, expected) << joined(ids);
  // The values the endless mode and the level list report with their ids.
  std::map<std::string, std::string> values;
  for (const auto& line :
       LocalAnalyticsStore::readAll(engine::DataFolder::path() + LocalAnalyticsStore::FileName))
    if (line.kind == "counted" && !line.values.empty())
      values[line.id] = line.values.begin()->second;
  EXPECT_EQ(values["InfiniteGetIntoPeopleNumber"], "4501");
  EXPECT_EQ(values["InfiniteGetIntoNumber"], "4501");
  EXPECT_EQ(values["EachSweepsPerlevelNumbers"], "4001");
  EXPECT_EQ(values["InfiniteRewardNumber"], "1");
}

}  // namespace
