/*
 * Stands in for advertisements with timers. Each show is recorded, takes one answer and sets
 * showing_, which makes both ready checks false until the timer clears it and reports the outcome
 * through bridge_.
 */
#include "services/ScriptedAdMediation.h"

#include "services/AdSettings.h"

std::unique_ptr<ScriptedAdMediation> ScriptedAdMediation::fromSettings() {
  auto m = std::make_unique<ScriptedAdMediation>();
  m->fill = AdSettings::flag("ads.fill", true);
  m->defaultAnswer.watchSeconds = AdSettings::seconds("ads.watch-seconds", 1.0f);
  m->defaultAnswer.rewarded = AdSettings::flag("ads.rewarded", true);
  return m;
}

ScriptedAdMediation::~ScriptedAdMediation() {
  // The callbacks capture this, so none may fire once the object is gone.
  for (engine::TimerHandle& t : timers_) t.Cancel();
}

ScriptedAdMediation::Answer ScriptedAdMediation::next(std::deque<Answer>& queue) {
  // Fired timers are let go of as new shows come.
  std::erase_if(timers_, [](const engine::TimerHandle& t) { return !t.isPending(); });
  if (queue.empty()) return defaultAnswer;
  // Copied out, because pop_front() destroys the element.
  Answer a = queue.front();
  queue.pop_front();
  return a;
}

void ScriptedAdMediation::showInterstitial(int placement, int, int, int) {
  shows.push_back({false, placement});
  showing_ = true;
  const Answer a = next(interstitialAnswers);
  timers_.push_back(engine::Timer::Register(
      a.watchSeconds,
      [this] {
        showing_ = false;
        bridge_.interstitialClosed();
      },
      true));
}

void ScriptedAdMediation::showRewardedVideo(int placement, int, int, int) {
  shows.push_back({true, placement});
  showing_ = true;
  bridge_.videoShowStarted();
  const Answer a = next(videoAnswers);
  // With watchSeconds 1 and rewardLateBy 0 the reward comes at 1 second, just before the close;
  // with rewardLateBy 0.5 the close comes at 1 second and the reward at 1.5.
  const bool rewardFirst = a.rewarded && a.rewardLateBy <= 0.0f;
  timers_.push_back(engine::Timer::Register(
      a.watchSeconds,
      [this, rewardFirst] {
        showing_ = false;
        if (rewardFirst) bridge_.videoRewarded();
        bridge_.videoClosed();
      },
      true));
  // The late notice needs its own timer. showing_ is already cleared by then, so another show may
  // have begun.
  if (a.rewarded && a.rewardLateBy > 0.0f)
    timers_.push_back(engine::Timer::Register(
        a.watchSeconds + a.rewardLateBy, [this] { bridge_.videoRewarded(); }, true));
}
