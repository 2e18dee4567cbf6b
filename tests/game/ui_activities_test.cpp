#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Image.h"
#include "reward_window_fixture.h"
#include "ui/UIAdActivities.h"
#include "ui/UIBattle.h"
#include "ui/XPToggle.h"

namespace {

using Strings = std::vector<std::string>;

class ActivitiesTest : public RewardWindowTest {
 protected:
  UIAdActivity* openSupply() {
    UIAdActivity* supply = window<UIAdActivity>();
    supply->show([this] { ++supplyClosed; });
    frames(8);
    return supply;
  }
  float barFill(UIAdActivity* supply) {
    return supply->transform()
        ->Find(UIAdActivity::BarPath)
        ->GetComponent<engine::Image>()
        ->fillAmount();
  }
  int stepsOn(UIAdActivity* supply) {
    int on = 0;
    engine::Transform* list = supply->transform()->Find(UIAdActivity::StepsPath);
    for (int i = 0; i < list->childCount(); ++i)
      on += list->GetChild(i)->GetComponent<XPToggle>()->isOn() ? 1 : 0;
    return on;
  }
  int supplyClosed = 0;
};

// Six videos a day with growing gems, then none until the next day; a clock moved back does
// not start the count over.
TEST_F(ActivitiesTest, TheSupplyStationPaysSixVideosADay) {
  const std::vector<int> gems{5, 8, 10, 15, 20, 30};
  EXPECT_EQ(openSupply()->amounts(), gems);
  EXPECT_EQ(textAt(window<UIAdActivity>(), UIAdActivity::LastStepPath), "30");
  for (int n = 0; n < 6; ++n) {
    UIAdActivity* supply = n == 0 ? window<UIAdActivity>() : openSupply();
    EXPECT_NEAR(barFill(supply), n * 0.145f, 1e-5) << n;
    EXPECT_EQ(stepsOn(supply), std::min(n, 5));
    const int before = user()->gem();
    tap(supply, UIAdActivity::VideoPath);
    watch();
    EXPECT_EQ(user()->gem(), before + gems[n]) << n;
    EXPECT_EQ(user()->supplyDataNum(), n + 1);
    EXPECT_FALSE(supply->gameObject()->activeSelf());
    EXPECT_EQ(supplyClosed, n + 1);
  }
  UIAdActivity* supply = openSupply();
  EXPECT_FLOAT_EQ(barFill(supply), 1.0f);
  EXPECT_EQ(stepsOn(supply), 5);
  EXPECT_FALSE(active(supply, UIAdActivity::VideoPath));
  tap(supply, UIAdActivity::ClosePath);

  moveClock(-kDay);
  EXPECT_FALSE(active(openSupply(), UIAdActivity::VideoPath));
  EXPECT_EQ(user()->supplyDataNum(), 6);
  tap(supply, UIAdActivity::ClosePath);

  moveClock(2 * kDay);
  supply = openSupply();
  EXPECT_EQ(user()->supplyDataNum(), 0);
  EXPECT_TRUE(active(supply, UIAdActivity::VideoPath));
  EXPECT_EQ(ads->shows.size(), 6u);
  EXPECT_EQ(ads->shows[0].placement, 1);
  const Strings firstVideo{"ADV_RDA_SHOW_001", "ADV_RDA_CLICK_001", "RewardVedioAd"};
  EXPECT_EQ(Strings(journal->events.begin(), journal->events.begin() + 3), firstVideo);
}

// The time box starts the double gold for its minutes; a second video while it runs neither
// restarts nor extends it; on time it ends and gold pays single again.
TEST_F(ActivitiesTest, TheTimeBoxDoublesGoldUntilItsEnd) {
  GameConfig::doubleGoldBuffTime = 10;
  int told = 0;
  UITimeBox* box = window<UITimeBox>();
  box->show([&] { ++told; });
  frames(8);
  EXPECT_EQ(DoubleGoldBuff::rate(), 1);
  tap(box, UITimeBox::ReceivePath);
  watch();
  EXPECT_EQ(user()->doubleGoldBuffEndTime(), kStart + 600);
  EXPECT_EQ(DoubleGoldBuff::rate(), 2);
  EXPECT_FALSE(box->gameObject()->activeSelf());
  EXPECT_EQ(told, 1);

  clock.advance(300);
  box->show([&] { ++told; });
  frames(8);
  tap(box, UITimeBox::ReceivePath);
  watch();
  EXPECT_EQ(user()->doubleGoldBuffEndTime(), kStart + 600);

  clock.advance(299);
  EXPECT_EQ(DoubleGoldBuff::rate(), 2);
  clock.advance(1);
  EXPECT_EQ(DoubleGoldBuff::rate(), 1);
  EXPECT_EQ(user()->doubleGoldBuffEndTime(), 0);
  EXPECT_EQ(events(), (Strings{"ADV_RDA_SHOW_003", "ADV_RDA_CLICK_003", "RewardVedioAd",
                               "ADV_RDA_SHOW_003_1", "ADV_RDA_SHOW_003", "ADV_RDA_CLICK_003",
                               "RewardVedioAd", "ADV_RDA_SHOW_003_1"}));

  // A bonus that ended with nothing reading it since is still in the profile: a new one starts.
  const int now = static_cast<int>(clock.unixSeconds());
  user()->doubleGoldBuffEndTime(now - 5);
  EXPECT_TRUE(DoubleGoldBuff::start());
  EXPECT_EQ(user()->doubleGoldBuffEndTime(), now + 600);
}

// The score reward: paid on show, the confirm button out of reach for three seconds, tripled
// once by a video, five icons at most.
TEST_F(ActivitiesTest, TheScoreRewardPaysAtOnceAndTriplesByVideo) {
  const int gem = user()->gem();
  // The battle screen opens it after an endless or rescue battle.
  ASSERT_TRUE(UIBattle::steps.reachReward);
  UIBattle::steps.reachReward(1500, 12);
  UIReachActivity* reach = window<UIReachActivity>();
  EXPECT_TRUE(reach->gameObject()->activeSelf());
  frames(8);
  EXPECT_EQ(user()->gem(), gem + 12);
  EXPECT_EQ(textAt(reach, UIReachActivity::TargetPath), "1500");
  tap(reach, UIReachActivity::YesPath);  // folded away: the tap finds nothing
  EXPECT_TRUE(reach->gameObject()->activeSelf());
  frames(140);  // 3.5 s: the confirm button unfolded
  nextVideo(true);
  tap(reach, UIReachActivity::AdPath);
  watch();
  EXPECT_EQ(user()->gem(), gem + 36);
  EXPECT_EQ(reach->awardNum, 5);
  EXPECT_FALSE(reach->gameObject()->activeSelf());
  EXPECT_EQ(ads->shows.back().placement, 0);
  const Strings tripled{"ScoreAchievement", "ScoreAchievement", std::to_string(user()->mapId())};
  EXPECT_EQ(std::count(journal->counted.begin(), journal->counted.end(), tripled), 1);

  // Confirmed plainly: nothing more, and a late video pays nothing.
  reach->show(2000, 3);
  frames(140);
  nextVideo(true);
  tap(reach, UIReachActivity::AdPath);
  tap(reach, UIReachActivity::YesPath);
  watch();
  EXPECT_EQ(user()->gem(), gem + 39);
}

}  // namespace
