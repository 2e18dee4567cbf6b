// The time box bought at the hub, then real battles on a fixture map: the settlement doubles
// the battle's gold while the bonus runs, and pays it single once the clock passes its end.
#include <gtest/gtest.h>

#include "SettleWorld.h"
#include "battle/BattleFlow.h"
#include "compose/BattleWorld.h"
#include "engine/platform/WallClock.h"
#include "engine/ui/Text.h"
#include "frame/GameConfig.h"
#include "frame/Utils.h"
#include "profile/UserData.h"
#include "ui/UIAdActivities.h"
#include "ui/UIBattle.h"
#include "ui/UIGameOver.h"

namespace {

class TimeBox : public SettleWorld {
 protected:
  // Map 9206 won in five seconds: 75 gold from the box and 150 for passing.
  std::string playAndSettle() {
    BattleFlow::Manage()->showHub();
    frames(40);
    window<UIBattle>()->show();
    engine().runUntil(40 * 60, [] { return BattleFlow::Manage()->gameOver(); });
    frames(80);
    UIGameOver* over = window<UIGameOver>();
    EXPECT_TRUE(over->gameObject()->activeSelf());
    const std::string label =
        over->transform()->Find(UIGameOver::OkNumPath)->GetComponent<engine::Text>()->getText();
    tap(over, UIGameOver::OkPath);
    frames(40);
    tap(over, UIGameOver::ContinuePath);
    frames(80);
    return label;
  }
  engine::ManualClock clock{1798192800};
};

TEST_F(TimeBox, DoublesTheSettlementsGoldUntilItEnds) {
  engine::ScopedClock useClock(clock);
  GameConfig::doubleGoldBuffTime = 10;
  ASSERT_TRUE(BattleWorld::startGame(engine(), 9206, 720, 1280));
  BattleFlow::Manage()->showHub();
  frames(40);
  ads->videoAnswers.push_back({.watchSeconds = 0.5f, .rewarded = true});
  UITimeBox* box = window<UITimeBox>();
  box->show(nullptr);
  frames(8);
  tap(box, UITimeBox::ReceivePath);
  frames(40);
  EXPECT_EQ(UserData::Manage()->doubleGoldBuffEndTime(), clock.unixSeconds() + 600);

  UserData::Manage()->gold(0);
  EXPECT_EQ(playAndSettle(), Utils::GetMoneyToString(450));
  EXPECT_EQ(UserData::Manage()->gold(), 450);

  clock.advance(600);  // the ten minutes are over
  UserData::Manage()->gold(0);
  EXPECT_EQ(playAndSettle(), Utils::GetMoneyToString(225));
  EXPECT_EQ(UserData::Manage()->gold(), 225);
  EXPECT_EQ(UserData::Manage()->doubleGoldBuffEndTime(), 0);
}

}  // namespace
