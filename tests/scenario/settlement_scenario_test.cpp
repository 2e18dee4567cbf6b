// The settlement after real battles on fixture maps, used through taps at its buttons: what it
// pays, the one-click level-up, the way on to the next map or back to the hub, and the two
// faults of the end of a battle (a box opened in the last second, the hostage's point).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettleWorld.h"
#include "app/AutoplayBot.h"
#include "battle/BattleData.h"
#include "battle/BattleFlow.h"
#include "battle/HostageManage.h"
#include "battle/MapManage.h"
#include "battle/PickUpManage.h"
#include "battle/RoleManage.h"
#include "compose/BattleWorld.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/ui/Text.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/Utils.h"
#include "profile/UserData.h"
#include "ui/UIAdActivities.h"
#include "ui/UIBattle.h"
#include "ui/UIDialogs.h"
#include "ui/UIGameOver.h"
#include "ui/UIUnlockRole.h"

namespace {

class Settlement : public SettleWorld {
 protected:
  // Loads the map, shows the hub for a second (`atHub` runs then) and opens the battle.
  void openBattle(int mapId, const std::function<void()>& atHub = {}) {
    ASSERT_TRUE(BattleWorld::startGame(engine(), mapId, 720, 1280));
    BattleFlow::Manage()->showHub();
    frames(40);
    if (atHub) atHub();
    window<UIBattle>()->show();  // the hub's Go
  }
  bool runToEnd(int64_t maxFrames = 40 * 60) {
    BattleFlow* flow = BattleFlow::Manage();
    engine().runUntil(maxFrames, [flow] { return flow->gameOver(); });
    return flow->gameOver();
  }
  // The battle left through the pause window: a lost battle.
  void leaveBattle() {
    GameMain::windows().showPause();
    tap(window<UIPause>(), UIPause::MenuPath);
  }
  // The battle screen shows the outcome, and 1.8 s later the settlement.
  UIGameOver* settle() {
    UIGameOver* over = window<UIGameOver>();
    frames(70);
    EXPECT_FALSE(over->gameObject()->activeSelf()) << "the outcome shows for 1.8 s first";
    frames(8);
    EXPECT_TRUE(over->gameObject()->activeSelf());
    EXPECT_FALSE(window<UIBattle>()->gameObject()->activeSelf());
    return over;
  }
  std::string label(UIGameOver* over, const char* path) {
    return over->transform()->Find(path)->GetComponent<engine::Text>()->getText();
  }
  static UserData* user() { return UserData::Manage(); }
};

// Map 9206: five seconds, won; the box under the squad pays 75 gold and 2 gems (item 3002);
// the pass gold is 150. So the plain reward is 225 gold and 2 gems.
struct PayCase {
  const char* name;
  bool doubleGold;
  const char* button;
  bool videoRewarded;
  int gold;
  int gem;
  int interstitials;  // none after a rewarded video
};

class SettlementPays : public Settlement, public ::testing::WithParamInterface<PayCase> {};

TEST_P(SettlementPays, TheProfileGetsWhatTheButtonsShow) {
  const PayCase& c = GetParam();
  ads->videoAnswers.push_back({.watchSeconds = 0.5f, .rewarded = c.videoRewarded});
  openBattle(9206, [&] {
    user()->gold(0);
    user()->gem(0);
    user()->doubleGoldBuffEndTime(c.doubleGold ? static_cast<int>(Utils::nowUnixSeconds()) + 600
                                               : 0);
  });
  ASSERT_TRUE(runToEnd());
  ASSERT_TRUE(BattleFlow::Manage()->won());
  UIGameOver* over = settle();
  const int mul = c.doubleGold ? 2 : 1;
  EXPECT_EQ(label(over, UIGameOver::OkNumPath), Utils::GetMoneyToString(225 * mul));
  EXPECT_EQ(label(over, UIGameOver::AdNumPath), Utils::GetMoneyToString(675 * mul));
  EXPECT_EQ(shown(over, UIGameOver::OkBuffPath), c.doubleGold);
  EXPECT_FALSE(shown(over, UIGameOver::ContinuePath));
  EXPECT_FALSE(shown(over, UIGameOver::OneClickPath));

  tap(over, c.button);
  frames(40);  // the video plays and answers
  EXPECT_EQ(user()->gold(), c.gold);
  EXPECT_EQ(user()->gem(), c.gem);
  EXPECT_FALSE(shown(over, UIGameOver::OkPath));
  EXPECT_TRUE(shown(over, UIGameOver::ContinuePath));
  EXPECT_TRUE(shown(over, UIGameOver::OneClickPath));

  const size_t before = ads->shows.size();
  tap(over, UIGameOver::ContinuePath);
  frames(80);
  EXPECT_EQ(static_cast<int>(ads->shows.size() - before), c.interstitials);
  EXPECT_FALSE(over->gameObject()->activeSelf());
  EXPECT_TRUE(GameConfig::IsInHall()) << "back to the hub over the same map";
  EXPECT_EQ(MapManage::Manage()->curMapDat()->id, 9206);
  EXPECT_EQ(user()->gold(), c.gold) << "closing pays nothing more";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettlementPays,
    ::testing::Values(PayCase{"plain", false, UIGameOver::OkPath, false, 225, 2, 1},
                      PayCase{"double_gold", true, UIGameOver::OkPath, false, 450, 2, 1},
                      PayCase{"tripled_by_video", false, UIGameOver::AdPath, true, 675, 6, 0},
                      PayCase{"double_and_video", true, UIGameOver::AdPath, true, 1350, 6, 0},
                      PayCase{"video_refused", false, UIGameOver::AdPath, false, 225, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settlement, ASecondOpeningInTheSameBattleIsIgnored) {
  openBattle(9206, [] { user()->gold(0); });
  ASSERT_TRUE(runToEnd());
  UIGameOver* over = settle();
  tap(over, UIGameOver::OkPath);
  frames(4);
  GameEvents::OnGameOver.Invoke(true);  // a repeated game-over
  frames(80);
  EXPECT_EQ(user()->gold(), 225);
  EXPECT_TRUE(shown(over, UIGameOver::ContinuePath));
  EXPECT_FALSE(shown(over, UIGameOver::OkPath));
}

TEST_F(Settlement, TheOneClickLevelUpSpendsOnlyThePayoutOnTheHeroesShown) {
  openBattle(9206, [] { user()->gold(0); });
  ASSERT_TRUE(runToEnd());
  UIGameOver* over = settle();
  ASSERT_EQ(over->scoreRoleList, std::vector<int>{1001});
  const int levelBefore = user()->getRoleLevelByType(1001);
  tap(over, UIGameOver::OkPath);
  frames(4);
  ASSERT_EQ(user()->gold(), 225);
  tap(over, UIGameOver::OneClickPath);
  frames(4);

  // Every level bought was paid at its level's cost, out of the 225 just paid, and the next
  // one is more than what is left.
  DataManage* data = DataManage::Manage();
  const int levelAfter = user()->getRoleLevelByType(1001);
  ASSERT_GT(levelAfter, levelBefore);
  int spent = 0;
  for (int lv = levelBefore; lv < levelAfter; ++lv)
    spent += data->getData<DCLevel>("1001", lv)->upCost;
  EXPECT_EQ(user()->gold(), 225 - spent);
  EXPECT_GE(user()->gold(), 0);
  EXPECT_LT(user()->gold(), data->getData<DCLevel>("1001", levelAfter)->upCost);
  // The hero's cell shows its new level, green.
  EXPECT_EQ(over->transform()
                ->Find(std::string(UIGameOver::ContentPath) + "/Role/Bg/Lv")
                ->GetComponent<engine::Text>()
                ->getText(),
            "<color=#00ff24>Lv" + std::to_string(levelAfter) + "</color>");
  // Once per settlement.
  tap(over, UIGameOver::OneClickPath);
  EXPECT_EQ(user()->getRoleLevelByType(1001), levelAfter);
}

TEST_F(Settlement, WinningTheHighestLevelLoadsTheNextOneALostBattleGoesBackToTheHub) {
  openBattle(9206, [] {
    // The table's next level after 9206 is 9101 for this run.
    DMap* record = DataManage::Manage()->getData<DMap>(9206);
    record->nextLev = 9101;
    MapManage::Manage()->init(*record);
    user()->maxLevel(9206);
    user()->mapId(9206);
  });
  ASSERT_TRUE(runToEnd());
  UIGameOver* over = settle();
  EXPECT_TRUE(shown(over, UIGameOver::SuccessPath));
  EXPECT_FALSE(shown(over, UIGameOver::FailPath));
  EXPECT_EQ(user()->maxLevel(), 9101);
  EXPECT_EQ(user()->mapId(), 9101);
  EXPECT_TRUE(user()->getMapChall(9206));
  const int goldBefore = user()->gold();
  // The back key closes it unpaid: closing pays the plain reward.
  EXPECT_FALSE(shown(over, UIGameOver::ContinuePath));
  ASSERT_TRUE(GameMain::windows().closeCurrentWindow());
  frames(8);
  EXPECT_EQ(user()->gold(), goldBefore + 225);
  engine().runUntil(40 * 20, [] {
    const MapManage* maps = MapManage::Manage();
    return maps->curMapDat() && maps->curMapDat()->id == 9101;
  });
  ASSERT_EQ(MapManage::Manage()->curMapDat()->id, 9101);

  // A battle on 9101 lost through the pause window: the hub over the same map.
  BattleFlow::Manage()->showHub();
  frames(40);
  window<UIBattle>()->show();
  frames(20);
  leaveBattle();
  ASSERT_TRUE(BattleFlow::Manage()->gameOver());
  over = settle();
  EXPECT_TRUE(shown(over, UIGameOver::FailPath));
  EXPECT_FALSE(shown(over, UIGameOver::SuccessPath));
  EXPECT_EQ(user()->mapId(), 9101);
  EXPECT_EQ(user()->maxLevel(), 9101);
  tap(over, shown(over, UIGameOver::OkPath) ? UIGameOver::OkPath : UIGameOver::ContinuePath);
  if (over->gameObject()->activeSelf()) tap(over, UIGameOver::ContinuePath);
  frames(80);
  EXPECT_TRUE(GameConfig::IsInHall());
  EXPECT_EQ(MapManage::Manage()->curMapDat()->id, 9101);
}

// A won map that names a hero, and an endless score past a reach target, open their window over
// the settlement. The bot answers them as a player does, and the way goes on to the hub over the
// profile's map with the next squad behind it; left unanswered, the next battle had no hub.
struct OverSettlementCase {
  const char* name;
  int map;
  bool unlocksHero;  // else the endless score reach
};

class OverTheSettlement : public Settlement,
                          public ::testing::WithParamInterface<OverSettlementCase> {};

TEST_P(OverTheSettlement, TheBotAnswersItAndGoesOnToTheHub) {
  const OverSettlementCase& c = GetParam();
  openBattle(c.map, [&] {
    DMap* record = DataManage::Manage()->getData<DMap>(c.map);
    if (c.unlocksHero) {
      record->unlockRole = 1002;
      record->nextLev = 9101;
      user()->maxLevel(c.map);
    } else {
      record->tasteReward = "100,5;90000,50";
    }
    MapManage::Manage()->init(*record);
    // An endless map is played from its window, out of the profile: the settlement goes back
    // to the profile's map.
    user()->mapId(c.unlocksHero ? c.map : 9206);
    user()->gem(0);
  });
  ASSERT_EQ(user()->getRoleIdByType(1002) > 0, false);
  if (c.unlocksHero) {
    ASSERT_TRUE(runToEnd());
    ASSERT_TRUE(BattleFlow::Manage()->won());
  } else {
    BattleData::Manage()->addScore(500);
    leaveBattle();
  }
  const int hub = c.unlocksHero ? 9101 : 9206;
  bool overShown = false;
  engine().runUntil(40 * 30, [&] {
    UIWindow* over = c.unlocksHero ? static_cast<UIWindow*>(window<UIUnlockRole>())
                                   : static_cast<UIWindow*>(window<UIReachActivity>());
    overShown = overShown || over->gameObject()->activeSelf();
    AutoplayBot::answerWindows();
    const MapManage* maps = MapManage::Manage();
    return GameConfig::IsInHall() && maps->curMapDat() && maps->curMapDat()->id == hub;
  });
  EXPECT_TRUE(overShown);
  ASSERT_TRUE(GameConfig::IsInHall()) << "stopped at " << GameMain::topWindowName();
  EXPECT_EQ(MapManage::Manage()->curMapDat()->id, hub);
  EXPECT_FALSE(window<UIGameOver>()->gameObject()->activeSelf());
  EXPECT_GT(RoleManage::Manage()->getControlRoleNum(), 0) << "the next squad stands behind the hub";
  if (c.unlocksHero)
    EXPECT_EQ(user()->getRoleIdByType(1002), 1002);
  else
    EXPECT_EQ(user()->gem(), 5) << "the reach reward as it stands, no video";
}

INSTANTIATE_TEST_SUITE_P(Cases, OverTheSettlement,
                         ::testing::Values(OverSettlementCase{"hero_unlocked", 9206, true},
                                           OverSettlementCase{"endless_reach", 9212, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settlement, ABoxOpenedInTheLastSecondStillPaysBeforeTheSettlementReads) {
  openBattle(9206, [] { user()->gold(0); });
  BattleData* battle = BattleData::Manage();
  engine().runUntil(40 * 10, [battle] { return battle->battleTime() >= 4; });
  frames(16);  // about half a second left
  ASSERT_FALSE(BattleFlow::Manage()->gameOver());
  // Package 6201 (40 gold) right under the squad: touched at once, opening for a second.
  PickUpManage::Manage()->createBox(6201, RoleManage::Manage()->getRoleCenterPoint(), true);
  ASSERT_TRUE(runToEnd());
  UIGameOver* over = settle();
  EXPECT_EQ(label(over, UIGameOver::OkNumPath), std::to_string(75 + 40 + 150));
  tap(over, UIGameOver::OkPath);
  frames(4);
  EXPECT_EQ(user()->gold(), 265);
}

TEST_F(Settlement, LostBattlesGiveTheWaitingHostagesPointBack) {
  // Map 9207 holds two refresh points; a waiting hostage takes one out of the pool.
  for (int battle = 0; battle < 2; ++battle) {
    if (battle == 0)
      openBattle(9207);
    else
      window<UIBattle>()->show();
    HostageManage* hostages = HostageManage::Manage();
    engine().runUntil(40 * 5, [hostages] { return static_cast<bool>(hostages->currentHostage); });
    ASSERT_TRUE(hostages->currentHostage) << "battle " << battle;
    EXPECT_EQ(MapManage::Manage()->refreshPoint.refreshPoint().size(), 1u);
    leaveBattle();
    UIGameOver* over = settle();
    // No gold on this map: only Continue, and closing still passes the interstitial check.
    EXPECT_FALSE(shown(over, UIGameOver::OkPath));
    EXPECT_FALSE(shown(over, UIGameOver::AdPath));
    const size_t before = ads->shows.size();
    tap(over, UIGameOver::ContinuePath);
    frames(80);
    EXPECT_EQ(ads->shows.size(), before + 1);
    EXPECT_TRUE(GameConfig::IsInHall());
    EXPECT_EQ(MapManage::Manage()->refreshPoint.refreshPoint().size(), 2u) << "battle " << battle;
  }
}

// Won while a hostage still waits: its point goes back to the pool all the same.
TEST_F(Settlement, AWonBattleGivesTheWaitingHostagesPointBackToo) {
  openBattle(9207);
  HostageManage* hostages = HostageManage::Manage();
  engine().runUntil(40 * 5, [hostages] { return static_cast<bool>(hostages->currentHostage); });
  ASSERT_TRUE(hostages->currentHostage);
  ASSERT_EQ(MapManage::Manage()->refreshPoint.refreshPoint().size(), 1u);
  GameEvents::OnGameOver.Invoke(true);
  UIGameOver* over = settle();
  EXPECT_TRUE(shown(over, UIGameOver::SuccessPath));
  EXPECT_EQ(MapManage::Manage()->refreshPoint.refreshPoint().size(), 2u);
}

}  // namespace
