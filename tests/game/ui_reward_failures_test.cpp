/*
 * Runs reward offers through advertisements that yield no reward and checks that the profile comes
 * out unchanged. A table pairs a function that opens each window with the button that asks for the
 * video, and every row runs once with no fill and once with a video closed early. Each round
 * compares a profile snapshot from before the tap with one taken afterwards, then requires an
 * empty window stack so the next round starts clean. The score reward follows separately, since it
 * pays on show.
 */
#include <gtest/gtest.h>

#include <functional>

#include "reward_window_fixture.h"
#include "ui/UIAdActivities.h"
#include "ui/UIDailyRewards.h"
#include "ui/UIShop.h"

namespace {

class RewardFailureTest : public RewardWindowTest {
 protected:
  // What a reward changes in the profile.
  struct Snapshot {
    int gold, gem, signInDays, supply, buffEnd, videoGems, pack, income;
    bool operator==(const Snapshot&) const = default;
  };
  // Values are matched to the fields by position and all are ints, so a swapped pair would still
  // compile; keep this order in step with the struct.
  Snapshot snapshot() {
    UserData* u = user();
    return {u->gold(),
            u->gem(),
            u->signInDays(),
            u->supplyDataNum(),
            u->doubleGoldBuffEndTime(),
            u->diamondAdState(),
            u->getCommodityStateById(1),
            u->dailyIncomeGold()};
  }
};

// Every video offer, with no advertisement to show and with one closed before its end: nothing
// is paid, the offer's window stays usable (the supply station closes, as it always does).
TEST_F(RewardFailureTest, NoFillAndClosedEarlyPayNothing) {
  struct Case {
    const char* name;
    std::function<UIWindow*()> open;
    std::string button;
    // Whether the window is still active after the failed video; false only for the supply
    // station, which the loop therefore must not close itself.
    bool staysOpen;
  };
  const Case cases[] = {
      {"shop pack",
       [this] {
         auto* w = window<UIShop>();
         w->show(0, nullptr);
         return (UIWindow*)w;
       },
       UIShop::giftEntryPath(0), true},
      {"sign-in double",
       [this] {
         auto* w = window<UILandingAward>();
         w->show(nullptr);
         return (UIWindow*)w;
       },
       UILandingAward::WatchPath, true},
      {"income triple",
       [this] {
         auto* w = window<UIDailyIncome>();
         w->show(nullptr);
         return (UIWindow*)w;
       },
       UIDailyIncome::TriplePath, true},
      {"supply video",
       [this] {
         auto* w = window<UIAdActivity>();
         w->show(nullptr);
         return (UIWindow*)w;
       },
       UIAdActivity::VideoPath, false},
      {"time box",
       [this] {
         auto* w = window<UITimeBox>();
         w->show(nullptr);
         return (UIWindow*)w;
       },
       UITimeBox::ReceivePath, true},
  };
  for (bool noFill : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (noFill ? ", no fill" : ", closed early"));
      // Set again in each round, before the window opens and before the snapshot, so this write
      // never counts as a change.
      user()->dailyIncomeGold(500);
      ads->fill = !noFill;
      if (!noFill) nextVideo(false);
      UIWindow* w = c.open();
      frames(8);
      // Taken after opening and a few frames, so anything the opening itself changes is already in
      // the baseline.
      const Snapshot before = snapshot();
      const size_t shows = ads->shows.size();
      tap(w, c.button);
      watch();
      EXPECT_EQ(snapshot(), before);
      // With no fill the count of shows stays put; a video closed early adds exactly one, which
      // proves the tap reached the advertisement service.
      EXPECT_EQ(ads->shows.size(), shows + (noFill ? 0 : 1));
      EXPECT_EQ(w->gameObject()->activeSelf(), c.staysOpen);
      if (c.staysOpen) {
        EXPECT_TRUE(active(w, c.button)) << "the offer is still there";
        WindowManage::Manage()->closeCurrentWindow();
        frames(8);
      }
      EXPECT_TRUE(WindowManage::Manage()->stack().empty());
    }
  }
  // The score reward pays its gems on show; a failed triple adds nothing and keeps it open.
  ads->fill = false;
  UIReachActivity* reach = window<UIReachActivity>();
  reach->show(100, 4);
  frames(140);
  // Read only after the frames above, so the gems paid on show are in the baseline.
  const int gem = user()->gem();
  tap(reach, UIReachActivity::AdPath);
  watch();
  EXPECT_EQ(user()->gem(), gem);
  EXPECT_TRUE(reach->gameObject()->activeSelf());
}

}  // namespace
