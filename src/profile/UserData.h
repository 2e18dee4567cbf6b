#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ProcessState.h"
#include "frame/Event.h"
#include "profile/UDData.h"

// The player's profile: created and loaded on first access, kept in memory for the run and
// written back as one encrypted record at the save points (pause, focus loss, quit).
class UserData {
 public:
  static constexpr const char* StorageKey = "UserData";
  // The key text of the profile cipher: the setting "profile.key" (KETTLERUN_PROFILE_KEY).
  // The default must never change, or stored profiles become unreadable.
  static constexpr const char* DefaultSecretKey = "73920461580317264951038276140597";
  static std::string SecretKey();

  // The stored profile as the game would read it, without changing anything stored.
  struct StoredProfile {
    enum class Status { Missing, Loaded, Unreadable, KeyRefused } status = Status::Missing;
    UDData record;                     // Loaded: with every repair applied
    std::vector<std::string> repairs;  // Loaded: one line per field that was changed
    std::string stored;                // the stored text
    std::string error;                 // Unreadable, KeyRefused: why
  };
  static StoredProfile readStored();
  // Empty when the key text is usable; otherwise the reason, for a clear start-up error.
  static std::string secretKeyProblem();

  static UserData* Manage();
  // Forgets the profile in memory (tests, and the developer erase).
  static void resetForTests();
  // Every file that uses this class registers the reset with engine::ProcessState.
  static inline const bool kProcessReset = engine::ProcessState::add(&resetForTests);
  // The developer action: erases every stored preference and stops profile saving for the run.
  static void eraseAllStoredData();
  static bool savingStopped();

  void init();
  // false when nothing was written (saving stopped, the key refused, or the store failed).
  bool save();
  // False when this run's progress cannot be stored (the key setting was refused).
  bool canSave() const { return !keyRefused; }
  void refresh();

  UDData& udData() { return _udData; }
  const UDData& udData() const { return _udData; }

  // --- properties ---------------------------------------------------------------------------
  int level() const { return _udData.level; }
  void level(int value);
  int exp() const { return _udData.experience; }
  void exp(int value);
  int gold() const { return _udData.gold; }
  void gold(int value);
  int64_t getGoldTotal() const { return _udData.getGoldTotal; }
  int gem() const { return _udData.gem; }
  void gem(int value);
  // Gold or gems plus a change (negative to spend), held within 0 and the most an int holds.
  // Every payout and price goes through these rather than through gold(gold() + n).
  void addGold(int64_t amount);
  void addGem(int64_t amount);
  int userLoginTime() const { return _udData.userLoginTime; }
  void userLoginTime(int value) { _udData.userLoginTime = value; }
  float onlineTime() const { return _udData.onlineTime; }
  void onlineTime(float value);
  int offlineTime() const { return _udData.offLineTime; }
  void offlineTime(int value) { _udData.offLineTime = value; }
  int doubleGoldBuffEndTime() const { return _udData.doubleGoldBuffEndTime; }
  void doubleGoldBuffEndTime(int value) { _udData.doubleGoldBuffEndTime = value; }
  int offLineLength() const { return _offLineLength; }
  void offLineLength(int value) { _offLineLength = value; }
  int offlineGainLength() const { return _udData.offlineGainTime; }
  void offlineGainLength(int value) { _udData.offlineGainTime = value; }
  int offlineGainSurplus() const { return _udData.offlineGainSurplus; }
  void offlineGainSurplus(int value);
  int offlineGainAwardRate() const { return _udData.offlineGainAwardRate; }
  void offlineGainAwardRate(int value);
  const std::string& OnAppFirstStartTime() const { return _udData._onAppFirstStartTime; }
  void OnAppFirstStartTime(const std::string& value) { _udData._onAppFirstStartTime = value; }
  int signInDays() const { return _udData.signInDays; }
  void signInDays(int value) { _udData.signInDays = value; }
  const std::string& IsRemoveAD() const { return _udData.isRemoveAD; }
  void IsRemoveAD(const std::string& value) { _udData.isRemoveAD = value; }
  const std::string& FirstPlayInfiniteMode() const { return _udData._firstPlayInfiniteMode; }
  void FirstPlayInfiniteMode(const std::string& value) { _udData._firstPlayInfiniteMode = value; }
  int maxScore() const { return _udData.maxScore; }
  void maxScore(int value);
  int mapId();
  void mapId(int value) { _udData.mapId = value; }
  int hostagesRescued() const { return _udData.hostagesRescued; }
  void hostagesRescued(int value) { _udData.hostagesRescued = value; }
  int passesGamelevels() const { return _udData.passesGamelevels; }
  void passesGamelevels(int value) { _udData.passesGamelevels = value; }
  int characterDeaths() const { return _udData.characterDeaths; }
  void characterDeaths(int value) { _udData.characterDeaths = value; }
  int killBossNum() const { return _udData.killBossNum; }
  void killBossNum(int value) { _udData.killBossNum = value; }
  int maxLevel() const { return _udData.maxLevel; }
  void maxLevel(int value) { _udData.maxLevel = value; }
  int incomeTime() const { return _udData.incomeTime; }
  void incomeTime(int value) { _udData.incomeTime = value; }
  int watchADNums() const { return _udData.watchADTimes; }
  void watchADNums(int value) { _udData.watchADTimes = value; }
  int isSignDay() const { return _udData.isSignInDay; }
  void isSignDay(int value) { _udData.isSignInDay = value; }
  const std::string& dailyLandingTime() const { return _udData.dailyLoginTime; }
  void dailyLandingTime(const std::string& value) { _udData.dailyLoginTime = value; }
  int supplyDataNum() const { return _udData.supplyDataNum; }
  void supplyDataNum(int value) { _udData.supplyDataNum = value; }
  int diamondAdState() const { return _udData.diamondAdState; }
  void diamondAdState(int value) { _udData.diamondAdState = value; }
  int dailyIncomeGold() const { return _udData.dailyIncomeGold; }
  void dailyIncomeGold(int value);

