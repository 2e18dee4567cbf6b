/*
 * Joins the reward and close notices of a video show, in either order, into one outcome for
 * ADManager.
 */
#include "services/AdOutcomeBridge.h"

#include "services/ADManager.h"

void AdOutcomeBridge::interstitialClosed() {
  ADManager::Manage()->SDKInterstitialAD_callBack("True");
}

void AdOutcomeBridge::videoShowStarted() {
  lateWait_.Cancel();
  rewarded_ = false;
  closed_ = false;
}

void AdOutcomeBridge::videoRewarded() {
  rewarded_ = true;
  // The late notice ends the wait at once.
  if (closed_ && lateWait_.isPending()) {
    lateWait_.Cancel();
    reportVideo(true);
  }
}

void AdOutcomeBridge::videoClosed() {
  if (closed_) return;
  closed_ = true;
  if (rewarded_) {
    reportVideo(true);
    return;
  }
  // The flag is read when the timer fires, not now; the destructor cancels the wait because the
  // callback holds this.
  lateWait_ = engine::Timer::Register(
      LateRewardWait, [this] { reportVideo(rewarded_); }, true);
}

void AdOutcomeBridge::reportVideo(bool rewarded) {
  ADManager::Manage()->SDKVideoAD_callBack(rewarded ? "True" : "False");
}
