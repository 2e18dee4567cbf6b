/*
 * Tests two managers: one decides on which occasions an interstitial is shown, the other queues
 * events and hands them to listeners during the physics step. For the first, a recording gate
 * replaces the advertising side and notes each placement. For the second, posting only fills the
 * queue, so the tests run engine frames between posting and checking. Both managers keep state
 * between calls, and the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "frame/AdvertisingGate.h"
#include "frame/EventDispatcher.h"
#include "frame/GameConfig.h"
#include "frame/WaitManager.h"
#include "frame_fixture.h"

namespace {

// A gate that shows every interstitial and answers "True", remembering the placements.
class RecordingGate : public IAdvertisingGate {
 public:
  bool hasAdvertising() const override { return carriesAds; }
  void showInterstitial(int placement, ResultCallBack callBack) override {
    // Noted before the answer goes out, so the placement is already on record when the callback
    // runs.
    placements.push_back(placement);
    if (callBack) callBack("True");
  }
  bool carriesAds = true;
  std::vector<int> placements;
};

class WaitManagerTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    AdvertisingGate::set(&gate);
  }
  void TearDown() override {
    // The gate is a member of this fixture, so the global pointer has to be cleared before it is
    // destroyed.
    AdvertisingGate::set(nullptr);
    FrameTest::TearDown();
  }
  // Runs the occasions; `rv` marks (1-based) occasions where a rewarded video was watched.
  // Returns the occasions that ended with an interstitial.
  std::vector<int> run(int occasions, std::vector<int> rv) {
    std::vector<int> shown;
    for (int n = 1; n <= occasions; ++n) {
      // A fresh text for each occasion: if it is still empty right after the call, the callback
      // was not run. This relies on the answer arriving within the call.
      std::string result;
      const bool watched = std::find(rv.begin(), rv.end(), n) != rv.end();
      WaitManager::Manage()->ShowCumulativeTimeAd([&](const std::string& r) { result = r; },
                                                  watched);
      if (result == "True") shown.push_back(n);
      EXPECT_FALSE(result.empty()) << "occasion " << n << " got no answer";
    }
    return shown;
  }
  RecordingGate gate;
};

TEST_F(WaitManagerTest, InterstitialsFollowTheIntervalAndTheClearSwitch) {
  struct Case {
    int interval;
    int clearSwitch;
    std::vector<int> rv;
    std::vector<int> expected;
  };
  // With interval 3 and a video at occasion 2, the count restarts there: 3, 4 and 5 make three, so
  // the first ad comes at 5 and the next at 8. With interval 1 and videos at 2 and 4, just those
  // two occasions go without an ad.
  const std::vector<Case> cases = {
      {3, 1, {}, {3, 6, 9}},
      {3, 1, {2}, {5, 8}},     // the video at the 2nd restarts the count
      {3, 0, {2}, {3, 6, 9}},  // switch off: the video changes nothing
      {1, 1, {2, 4}, {1, 3, 5, 6, 7, 8, 9}},
      {0, 1, {2}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},  // 0 or less: every time
      {-2, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    // The manager's count would carry over from the case before. The settings come after the reset
    // because it puts the configuration back to its defaults.
    engine::ProcessState::reset();
    GameConfig::IntervalNumberOfScreens = c.interval;
    GameConfig::AdClearSwitch = c.clearSwitch;
    gate.placements.clear();
    EXPECT_EQ(run(9, c.rv), c.expected) << "interval " << c.interval << " clear " << c.clearSwitch;
    // One entry for each ad shown, each with placement 1.
    EXPECT_EQ(gate.placements, std::vector<int>(c.expected.size(), 1));
  }
}

TEST_F(WaitManagerTest, WithoutAdvertisingOrWithTheDefaultGateTheAnswerIsFalse) {
  gate.carriesAds = false;
  std::string result;
  WaitManager::Manage()->ShowCumulativeTimeAd([&](const std::string& r) { result = r; }, false);
  EXPECT_EQ(result, "False");
  // Without advertising the occasion is not counted either.
  EXPECT_EQ(WaitManager::Manage()->cdvertisementSignNum, 0);
  EXPECT_TRUE(gate.placements.empty());

  AdvertisingGate::set(nullptr);
  result.clear();
  WaitManager::Manage()->ShowCumulativeTimeAd([&](const std::string& r) { result = r; }, false);
  EXPECT_EQ(result, "False");
  EXPECT_EQ(WaitManager::Manage()->cdvertisementSignNum, 0);    // shown (and refused): reset
  WaitManager::Manage()->ShowCumulativeTimeAd(nullptr, false);  // no receiver: fine
}

// --- EventDispatcher -----------------------------------------------------------------------

class DispatcherTest : public FrameTest {
 protected:
  EventDispatcher& dispatcher() { return *EventDispatcher::Manage(); }
};

TEST_F(DispatcherTest, DeliversAtThePhysicsStepOnlyAndDropsClearedKeys) {
  std::vector<std::string> got;
  bool inFixedStep = true;
  dispatcher().AddEventListener(1, [&](const std::any& v) {
    got.push_back("1:" + std::any_cast<std::string>(v));
    inFixedStep = inFixedStep && engine::Time::inFixedStep();
  });
  dispatcher().AddEventListener(
      2, [&](const std::any& v) { got.push_back("2:" + std::to_string(std::any_cast<int>(v))); });
  engine().runFrames(1);  // the dispatcher starts

  dispatcher().DistributeEvent(3, 5);  // nobody listens to 3: dropped at once
  EXPECT_EQ(dispatcher().pendingCount(), 0u);
  dispatcher().DistributeEvent(1, std::string("a"));
  dispatcher().DistributeEvent(2, 7);
  dispatcher().DistributeEvent(1, std::string("b"));
  dispatcher().clearEventListener(2);  // the queued 2 is dropped at delivery
  // Posted for live listeners were "a", 7 and "b". Clearing listener 2 leaves its message in the
  // queue, so three are still pending.
  EXPECT_EQ(dispatcher().pendingCount(), 3u);

  engine::Time::setTimeScale(0.0f);  // no physics steps while the clock stands
  engine().runFrames(3);
  EXPECT_TRUE(got.empty());

  engine::Time::setTimeScale(1.0f);
  engine().runFrames(1);
  // The two messages for key 1 keep their order, and the 7 between them is gone.
  EXPECT_EQ(got, (std::vector<std::string>{"1:a", "1:b"}));
  EXPECT_TRUE(inFixedStep);
  EXPECT_EQ(dispatcher().pendingCount(), 0u);
}

TEST_F(DispatcherTest, ReplacingAListenerAndPostingFromACallback) {
  std::vector<int> got;
  // The second listener for the same key takes the place of this one, so -1 must not turn up in
  // the results.
  dispatcher().AddEventListener(1, [&](const std::any&) { got.push_back(-1); });
  dispatcher().AddEventListener(1, [&](const std::any& v) {
    const int n = std::any_cast<int>(v);
    got.push_back(n);
    if (n < 3) dispatcher().DistributeEvent(1, n + 1);  // waits for the next step
  });
  engine().runFrames(1);
  dispatcher().DistributeEvent(1, 1);
  engine().runFrames(1);
  EXPECT_EQ(got, (std::vector<int>{1}));
  // The callback for 1 posted 2, which arrives in the first of these frames; that one posts 3 for
  // the second. At 3 the chain ends.
  engine().runFrames(2);
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
}

TEST_F(DispatcherTest, MessagesFromAnotherThreadArriveInOrderOnTheMainThread) {
  constexpr int kCount = 2000;
  std::vector<int> got;
  const auto mainThread = std::this_thread::get_id();
  bool allOnMain = true;
  // The list and the flag are used without a lock, which holds only as long as delivery stays on
  // this thread. The thread check guards that.
  dispatcher().AddEventListener(9, [&](const std::any& v) {
    got.push_back(std::any_cast<int>(v));
    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
  });
  // Fetched here so that the posting thread uses a ready pointer and does not call Manage()
  // itself.
  EventDispatcher* d = &dispatcher();
  std::thread poster([d] {
    for (int i = 0; i < kCount; ++i) d->DistributeEvent(9, i);
  });
  // Frames run while the other thread posts.
  engine().runUntil(100000, [&] { return static_cast<int>(got.size()) == kCount; });
  poster.join();
  // Two more frames after the last post would bring any message delivered twice to light as a
  // count above 2000.
  engine().runFrames(2);
  ASSERT_EQ(static_cast<int>(got.size()), kCount);
  // With one posting thread, arrival order has to equal posting order, so element i holds i.
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(got[i], i);
  EXPECT_TRUE(allOnMain);
}

}  // namespace