  // --- keyed values -------------------------------------------------------------------------
  UDKeyValue& getData(const std::string& key);
  int getValue(const std::string& key) { return getData(key).value; }
  int64_t getLongValue(const std::string& key) { return getData(key).longValue; }
  void changeDate(const std::string& key, int value, int64_t longvalue, bool add);
  void chanageValue(const std::string& key, int value, bool add) { changeDate(key, value, 0, add); }
  void chanageLongValue(const std::string& key, int64_t longvalue, bool add) {
    changeDate(key, 0, longvalue, add);
  }
  UDKeyValue& newUDKeyValue(const std::string& key, int value, int64_t longvalue);

  int getRoleIdByType(int type);
  int getRoleLevelByType(int type);
  int getRoleCombatByType(int type);
  int getSkillCardById(int id);
  int getMaxScoreByMapId(int id);
  int getSurplusTimeByMapId(int id);
  int getCommodityStateById(int id);
  int getNewbieGuideTaskState(int id);
  bool getMapChall(int id);
  void saveRoleIdByType(int type, int id, bool updataCombat);
  void saveRoleLevelByType(int type, int level, bool add);
  void saveRoleCombatByType(int type, int rid, int level);
  void unlockRoleByType(int type, int id);
  void saveSkillCardById(int id, int num);
  void saveMapChall(int id, int num);
  void saveMaxScoreByMapId(int id, int score);
  void saveSurplusTimeByMapId(int id);
  void saveCommodityStateById(int id, int state);
  void saveNewbieGuideTaskState(int id, int state);

  // --- change notifications -----------------------------------------------------------------
  Event<const std::string&> OnEmpiricalProgresChange;
  Event<int> OnLeveChange;
  Event<int> OnGoldChange;
  Event<int> OnGemChange;
  Event<int> OnSkillCardChange;
  Event<float> OnlineTimeChange;
  Event<int> OnMaxScoreChange;
  Event<int> OnDailyIncomeChange;

 private:
  void createNewProfile();
  void keepBackup(const std::string& storedText);
  bool restoreNewestBackup();
  void buildIndex();
  UDKeyValue* find(const std::string& key);
  int levelRequirement(bool& found);

  UDData _udData;
  bool loaded = false;
  bool keyRefused = false;
  bool indexed = false;                              // the index exists from the end of the load on
  std::unordered_map<std::string, size_t> valueDic;  // key → position in valueList
  int _offLineLength = 0;
};
