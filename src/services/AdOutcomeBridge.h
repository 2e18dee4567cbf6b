#pragma once
#include <string>

#include "engine/timer/Timer.h"

// Turns a mediation service's notices into the gate's "True"/"False" outcomes. A closed
// interstitial is "True". A rewarded video closed after its reward notice is "True"; closed
// before it, the bridge waits LateRewardWait seconds (real time) for a late notice and then
// reports "True" or "False". Outcomes go to ADManager's entry points on the main thread.
class AdOutcomeBridge {
 public:
  static constexpr float LateRewardWait = 0.5f;

  ~AdOutcomeBridge() { lateWait_.Cancel(); }

  void interstitialClosed();
  // The service granted the reward of the video being shown.
  void videoRewarded();
  void videoClosed();
  // A new video show starts: forgets the notices of the last one.
  void videoShowStarted();

 private:
  void reportVideo(bool rewarded);

  bool rewarded_ = false;
  bool closed_ = false;
  engine::TimerHandle lateWait_;
};
