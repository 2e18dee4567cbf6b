/*
 * Counts calls while the gate has advertising, and either hands the callback to an interstitial or
 * answers "False" directly.
 */
#include "frame/WaitManager.h"

#include "frame/AdvertisingGate.h"
#include "frame/GameConfig.h"

void WaitManager::ShowCumulativeTimeAd(std::function<void(const std::string&)> call_Back,
                                       bool isWatchRV) {
  IAdvertisingGate& gate = AdvertisingGate::current();
  if (gate.hasAdvertising()) {
    cdvertisementSignNum += 1;
    // Follows the increment, so the occasion with the rewarded video is not counted either.
    if (isWatchRV && GameConfig::AdClearSwitch == 1) cdvertisementSignNum = 0;
    if (cdvertisementSignNum >= GameConfig::IntervalNumberOfScreens) {
      // Reset first: the gate may answer inside the call.
      cdvertisementSignNum = 0;
      gate.showInterstitial(1, std::move(call_Back));
      return;
    }
  }
  if (call_Back) call_Back("False");
}
