#include <algorithm>
#include <map>
#include <string>

#include "battle/BattleData.h"
#include "data/DataManage.h"
#include "data/Localization.h"
#include "data/Records.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "frame/GameEvents.h"
#include "frame/Utils.h"
#include "hub_fixture.h"
#include "services/NotificationManage.h"
#include "services/SoundManager.h"
#include "ui/CpNumItem.h"
#include "ui/UIDialogs.h"
#include "ui/UIGameOver.h"
#include "ui/UINewbieGuide.h"
#include "ui/WindowOpeners.h"

namespace {

// The clip the music source plays: "Sound/Sound_2001" → 2001; 0 when silent.
int musicPlaying() {
  SoundManager* sound = SoundManager::Manage();
  engine::AudioSource* music = sound ? sound->music() : nullptr;
  if (!music || !music->isPlaying() || !music->clip) return 0;
  for (int id : {2001, 2002})
    if (music->clip == sound->getAudioClipById(id)) return id;
  return -1;
}

// Map 4001, the first map: its timed income is 2 gold a step.
constexpr int kStep = 2;

TEST_F(HubTest, AFreshProfileStartsOnTheHubWithTheGoPointerAndNoSignIn) {
  ASSERT_NE(startRun(), nullptr);
  UserData* user = UserData::Manage();
  EXPECT_EQ(GameMain::topWindowName(), "UIMain");
  EXPECT_TRUE(WindowManage::Manage()->stack().empty());  // no sign-in, no trial offer
  EXPECT_TRUE(user->dailyLandingTime().empty());
  EXPECT_TRUE(shown(hub, UIMain::GoGuidePath));
  EXPECT_TRUE(GameConfig::IsInHall());
  EXPECT_FALSE(GameConfig::IsBattle());
  EXPECT_EQ(musicPlaying(), 2001);
  EXPECT_EQ(events("NEW_MAIN"), 1);
  EXPECT_EQ(textAt(hub, UIMain::GoldTextPath), Utils::GetMoneyToString(user->gold()));
  EXPECT_EQ(textAt(hub, UIMain::GemTextPath), Utils::GetMoneyToString(user->gem()));

  // The level strip starts one map before the current: there is none before the first.
  const auto& strip = hub->levelStrip();
  ASSERT_GE(strip.size(), 2u);
  EXPECT_FALSE(strip[0]->gameObject()->activeSelf());
  EXPECT_TRUE(strip[1]->gameObject()->activeSelf());
  EXPECT_EQ(textAt(strip[1], CpNumItem::TextPath), "1");

  // One card per role family; the owned ones come before the locked ones.
  const auto& cards = hub->roleCards();
  ASSERT_EQ(cards.size(), 8u);
  int lastOwned = -1, firstLocked = 100;
  for (const auto& card : cards) {
    const int at = card.card->GetSiblingIndex();
    if (user->getRoleLevelByType(card.base->roleType) > 0)
      lastOwned = std::max(lastOwned, at);
    else
      firstLocked = std::min(firstLocked, at);
  }
  EXPECT_LT(lastOwned, firstLocked);

  // The daily reminder waits for the game to leave the foreground.
  const auto& notes = NotificationManage::Manage()->messages();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].title, Localization::Manage()->getValue("Push_Title_01"));
  EXPECT_EQ(notes[0].hour, 4);

  // A marker of the strip opens the level list; the back key closes it, then asks to leave.
  tap(strip[1], "");
  world->runFrames(5);
  EXPECT_EQ(GameMain::topWindowName(), "UILeveList");
  engine::Application::get().notifyBack();
  world->runFrames(5);
  EXPECT_EQ(GameMain::topWindowName(), "UIMain");
  engine::Application::get().notifyBack();
  EXPECT_EQ(WindowManage::Manage()->currentWindow(),
            WindowManage::Manage()->getWindow<UIQuitgame>());
}

