#include "profile/ProfileRepair.h"

#include <algorithm>
#include <climits>
#include <cmath>


namespace ProfileRepair {

namespace {

void clampInt(const char* field, int& value, int low, int high, std::vector<std::string>& notes) {
  const int fixed = std::clamp(value, low, high);
  if (fixed == value) return;
  notes.push_back(std::string(field) + ": " + std::to_string(value) + " is out of range; set to " +
                  std::to_string(fixed));
  value = fixed;
}

bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

UDData newProfileFields() {
  UDData d;
  d.maxLevel = 4001;
  d.mapId = 4001;
  d.level = 1;
  d.offlineGainAwardRate = 1;
  d.gold = 0;
  d.gem = 5;
  d.dailyIncomeGold = 0;
  return d;
}

// Deliberate: the stored record is checked field by field instead of being taken as it is.
void clampFields(UDData& d, std::vector<std::string>& notes) {
  const int kMax = INT_MAX;
  clampInt("gold", d.gold, 0, kMax, notes);
  clampInt("gem", d.gem, 0, kMax, notes);
  clampInt("getGoldTotal", d.getGoldTotal, 0, kMax, notes);
  // Its upper bound is a hub setting that may not be known yet when the profile loads.
  clampInt("dailyIncomeGold", d.dailyIncomeGold, 0, kMax, notes);
  clampInt("level", d.level, 1, kMax, notes);
  clampInt("experience", d.experience, 0, kMax, notes);
  // Map ids start at 4001; 0 or less in mapId means "the highest map" and is kept.
  clampInt("maxLevel", d.maxLevel, 4001, kMax, notes);
  if (!std::isfinite(d.onlineTime) || d.onlineTime < 0) {
    notes.push_back("onlineTime: " + std::to_string(d.onlineTime) + " is out of range; set to 0");
    d.onlineTime = 0;
  }
  clampInt("offLineTime", d.offLineTime, 0, kMax, notes);
  clampInt("doubleGoldBuffEndTime", d.doubleGoldBuffEndTime, 0, kMax, notes);
  clampInt("offlineGainTime", d.offlineGainTime, 0, kMax, notes);
  clampInt("offlineGainSurplus", d.offlineGainSurplus, 0, kMax, notes);
  clampInt("incomeTime", d.incomeTime, 0, kMax, notes);
  clampInt("diamondAdState", d.diamondAdState, 0, kMax, notes);
  clampInt("isSignInDay", d.isSignInDay, 0, kMax, notes);
  clampInt("signInDays", d.signInDays, 0, kMax, notes);
  clampInt("userLoginTime", d.userLoginTime, 0, kMax, notes);
  clampInt("watchADTimes", d.watchADTimes, 0, kMax, notes);
  clampInt("supplyDataNum", d.supplyDataNum, 0, kMax, notes);
  clampInt("offlineGainAwardRate", d.offlineGainAwardRate, 0, 3, notes);
  clampInt("maxScore", d.maxScore, 0, kMax, notes);
  clampInt("killBossNum", d.killBossNum, 0, kMax, notes);
  clampInt("passesGamelevels", d.passesGamelevels, 0, kMax, notes);
  clampInt("hostagesRescued", d.hostagesRescued, 0, kMax, notes);
  clampInt("characterDeaths", d.characterDeaths, 0, kMax, notes);
  for (UDKeyValue& entry : d.valueList) {
    const std::string field = "valueList." + entry.key;
    if (startsWith(entry.key, "RoleLevel_"))
      clampInt(field.c_str(), entry.value, 0, MaxRoleLevel, notes);
    else if (startsWith(entry.key, "RoleId_") || startsWith(entry.key, "SkillCard_"))
      clampInt(field.c_str(), entry.value, 0, kMax, notes);
  }
}

}  // namespace ProfileRepair
