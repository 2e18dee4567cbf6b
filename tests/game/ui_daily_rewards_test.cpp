#include <gtest/gtest.h>

#include "reward_window_fixture.h"
#include "ui/UIDailyRewards.h"

namespace {

using Strings = std::vector<std::string>;
using State = UILandingAwardItem::itemState;

class DailyRewardsTest : public RewardWindowTest {
 protected:
  UILandingAward* openSignIn() {
    UILandingAward* sign = window<UILandingAward>();
    sign->show([this] { ++signClosed; });
    frames(8);
    return sign;
  }
  std::vector<State> states(UILandingAward* sign) {
    std::vector<State> out;
    for (UILandingAwardItem* item : sign->entries()) out.push_back(item->curState);
    return out;
  }
  // Every day from `first` on in state `s`, the days before taken.
  static std::vector<State> days(int taken, State today) {
    std::vector<State> out(7, State::NoGet);
    for (int i = 0; i < taken; ++i) out[i] = State::isGeted;
    if (taken < 7) out[taken] = today;
    return out;
  }
  int signClosed = 0;
};

// Seven rewards over moved days: one a calendar day, a skipped day loses nothing, the video
// doubles, a clock moved back re-opens nothing and the eighth day offers nothing.
TEST_F(DailyRewardsTest, SevenRewardsOverSevenCalendarDays) {
  const std::string sign_in = UILandingAward::SignInPath;
  UILandingAward* sign = openSignIn();
  EXPECT_EQ(states(sign), days(0, State::isCanGet));
  EXPECT_EQ(events(), Strings{"ADV_RDA_SHOW_002"});
  int gold = user()->gold(), gem = user()->gem();
  tap(sign, sign_in);  // day 1: 200 gold
  EXPECT_EQ(user()->gold(), gold + 200);
  EXPECT_EQ(user()->signInDays(), 1);
  EXPECT_FALSE(active(sign, sign_in));
  frames(30);  // the first icon lands and the window closes
  EXPECT_FALSE(sign->gameObject()->activeSelf());
  EXPECT_EQ(signClosed, 1);

  // The same day again: taken, nothing to take.
  sign = openSignIn();
  EXPECT_EQ(states(sign), days(1, State::NoGet));
  EXPECT_FALSE(active(sign, sign_in));
  EXPECT_FALSE(active(sign, UILandingAward::WatchPath));
  tap(sign, UILandingAward::ClosePath);

  // Two days later (one skipped): day 2's 300 gold and 5 gems, doubled by a video.
  moveClock(2 * kDay);
  sign = openSignIn();
  EXPECT_EQ(states(sign), days(1, State::isCanGet));
  gold = user()->gold();
  gem = user()->gem();
  nextVideo(true);
  tap(sign, UILandingAward::WatchPath);
  watch();
  EXPECT_EQ(user()->gold(), gold + 600);
  EXPECT_EQ(user()->gem(), gem + 10);
  EXPECT_EQ(user()->signInDays(), 2);
  EXPECT_EQ(ads->shows.back().placement, 2);
  EXPECT_EQ(events(), (Strings{"MAIN_PAGE_009", "ADV_RDA_SHOW_002", "ADV_RDA_SHOW_002",
                               "ADV_RDA_CLICK_002", "RewardVedioAd"}));

  // The clock moved back a day: still taken.
  moveClock(-kDay);
  sign = openSignIn();
  EXPECT_EQ(states(sign), days(2, State::NoGet));
  tap(sign, UILandingAward::ClosePath);
  moveClock(kDay);  // back to the day taken: nothing new either
  sign = openSignIn();
  EXPECT_EQ(states(sign), days(2, State::NoGet));
  tap(sign, UILandingAward::ClosePath);

  for (int day = 3; day <= 7; ++day) {
    moveClock(kDay);
    sign = openSignIn();
    ASSERT_EQ(states(sign), days(day - 1, State::isCanGet)) << day;
    tap(sign, sign_in);
    frames(30);
  }
  EXPECT_EQ(user()->signInDays(), 7);

  // The eighth day: the seven days shown taken, nothing offered.
  moveClock(kDay);
  sign = openSignIn();
  EXPECT_EQ(states(sign), days(7, State::NoGet));
  EXPECT_FALSE(active(sign, sign_in));
  EXPECT_FALSE(active(sign, UILandingAward::WatchPath));
}

// First opened after the whole week was taken (a later start): the seven days it paid, not
// days beyond the table.
TEST_F(DailyRewardsTest, AFinishedWeekStillShowsItsSevenDays) {
  user()->signInDays(7);
  UILandingAward* sign = openSignIn();
  ASSERT_EQ(sign->entries().size(), 7u);
  EXPECT_EQ(states(sign), days(7, State::NoGet));
  for (UILandingAwardItem* item : sign->entries()) EXPECT_FALSE(item->curAwardStr.empty());
}

// A refused video pays nothing and leaves both buttons; a late "True" after the plain claim
// pays nothing more.
TEST_F(DailyRewardsTest, ARefusedOrLateVideoDoesNotPayTheDayAgain) {
  UILandingAward* sign = openSignIn();
  const int gold = user()->gold();
  nextVideo(false);
  tap(sign, UILandingAward::WatchPath);
  watch();
  EXPECT_EQ(user()->gold(), gold);
  EXPECT_TRUE(active(sign, UILandingAward::SignInPath));
  EXPECT_TRUE(active(sign, UILandingAward::WatchPath));

  ads->videoAnswers.push_back({2.0f, true, 0.0f});
  tap(sign, UILandingAward::WatchPath);
  tap(sign, UILandingAward::SignInPath);  // taken plainly while the video plays
  frames(120);
  EXPECT_EQ(user()->gold(), gold + 200);
  EXPECT_EQ(user()->signInDays(), 1);
}

// The piggy bank: 1000 stored shows 1000 and 3000; the edge closes and keeps it; plain pays
// 1000; tripled pays 3000 and leaves 0; a refused triple leaves everything.
TEST_F(DailyRewardsTest, TheIncomeIsCollectedPlainOrTripled) {
  user()->dailyIncomeGold(1000);
  int told = 0;
  UIDailyIncome* income = window<UIDailyIncome>();
  income->show([&] { ++told; });
  frames(8);
  EXPECT_EQ(textAt(income, UIDailyIncome::NormalTextPath), "1.00K");
  EXPECT_EQ(textAt(income, UIDailyIncome::TripleTextPath), "3.00K");
  tapAt({20, 20});
  EXPECT_FALSE(income->gameObject()->activeSelf());
  EXPECT_EQ(user()->dailyIncomeGold(), 1000);
  EXPECT_EQ(told, 0);

  const int gold = user()->gold();
  income->show([&] { ++told; });
  income->show([&] { ++told; });  // opened twice: one set of handlers
  frames(8);
  tap(income, UIDailyIncome::NormalPath);
  EXPECT_EQ(user()->gold(), gold + 1000);
  EXPECT_EQ(user()->dailyIncomeGold(), 0);
  EXPECT_EQ(told, 1);

  user()->dailyIncomeGold(1000);
  income->show([&] { ++told; });
  frames(8);
  nextVideo(false);
  tap(income, UIDailyIncome::TriplePath);
  watch();
  EXPECT_TRUE(income->gameObject()->activeSelf());
  EXPECT_EQ(user()->dailyIncomeGold(), 1000);
  nextVideo(true);
  tap(income, UIDailyIncome::TriplePath);
  watch();
  EXPECT_EQ(user()->gold(), gold + 4000);
  EXPECT_EQ(user()->dailyIncomeGold(), 0);
  EXPECT_FALSE(income->gameObject()->activeSelf());
  EXPECT_EQ(told, 2);
  EXPECT_EQ(ads->shows.back().placement, 4);
  EXPECT_EQ(events(), (Strings{"ADV_RDA_SHOW_004", "ADV_RDA_SHOW_004", "ADV_RDA_SHOW_004",
                               "MAIN_PAGE_010", "ADV_RDA_SHOW_004", "ADV_RDA_CLICK_004",
                               "ADV_RDA_CLICK_004", "RewardVedioAd"}));
}

}  // namespace
