/*
 * Checks that the award window pays gold as soon as it is shown, at three times the given amount.
 * Pressing OK adds no gold: it sends icons flying, and the first landing closes the window and
 * runs the caller's callback. Item 3002 gets the tripled number too, but changes neither balance.
 */
#include <gtest/gtest.h>

#include "data/GameTables.h"
#include "engine/ui/Text.h"
#include "frame/ObjectPool.h"
#include "ui/UIGameOver.h"
#include "ui_window_fixture.h"

namespace {

class AwardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    GameTables::loadAll();
  }
};

TEST_F(AwardTest, GoldPaysThreeTimesAndTheWindowClosesWhenTheFirstIconLands) {
  UserData::Manage()->gold(0);
  UIGetAward* award = window<UIGetAward>();
  int called = 0;
  award->show({"3001", "50"}, [&] { return ++called > 0; });
  EXPECT_EQ(UserData::Manage()->gold(), 150);
  EXPECT_EQ(award->transform()->Find(UIGetAward::NumPath)->GetComponent<engine::Text>()->getText(),
            "150");
  award->show({"3001", "50"}, {});  // ignored while shown
  EXPECT_EQ(UserData::Manage()->gold(), 150);

  frames(8);
  tap(award, UIGetAward::OkPath);
  tap(award, UIGetAward::OkPath);  // a second press flies nothing more
  // Five is one flight; a second flight started while these are in the air would need five more.
  EXPECT_EQ(ObjectPool::Manage()->getPoolSize("FlyImage"), 5);
  frames(20);
  EXPECT_TRUE(award->gameObject()->activeSelf()) << "open while the icons fly";
  frames(6);  // 0.6 s after the press: the first icon lands
  EXPECT_FALSE(award->gameObject()->activeSelf());
  EXPECT_EQ(called, 1);
  // The other icons land in this second without repeating the callback or the payment.
  frames(40);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(UserData::Manage()->gold(), 150);
}

TEST_F(AwardTest, OtherItemsPayNothing) {
  UserData::Manage()->gem(0);
  UserData::Manage()->gold(0);
  UIGetAward* award = window<UIGetAward>();
  award->show({"3002", "10"}, {});
  EXPECT_EQ(award->num, 30);
  EXPECT_EQ(UserData::Manage()->gem(), 0);
  EXPECT_EQ(UserData::Manage()->gold(), 0);
}

}  // namespace
