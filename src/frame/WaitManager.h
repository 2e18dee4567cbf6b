#pragma once
#include <functional>
#include <string>

#include "frame/BaseManage.h"

// Paces the interstitials shown when the player leaves the battle settlement: one every
// GameConfig::IntervalNumberOfScreens occasions, the count restarting after a rewarded video
// when GameConfig::AdClearSwitch is 1.
class WaitManager : public BaseManage<WaitManager> {
 public:
  void init() {}
  // `call_Back` (may be empty) receives "True" or "False" as the advertising gate reports.
  void ShowCumulativeTimeAd(std::function<void(const std::string&)> call_Back, bool isWatchRV);

  float CurAdCoolingTime() const { return curAdCoolingTime; }
  void CurAdCoolingTime(float value) { curAdCoolingTime = value; }

  int cdvertisementSignNum = 0;

 private:
  float curAdCoolingTime = 0.0f;
};