TEST_F(HubTest, TheRoleListPutsAwakeningThenAffordableThenTheRestBeforeTheLocked) {
  ASSERT_NE(startRun(), nullptr);
  UserData* user = UserData::Manage();
  DataManage* data = DataManage::Manage();
  // 1002 one level short of awakening, 1003 affordable, 1001 not affordable, the rest locked.
  const auto* potato = data->getData<DCharacter>(1002);
  ASSERT_NE(potato, nullptr);
  user->unlockRoleByType(1002, 1002);
  user->unlockRoleByType(1003, 1003);
  user->saveRoleLevelByType(1002, potato->awakeCoe - 1, false);
  const DCLevel* next = data->getData<DCLevel>("1003", 1);
  ASSERT_NE(next, nullptr);
  user->gold(next->upCost);
  const DCLevel* carrot = data->getData<DCLevel>("1001", user->getRoleLevelByType(1001));
  ASSERT_NE(carrot, nullptr);
  if (carrot->upCost <= next->upCost) user->saveRoleLevelByType(1001, 60, false);
  hub->updateRoleList(1);
  std::map<int, int> at;
  for (const auto& card : hub->roleCards()) at[card.base->roleType] = card.card->GetSiblingIndex();
  EXPECT_EQ(hub->roleStates().at(1002), 1);
  EXPECT_EQ(hub->roleStates().at(1003), 2);
  EXPECT_EQ(at[1002], 0);
  EXPECT_EQ(at[1003], 1);
  EXPECT_EQ(at[1001], 2);
  for (int type = 1004; type <= 1008; ++type) EXPECT_GT(at[type], 2) << type;
}

// The piggy bank over an absence: what a later start finds.
TEST_F(HubTest, TimedIncomeFollowsTheClockInTenSecondStepsUpToItsCap) {
  struct Case {
    const char* what;
    int64_t away;  // seconds since the bank was last counted
    int income;    // what it holds afterwards
    bool glow;
  };
  const Case cases[] = {
      {"25 seconds: two steps, five seconds lost", 25, 2 * kStep, false},
      {"nine seconds: nothing yet", 9, 0, false},
      {"a day: the cap of four hours' worth", 86400, 1440 * kStep, true},
      {"a clock set back an hour: nothing", -3600, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(startRun(), nullptr);
    UserData* user = UserData::Manage();
    const int counted = static_cast<int>(clock.unixSeconds());
    EXPECT_EQ(user->incomeTime(), counted);
    clock.advance(c.away);
    GameMain::windows().showHub();  // the hub again, as after a map load
    EXPECT_EQ(user->dailyIncomeGold(), c.income);
    EXPECT_EQ(textAt(hub, UIMain::MoneyPath), Utils::GetMoneyToString(c.income));
    EXPECT_EQ(shown(hub, UIMain::GlowPath), c.glow);
    EXPECT_EQ(hub->isRuningIncome, !c.glow);
    // A clock set back keeps the counted time: coming forward again pays each second once.
    EXPECT_EQ(user->incomeTime(), c.away < 0 ? counted : counted + c.away);
    if (c.away < 0) {
      clock.advance(-c.away + 25);
      GameMain::windows().showHub();
      EXPECT_EQ(user->dailyIncomeGold(), 2 * kStep);
    }
    endRun();
    eraseStoredData();
  }
}

TEST_F(HubTest, TheBankFillsEveryTenSecondsWhileTheHubIsShown) {
  ASSERT_NE(startRun(), nullptr);
  UserData* user = UserData::Manage();
  wait(5);
  EXPECT_EQ(user->dailyIncomeGold(), 0);
  auto* bar = hub->transform()->Find(UIMain::BarPath)->gameObject()->GetComponent<engine::Image>();
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.05f);
  wait(6);
  EXPECT_EQ(user->dailyIncomeGold(), kStep);
  wait(10.5);
  EXPECT_EQ(user->dailyIncomeGold(), 2 * kStep);
  EXPECT_TRUE(hub->isRuningIncome);
}

