/*
 * Supplies the starting values of a profile and forces the numeric fields of a loaded one into
 * range. Loading reads the stored text over newProfileFields, so absent members keep those values,
 * and then passes the record to clampFields. The notes matter beyond logging: UserData::init keeps
 * a backup and saves again whenever there is one, so a field that was already valid must add none.
 */
#include "profile/ProfileRepair.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ProfileRepair {

namespace {

// Reports the old value before overwriting it: gold at -5 gives "gold: -5 is out of range; set to
// 0". `low` must not exceed `high`, as std::clamp requires.
void clampInt(const char* field, int& value, int low, int high, std::vector<std::string>& notes) {
  const int fixed = std::clamp(value, low, high);
  if (fixed == value) return;
  notes.push_back(std::string(field) + ": " + std::to_string(value) + " is out of range; set to " +
                  std::to_string(fixed));
  value = fixed;
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

// The keyed values stay empty here; UserData::createNewProfile unlocks the first role afterwards.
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
  // A pointer to member lets one loop check all the int fields. A new int field needs its own row
  // to be checked.
  struct Rule {
    const char* field;
    int UDData::*member;
    int low;
    int high;
  };
  // Map ids start at 4001; 0 or less in mapId means "the highest map" and is kept. The upper
  // bound of dailyIncomeGold is a hub setting that may not be known yet when the profile loads.
  static const Rule rules[] = {
      {"gold", &UDData::gold, 0, kMax},
      {"gem", &UDData::gem, 0, kMax},
      {"dailyIncomeGold", &UDData::dailyIncomeGold, 0, kMax},
      {"level", &UDData::level, 1, kMax},
      {"experience", &UDData::experience, 0, kMax},
      {"maxLevel", &UDData::maxLevel, 4001, kMax},
      {"offLineTime", &UDData::offLineTime, 0, kMax},
      {"doubleGoldBuffEndTime", &UDData::doubleGoldBuffEndTime, 0, kMax},
      {"offlineGainTime", &UDData::offlineGainTime, 0, kMax},
      {"offlineGainSurplus", &UDData::offlineGainSurplus, 0, kMax},
      {"incomeTime", &UDData::incomeTime, 0, kMax},
      {"diamondAdState", &UDData::diamondAdState, 0, kMax},
      {"isSignInDay", &UDData::isSignInDay, 0, kMax},
      {"signInDays", &UDData::signInDays, 0, kMax},
      {"userLoginTime", &UDData::userLoginTime, 0, kMax},
      {"watchADTimes", &UDData::watchADTimes, 0, kMax},
      {"supplyDataNum", &UDData::supplyDataNum, 0, kMax},
      {"offlineGainAwardRate", &UDData::offlineGainAwardRate, 0, 3},
      {"maxScore", &UDData::maxScore, 0, kMax},
      {"killBossNum", &UDData::killBossNum, 0, kMax},
      {"passesGamelevels", &UDData::passesGamelevels, 0, kMax},
      {"hostagesRescued", &UDData::hostagesRescued, 0, kMax},
      {"characterDeaths", &UDData::characterDeaths, 0, kMax},
  };
  for (const Rule& rule : rules) clampInt(rule.field, d.*rule.member, rule.low, rule.high, notes);
  // Handled apart from the table because it is 64-bit and the rules point to int members.
  if (d.getGoldTotal < 0) {
    notes.push_back("getGoldTotal: " + std::to_string(d.getGoldTotal) +
                    " is out of range; set to 0");
    d.getGoldTotal = 0;
  }
  // NaN compares false with everything, so `< 0` alone would let it through.
  if (!std::isfinite(d.onlineTime) || d.onlineTime < 0) {
    notes.push_back("onlineTime: " + std::to_string(d.onlineTime) + " is out of range; set to 0");
    d.onlineTime = 0;
  }
  // Only role levels, role ids and skill cards have known bounds; entries with other keys pass
  // unchanged. A "RoleLevel_" value of 500 becomes 120.
  for (UDKeyValue& entry : d.valueList) {
    const std::string field = "valueList." + entry.key;
    if (startsWith(entry.key, "RoleLevel_"))
      clampInt(field.c_str(), entry.value, 0, MaxRoleLevel, notes);
    else if (startsWith(entry.key, "RoleId_") || startsWith(entry.key, "SkillCard_"))
      clampInt(field.c_str(), entry.value, 0, kMax, notes);
  }
}

}  // namespace ProfileRepair
