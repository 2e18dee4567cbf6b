/*
 * Drives the advertising gate, ADManager, from a request to the text its receiver gets, with
 * scripted mediation and fixed consent answers as its services. A test may queue an answer, asks
 * for a video or an interstitial, lets frames pass with runFor and then compares the receiver's
 * text with the watch counter, the analytics journal and the cooling time. A refusal arrives
 * inside the request itself, while a show answers some frames later. The gate, UserData and
 * WaitManager are reached through their Manage() calls, so the fixture sets them up before a test
 * body runs. The last test leaves the gate without services and looks at the stored consent
 * answers.
 */
#include <gtest/gtest.h>

#include "frame/WaitManager.h"
#include "recording_analytics.h"
#include "services/RememberedConsent.h"
#include "services/ScriptedAdMediation.h"
#include "services_fixture.h"

namespace {

// Gives the two consent answers set at construction. The optional counter stays the caller's and
// has to be alive whenever a question is asked.
class FixedConsent : public IAdConsent {
 public:
  FixedConsent(bool policy, bool notice, int* asked = nullptr)
      : policy_(policy), notice_(notice), asked_(asked) {}
  void init() override {}
  bool agreedToPrivacyPolicy() const override {
    // The method is const, yet the count can rise because it lies outside the object.
    if (asked_) ++*asked_;
    return policy_;
  }
  bool agreedToAdvertisingNotice() const override {
    if (asked_) ++*asked_;
    return notice_;
  }

 private:
  bool policy_, notice_;
  int* asked_;
};

class AdGateTest : public ServicesTest {
 protected:
  void SetUp() override {
    // The base goes first: it resets ADManager, so services handed over earlier would be lost.
    ServicesTest::SetUp();
    journal = AnalyticsJournal::install();
    auto m = std::make_unique<ScriptedAdMediation>();
    // The pointer is taken before the move gives the object to the gate. It is good only until the
    // gate gets other services or is reset.
    mediation = m.get();
    ADManager::Manage()->useServices(std::move(m), std::make_unique<FixedConsent>(true, true));
    // Any value other than zero would do here: a restarted cooling reads 0, so 42 shows whether
    // the restart has happened yet.
    WaitManager::Manage()->CurAdCoolingTime(42.0f);
  }
  ADManager& gate() { return *ADManager::Manage(); }