TEST_F(HubTest, CollectingPaysOnceAndNothingWhenTheBankIsEmpty) {
  ASSERT_NE(startRun(), nullptr);
  UserData* user = UserData::Manage();
  const int gold = user->gold();
  tap(hub, UIMain::ReceivePath);  // empty: nothing, not even the event
  EXPECT_EQ(user->gold(), gold);
  EXPECT_EQ(events("MAIN_PAGE_006"), 0);

  user->dailyIncomeGold(30 * kStep);  // below 60 steps: straight into the gold
  tap(hub, UIMain::ReceivePath);
  tap(hub, UIMain::ReceivePath);  // a second tap right after finds it empty
  EXPECT_EQ(user->gold(), gold + 30 * kStep);
  EXPECT_EQ(user->dailyIncomeGold(), 0);
  EXPECT_EQ(events("MAIN_PAGE_006"), 1);
  EXPECT_EQ(textAt(hub, UIMain::MoneyPath), "0");

  user->dailyIncomeGold(60 * kStep);  // 60 steps and more: the daily-income window
  tap(hub, UIMain::ReceivePath);
  EXPECT_EQ(GameMain::topWindowName(), "UIDailyIncome");
  EXPECT_EQ(user->gold(), gold + 30 * kStep);
  EXPECT_EQ(events("MAIN_PAGE_006"), 2);
}

TEST_F(HubTest, ANewDayResetsTheDailyCountersOnceAWonMapOpensTheSignIn) {
  ASSERT_NE(startRun(), nullptr);
  UserData* user = UserData::Manage();
  user->passesGamelevels(1);
  user->isSignDay(1);
  user->supplyDataNum(4);
  user->watchADNums(3);
  int days = 0;
  auto sub = GameEvents::RefreshDays.subscribe([&] { ++days; });
  GameMain::windows().showHub();  // never signed in: today is a new day
  EXPECT_EQ(days, 1);
  EXPECT_EQ(user->isSignDay(), 0);
  EXPECT_EQ(user->supplyDataNum(), 0);
  EXPECT_EQ(user->watchADNums(), 0);
  EXPECT_TRUE(Utils::checkLandAward(user->dailyLandingTime()));
  EXPECT_FALSE(shown(hub, UIMain::GoGuidePath));
  user->isSignDay(1);
  GameMain::windows().showHub();  // the same day: nothing again
  EXPECT_EQ(days, 1);
  EXPECT_EQ(user->isSignDay(), 1);
  clock.advance(86400);
  GameMain::windows().showHub();
  EXPECT_EQ(days, 2);
  // A clock set back two days is no new day, nor is coming forward to a day already seen.
  clock.advance(-2 * 86400);
  GameMain::windows().showHub();
  clock.advance(86400);
  GameMain::windows().showHub();
  EXPECT_EQ(days, 2);
}

TEST_F(HubTest, TheDoubleGoldCountdownShowsMinutesAndSecondsAndEndsWithin1Second) {
  ASSERT_NE(startRun(), nullptr);
  UserData* user = UserData::Manage();
  user->doubleGoldBuffEndTime(static_cast<int>(clock.unixSeconds()) + 125);
  GameMain::windows().showHub();
  world->runFrames(1);
  EXPECT_EQ(textAt(hub, UIMain::TimeBoxTextPath), "2 : 5");
  EXPECT_TRUE(shown(hub, UIMain::TimeBoxMarkPath));
  EXPECT_FALSE(shown(hub, UIMain::TimeBoxNamePath));
  clock.advance(200);  // ended while nobody looked
  wait(2.1);
  EXPECT_EQ(user->doubleGoldBuffEndTime(), 0);
  EXPECT_TRUE(shown(hub, UIMain::TimeBoxNamePath));
  EXPECT_FALSE(shown(hub, UIMain::TimeBoxMarkPath));
}

