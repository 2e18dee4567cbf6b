/*
 * Defines the record that is saved as JSON, with fixed fields for the main progress and a list of
 * keyed values for the rest. UserData owns the live copy and looks entries up by their position in
 * the list. The defaults here are not those of a new profile, which
 * ProfileRepair::newProfileFields sets.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/json/Record.h"

// One keyed value of the profile.
struct UDKeyValue {
  std::string key;
  int value = 0;
  int64_t longValue = 0;

  UDKeyValue() = default;
  UDKeyValue(std::string k, int v, int64_t lv) : key(std::move(k)), value(v), longValue(lv) {}
  KR_JSON_FIELDS(UDKeyValue, key, value, longValue)
};

// The stored profile record. Member names and order are the stored format.
struct UDData {
  int id = 0;
  std::string name;
  int gold = 0;
  int gem = 0;
  int64_t getGoldTotal = 0;  // can pass 2^31 over a long career; older profiles hold an int
  int dailyIncomeGold = 0;
  int level = 1;
  int experience = 0;
  // 0 or less stands for the highest map; UserData::mapId replaces it with maxLevel on first read.
  int mapId = 0;
  float onlineTime = 0;
  int offLineTime = 0;
  int doubleGoldBuffEndTime = 0;
  int offlineGainTime = 0;
  int offlineGainSurplus = 0;
  int incomeTime = 0;
  std::string dailyLoginTime;
  std::string _onAppFirstStartTime;
  std::string isRemoveAD;
  int diamondAdState = 0;
  std::string _firstPlayInfiniteMode;
  int isSignInDay = 0;
  int signInDays = 0;
  int userLoginTime = 0;
  int watchADTimes = 0;
  int supplyDataNum = 0;
  // Kept within 0 to 3 by both the setter and the load check.
  int offlineGainAwardRate = 0;
  int maxScore = 0;
  int killBossNum = 0;
  int passesGamelevels = 0;
  int hostagesRescued = 0;
  int characterDeaths = 0;
  int maxLevel = 0;
  // If a key occurs twice, the first entry is the live one. Reordering or removing entries would
  // invalidate the positions held in UserData's index.
  std::vector<UDKeyValue> valueList;

  KR_JSON_FIELDS(UDData, id, name, gold, gem, getGoldTotal, dailyIncomeGold, level, experience,
                 mapId, onlineTime, offLineTime, doubleGoldBuffEndTime, offlineGainTime,
                 offlineGainSurplus, incomeTime, dailyLoginTime, _onAppFirstStartTime, isRemoveAD,
                 diamondAdState, _firstPlayInfiniteMode, isSignInDay, signInDays, userLoginTime,
                 watchADTimes, supplyDataNum, offlineGainAwardRate, maxScore, killBossNum,
                 passesGamelevels, hostagesRescued, characterDeaths, maxLevel, valueList)
};