  ScriptedAdMediation* mediation = nullptr;
  std::shared_ptr<AnalyticsJournal> journal;
};

TEST_F(AdGateTest, RefusalsAnswerFalseAtOnceAndPayNothing) {
  struct Case {
    const char* name;
    bool policy, notice, fill, removed;
    // Removed advertisements stop the interstitial but not the video, so the two outcomes need
    // separate columns.
    bool videoPlays, interstitialPlays;
  };
  const Case cases[] = {
      {"all well", true, true, true, false, true, true},
      {"policy refused", false, true, true, false, false, false},
      {"notice refused", true, false, true, false, false, false},
      {"no fill", true, true, false, false, false, false},
      {"advertisements removed", true, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = std::make_unique<ScriptedAdMediation>();
    m->fill = c.fill;
    // This loop replaces the fixture's services, so it looks at its own script and leaves the
    // mediation member alone.
    ScriptedAdMediation* script = m.get();
    int asked = 0;
    gate().useServices(std::move(m), std::make_unique<FixedConsent>(c.policy, c.notice, &asked));
    UserData::Manage()->IsRemoveAD(c.removed ? "True" : "");
    // The counter runs on from case to case, so the check below compares with its value at the
    // start of the case.
    const int watched = UserData::Manage()->watchADNums();

    std::string video, interstitial;
    gate().showVideoAdvertising(9, [&](const std::string& r) { video = r; });
    // With "policy refused", a gate that stopped at the first refusal would have asked 1 question.
    EXPECT_EQ(asked, 2);  // both questions, every time
    // No frame has run yet: a refusal has already answered "False", while a video that plays has
    // not answered at all.
    EXPECT_EQ(video, c.videoPlays ? "" : "False");
    runFor(1.2);
    EXPECT_EQ(video, c.videoPlays ? "True" : "False");
    if (c.videoPlays) {
      EXPECT_EQ(script->shows.front().placement, 9);
    }
    gate().showInterstitialAD(1, [&](const std::string& r) { interstitial = r; });
    EXPECT_EQ(interstitial, c.interstitialPlays ? "" : "False");
    runFor(1.2);
    EXPECT_EQ(interstitial, c.interstitialPlays ? "True" : "False");
    // The video alone adds to the counter; the interstitial shown after it does not.
    EXPECT_EQ(UserData::Manage()->watchADNums(), watched + (c.videoPlays ? 1 : 0));
  }
}

TEST_F(AdGateTest, AWatchedVideoPaysThenCountsThenRestartsTheCooling) {
  std::vector<std::string> order;
  gate().showVideoAdvertising(8, [&](const std::string& r) {
    order.push_back("receiver " + r);
    EXPECT_EQ(WaitManager::Manage()->CurAdCoolingTime(), 42.0f);  // reset after the receiver
    // For a video the event is sent before the receiver runs; for an interstitial it follows the
    // receiver.
    EXPECT_EQ(journal->events, std::vector<std::string>{"RewardVedioAd"});
  });
  ASSERT_EQ(mediation->shows.size(), 1u);
  EXPECT_TRUE(mediation->shows[0].video);
  EXPECT_EQ(mediation->shows[0].placement, 8);
  runFor(0.5);
  EXPECT_TRUE(order.empty());
  // Together with the first wait this makes 1.2 seconds, enough for the show to end and be
  // settled.
  runFor(0.7);
  EXPECT_EQ(order, std::vector<std::string>{"receiver True"});
  EXPECT_EQ(UserData::Manage()->watchADNums(), 1);
  EXPECT_EQ(WaitManager::Manage()->CurAdCoolingTime(), 0.0f);
  EXPECT_EQ(journal->richEvents, std::vector<std::string>{"RewardVedioAd"});
  ASSERT_EQ(journal->counted.size(), 1u);
  EXPECT_EQ(journal->counted[0][0], "PercapitaADNum");

  // A repeated notice for the same show pays nothing more.
  gate().SDKVideoAD_callBack("True");
  EXPECT_EQ(order.size(), 1u);
  // Any other text is ignored.
  gate().SDKVideoAD_callBack("maybe");
  // Read after both notices: the repeated "True" took the counter from 1 to 2 and "maybe" left it
  // there.
  EXPECT_EQ(UserData::Manage()->watchADNums(), 2);  // counted, but no receiver was waiting
}

TEST_F(AdGateTest, ARewardNoticeAfterTheCloseCountsWithinHalfASecond) {
  struct Case {
    bool rewarded;
    float lateBy;
    const char* result;
  };
  // The video closes at 0.2 s and the gate then waits until about 0.7 s. A notice 0.3 s late comes
  // at 0.5 s and pays; one 0.7 s late comes at 0.9 s, when "False" has already been given.
  const Case cases[] = {{true, 0.3f, "True"}, {true, 0.7f, "False"}, {false, 0.0f, "False"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lateBy);
    mediation->videoAnswers.push_back({0.2f, c.rewarded, c.lateBy});
    std::string result;
    gate().showVideoAdvertising(0, [&](const std::string& r) { result = r; });
    runFor(0.4);
    EXPECT_EQ(result, "");  // closed, waiting for a late notice
    runFor(0.8);
    EXPECT_EQ(result, c.result);
  }
  // Of the three shows the first alone counts; the notice that came too late does not raise the
  // counter either.
  EXPECT_EQ(UserData::Manage()->watchADNums(), 1);
}

TEST_F(AdGateTest, AnInterstitialReceiverMayAskForTheNextOne) {
  // One answer for each of the two shows. The reward flag is false in both, yet the receivers get
  // "True": an interstitial needs no reward.
  mediation->interstitialAnswers = {{0.1f, false, 0.0f}, {0.1f, false, 0.0f}};
  std::vector<std::string> results;
  gate().showInterstitialAD(1, [&](const std::string& r) {
    results.push_back("first " + r);
    EXPECT_TRUE(journal->events.empty());  // the event comes after the receiver
    // Asked from inside the first receiver, so the gate must have let go of that receiver before
    // calling it, or the second would be lost.
    gate().showInterstitialAD(1, [&](const std::string& r2) { results.push_back("second " + r2); });
  });
  runFor(0.5);
  EXPECT_EQ(results, (std::vector<std::string>{"first True", "second True"}));
  EXPECT_EQ(journal->events, (std::vector<std::string>{"InterstitialAd", "InterstitialAd"}));
  EXPECT_EQ(WaitManager::Manage()->CurAdCoolingTime(), 0.0f);
  EXPECT_EQ(UserData::Manage()->watchADNums(), 0);
}

TEST_F(AdGateTest, TheSettlementInterstitialGoesThroughTheGate) {
  std::string result;
  WaitManager::Manage()->ShowCumulativeTimeAd([&](const std::string& r) { result = r; }, false);
  ASSERT_EQ(mediation->shows.size(), 1u);
  EXPECT_FALSE(mediation->shows[0].video);
  EXPECT_EQ(mediation->shows[0].placement, 1);
  runFor(1.2);
  EXPECT_EQ(result, "True");
}

// Built on ServicesTest and not AdGateTest, because the last check needs a gate that was given no
// services.
TEST_F(ServicesTest, ConsentAnswersAreRememberedAndNothingCountsUntilAnswered) {
  RememberedConsent consent;
  EXPECT_FALSE(RememberedConsent::hasAnswered());
  EXPECT_FALSE(consent.agreedToPrivacyPolicy());
  RememberedConsent::record(true, false);
  EXPECT_TRUE(RememberedConsent::hasAnswered());
  // New objects give the recorded answers, so these are kept outside the instance that was asked
  // first.
  EXPECT_TRUE(RememberedConsent().agreedToPrivacyPolicy());
  EXPECT_FALSE(RememberedConsent().agreedToAdvertisingNotice());

  // Without services every request is refused.
  std::string result;
  ADManager::Manage()->showVideoAdvertising(2, [&](const std::string& r) { result = r; });
  EXPECT_EQ(result, "False");
}

}  // namespace