TEST_F(HubTest, GoPlaysTheBattleAndTheHubComesBackWithTheEarnings) {
  ASSERT_NE(startRun(), nullptr);
  UserData* user = UserData::Manage();
  const int gold = user->gold();
  tap(hub, UIMain::GoPath);
  // A first battle starts with the guide's first step, confirmed by its button when it shows.
  if (GameMain::topWindowName() == "UINewbieGuide") {
    world->runFrames(130);
    tap(WindowManage::Manage()->getWindow<UINewbieGuide>(), "window/Button");
  }
  EXPECT_TRUE(GameConfig::IsBattle());
  EXPECT_FALSE(GameConfig::IsInHall());
  EXPECT_FALSE(hub->gameObject()->activeSelf());
  EXPECT_EQ(GameMain::topWindowName(), "UIBattle");
  EXPECT_FALSE(shown(hub, UIMain::GoGuidePath));
  EXPECT_EQ(events("MAIN_PAGE_002"), 1);
  EXPECT_EQ(GameConfig::EachShutFuHuoTimes, 3);
  EXPECT_EQ(musicPlaying(), 2002);
  world->runFrames(200);
  // The battle ends won with what its pick-ups paid; the settlement pays it.
  BattleData::Manage()->gold(BattleData::Manage()->gold() + 40);
  const int earned = BattleData::Manage()->gold();
  GameEvents::OnGameOver.Invoke(true);
  EXPECT_FALSE(GameConfig::IsBattle());
  ASSERT_TRUE(world->runUntil(40 * 5, [] { return GameMain::topWindowName() == "UIGameOver"; }));
  auto* over = WindowManage::Manage()->getWindow<UIGameOver>();
  world->runFrames(20);
  tap(over, UIGameOver::OkPath);
  ASSERT_TRUE(world->runUntil(40 * 10, [&] { return shown(over, UIGameOver::ContinuePath); }));
  tap(over, UIGameOver::ContinuePath);
  world->runUntil(40 * 30, [&] { return hub->gameObject()->activeInHierarchy(); });
  ASSERT_TRUE(hub->gameObject()->activeInHierarchy());
  EXPECT_TRUE(GameConfig::IsInHall());
  EXPECT_GE(user->gold(), gold + earned);
  const int kept = user->gold();
  EXPECT_EQ(textAt(hub, UIMain::GoldTextPath), Utils::GetMoneyToString(kept));
  EXPECT_EQ(musicPlaying(), 2001);
  // A won map opens the day's sign-in over the hub; closed, the hub answers the mouse again.
  EXPECT_EQ(GameMain::topWindowName(), "UILandingAward");
  for (int i = 0; i < 3 && !WindowManage::Manage()->stack().empty(); ++i) {
    engine::Application::get().notifyBack();
    world->runFrames(10);
  }
  ASSERT_EQ(GameMain::topWindowName(), "UIMain");
  user->dailyIncomeGold(3 * kStep);
  tap(hub, UIMain::ReceivePath);
  EXPECT_EQ(user->gold(), kept + 3 * kStep);
  // Kept across a restart too.
  endRun();
  ASSERT_NE(startRun(), nullptr);
  EXPECT_EQ(UserData::Manage()->gold(), kept + 3 * kStep);
}

}  // namespace

namespace {

TEST_F(HubTest, LeavingABattleFromThePauseWindowComesBackToAHubThatAnswersTaps) {
  houseAds = true;  // the desktop's advertisements: the game's own window after the settlement
  ASSERT_NE(startRun(), nullptr);
  UserData* user = UserData::Manage();
  tap(hub, UIMain::GoPath);
  if (GameMain::topWindowName() == "UINewbieGuide") {
    world->runFrames(130);
    tap(WindowManage::Manage()->getWindow<UINewbieGuide>(), "window/Button");
  }
  world->runFrames(40);
  engine::Application::get().notifyBack();  // the back key pauses the battle
  ASSERT_EQ(GameMain::topWindowName(), "UIPause");
  tap(WindowManage::Manage()->getWindow<UIPause>(), UIPause::MenuPath);
  world->runUntil(40 * 5, [] { return GameMain::topWindowName() == "UIGameOver"; });
  if (GameMain::topWindowName() == "UIGameOver") {
    auto* over = WindowManage::Manage()->getWindow<UIGameOver>();
    world->runFrames(20);
    if (shown(over, UIGameOver::OkPath)) tap(over, UIGameOver::OkPath);
    world->runUntil(40 * 10, [&] { return shown(over, UIGameOver::ContinuePath); });
    tap(over, UIGameOver::ContinuePath);
  }
  ASSERT_TRUE(world->runUntil(40 * 30, [&] { return hub->gameObject()->activeInHierarchy(); }));
  world->runFrames(10);
  const int gold = user->gold();
  user->dailyIncomeGold(5 * kStep);
  tap(hub, UIMain::ReceivePath);
  EXPECT_EQ(user->gold(), gold + 5 * kStep);
  EXPECT_FALSE(GameConfig::IsPauseGame());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
