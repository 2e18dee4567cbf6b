#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "engine/timer/Timer.h"
#include "services/AdMediation.h"
#include "services/AdOutcomeBridge.h"

// A mediation service that plays a script instead of advertisements: headless runs and tests.
// Each show takes the next scripted answer of its kind (or the default one): after
// `watchSeconds` of real time the advertisement closes; a rewarded video's reward notice comes
// before the close, `rewardLateBy` seconds after it, or never. `fill` false means nothing is
// ever ready, so the game's refusal paths run.
class ScriptedAdMediation : public IAdMediation {
 public:
  struct Answer {
    float watchSeconds = 1.0f;
    bool rewarded = true;
    float rewardLateBy = 0.0f;  // above 0: the reward notice arrives after the close
  };
  struct Show {
    bool video = false;
    int placement = 0;
  };

  // Settings: "ads.fill" ("true"/"false", default true), "ads.watch-seconds" (default 1),
  // "ads.rewarded" (default true).
  static std::unique_ptr<ScriptedAdMediation> fromSettings();

  ~ScriptedAdMediation() override;

  void init() override { ++initCalls; }
  void requestInterstitial() override { ++interstitialRequests; }
  bool isInterstitialReady() const override { return fill && !showing_; }
  bool isRewardedVideoReady() const override { return fill && !showing_; }
  void showInterstitial(int placement, int contentId, int completion, int retries) override;
  void showRewardedVideo(int placement, int contentId, int completion, int retries) override;

  bool fill = true;
  Answer defaultAnswer;
  std::deque<Answer> interstitialAnswers;
  std::deque<Answer> videoAnswers;

  int initCalls = 0;
  int interstitialRequests = 0;
  std::vector<Show> shows;

 private:
  Answer next(std::deque<Answer>& queue);

  bool showing_ = false;
  AdOutcomeBridge bridge_;
  std::vector<engine::TimerHandle> timers_;
};
