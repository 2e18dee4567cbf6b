#include <gtest/gtest.h>

#include "engine/platform/Settings.h"
#include "reward_window_fixture.h"
#include "services/RememberedConsent.h"
#include "ui/HouseAd.h"
#include "ui/UIAdActivities.h"

namespace {

// The desktop's advertisements in the game window, behind the same gate as the phone's.
class HouseAdTest : public RewardWindowTest {
 protected:
  void SetUp() override {
    RewardWindowTest::SetUp();
    auto m = std::make_unique<HouseAdMediation>();
    house = m.get();
    house->loadSeconds = 1.0f;
    house->watchSeconds = 3.0f;
    ADManager::Manage()->useServices(std::move(m), std::make_unique<AgreedConsent>());
    ADManager::Manage()->init();
    ADManager::Manage()->RequestInterstitialAd();
  }
  // Asks for a video; the answers land in `answers`.
  void askVideo() {
    ADManager::Manage()->showVideoAdvertising(
        5, [this](const std::string& r) { answers.push_back(r); });
  }
  UIHouseAd* ad() { return window<UIHouseAd>(); }
  HouseAdMediation* house = nullptr;
  std::vector<std::string> answers;
};

// Loading takes its second; a video watched to its end answers "True" after the close button
// appears; one skipped during the countdown answers "False"; an interstitial closes "True".
TEST_F(HouseAdTest, AVideoWatchedToTheEndIsTrueAndOneSkippedIsFalse) {
  EXPECT_FALSE(ADManager::Manage()->IsVideoAdvertisingLoaded());
  askVideo();
  EXPECT_EQ(answers, std::vector<std::string>{"False"});  // still loading: refused at once
  frames(44);
  ASSERT_TRUE(ADManager::Manage()->IsVideoAdvertisingLoaded());

  askVideo();
  frames(8);
  UIHouseAd* window = ad();
  ASSERT_TRUE(window->gameObject()->activeSelf());
  EXPECT_GT(window->heroShown(), 0);
  EXPECT_GT(window->mapShown(), 0);
  EXPECT_TRUE(active(window, UIHouseAd::SkipPath));
  EXPECT_FALSE(active(window, UIHouseAd::ClosePath));
  EXPECT_FALSE(ADManager::Manage()->IsVideoAdvertisingLoaded()) << "one at a time";
  frames(124);  // the countdown ends
  EXPECT_TRUE(active(window, UIHouseAd::ClosePath));
  EXPECT_FALSE(active(window, UIHouseAd::SkipPath));
  EXPECT_EQ(answers.size(), 1u) << "nothing until closed";
  tap(window, UIHouseAd::ClosePath);
  frames(4);
  EXPECT_EQ(answers, (std::vector<std::string>{"False", "True"}));
  EXPECT_FALSE(window->gameObject()->activeSelf());

  frames(44);
  askVideo();
  frames(40);
  tap(window, UIHouseAd::SkipPath);
  frames(30);  // the wait for a late reward notice
  EXPECT_EQ(answers, (std::vector<std::string>{"False", "True", "False"}));
  EXPECT_EQ(user()->watchADNums(), 1);

  std::vector<std::string> shown;
  ADManager::Manage()->showInterstitialAD(1, [&](const std::string& r) { shown.push_back(r); });
  frames(8);
  ASSERT_TRUE(window->gameObject()->activeSelf());
  tap(window, UIHouseAd::SkipPath);
  EXPECT_EQ(shown, std::vector<std::string>{"True"});
}

// "No fill": nothing ever loads, every offer is refused at once and pays nothing.
TEST_F(HouseAdTest, NoFillRefusesEveryOffer) {
  house->fill = false;
  house->init();
  frames(80);
  EXPECT_FALSE(ADManager::Manage()->IsVideoAdvertisingLoaded());
  EXPECT_FALSE(ADManager::Manage()->IsInterstitialADLoaded());
  const int gem = user()->gem();
  UIAdActivity* supply = window<UIAdActivity>();
  supply->show(nullptr);
  frames(8);
  tap(supply, UIAdActivity::VideoPath);
  frames(8);
  EXPECT_EQ(user()->gem(), gem);
  EXPECT_FALSE(ad()->gameObject()->activeSelf());
}

// The consent question: asked on the first start only; the gate agrees only when both
// questions were ticked.
TEST_F(HouseAdTest, TheConsentQuestionIsAskedOnceAndKept) {
  ADManager::Manage()->useServices(nullptr, std::make_unique<RememberedConsent>());
  EXPECT_FALSE(ADManager::Manage()->IsAgreeEUDataAgreement());
  ASSERT_TRUE(UIAdConsent::askOnce());
  UIAdConsent* dialog = window<UIAdConsent>();
  frames(8);
  tap(dialog, UIAdConsent::PolicyPath);
  tap(dialog, UIAdConsent::OkPath);
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
  EXPECT_TRUE(RememberedConsent::hasAnswered());
  EXPECT_FALSE(ADManager::Manage()->IsAgreeEUDataAgreement()) << "one question only";
  EXPECT_FALSE(UIAdConsent::askOnce());

  // Answered again (as after erasing the stored data): both ticked, agreed.
  engine::PlayerPrefs::DeleteAll();
  ASSERT_TRUE(UIAdConsent::askOnce());
  frames(8);
  tap(dialog, UIAdConsent::PolicyPath);
  tap(dialog, UIAdConsent::NoticePath);
  tap(dialog, UIAdConsent::OkPath);
  EXPECT_TRUE(ADManager::Manage()->IsAgreeEUDataAgreement());
}

// The settings that make the failure paths reachable by hand; a bad value keeps the default.
TEST(HouseAdSettings, FillLoadingAndCountdownComeFromTheSettings) {
  struct Case {
    const char* fill;
    const char* load;
    const char* watch;
    bool wantFill;
    float wantLoad;
    float wantWatch;
  } cases[] = {
      {"", "", "", true, 1.0f, 5.0f},
      {"false", "3.5", "2", false, 3.5f, 2.0f},
      {"0", "-1", "soon", false, 1.0f, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fill) + "/" + c.load + "/" + c.watch);
    engine::Settings::reset();
    if (*c.fill) engine::Settings::set("ads.fill", c.fill);
    if (*c.load) engine::Settings::set("ads.load-seconds", c.load);
    if (*c.watch) engine::Settings::set("ads.watch-seconds", c.watch);
    auto m = HouseAdMediation::fromSettings();
    EXPECT_EQ(m->fill, c.wantFill);
    EXPECT_FLOAT_EQ(m->loadSeconds, c.wantLoad);
    EXPECT_FLOAT_EQ(m->watchSeconds, c.wantWatch);
  }
  engine::Settings::reset();
}

}  // namespace
