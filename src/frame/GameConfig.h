#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/ProcessState.h"

// Global state of the running game, its tuning values and the format strings of the
// profile's keyed values. Flags are properties: `IsBattle()` reads, `IsBattle(v)` sets (and
// raises the flag's event on every set, also when the value does not change).
class GameConfig {
 public:
  // --- state flags ---------------------------------------------------------------------
  static bool IsBattle() { return _isBattle; }
  static void IsBattle(bool value);
  static bool IsPauseGame() { return _isPauseGame; }
  // Also sets the time scale: 0 when paused, else 0.2 in a battle (slow until the squad
  // moves), else 1.
  static void IsPauseGame(bool value);
  static bool IsBattleBoss() { return _isBattleBoss; }
  static void IsBattleBoss(bool value);
  static bool IsRunGame() { return _isRunGame; }
  static void IsRunGame(bool value);
  static bool IsInHall() { return _isInHall; }
  static void IsInHall(bool value) { _isInHall = value; }
  // True while the resurrection dialog is open.
  static bool IsFuHuo() { return _isFuHuo; }
  static void IsFuHuo(bool value) { _isFuHuo = value; }

  // --- tuning values (the remote configuration overrides the first three) ------------------
  static inline int IntervalNumberOfScreens = 1;
  static inline float AdCoolingTime = 300.0f;
  static inline int AdClearSwitch = 1;
  static inline int EachShutFuHuoTimes = 3;
  static inline int IncomeUppermost = 0;
  static inline int doubleGoldBuffTime = 10;
  static inline engine::Vector3 GrenadeParabola{0.0f, 0.3f, 0.0f};
  static inline engine::Vector3 DropEndPosition{0.0f, 0.0f, 0.0f};
  static inline engine::Vector3 GemDropEndPosition{0.0f, 0.0f, 0.0f};
  static inline int SkillConsume = 5;
  static inline bool isHaveTryRole = false;
  static inline bool isCanCameraFollow = true;
  // Seconds of battle after the last second of the timeline before an unfinished battle ends
  // lost (kiting forever, or a goal that nothing left can meet).
  static inline int BattleOvertime = 180;

  // --- constants ---------------------------------------------------------------------------
  static constexpr char RoleTag[] = "Role";
  static constexpr char EnemyTag[] = "Enemy";
  static constexpr char BildTag[] = "Build";
  static constexpr char FloorTag[] = "Floor";
  static constexpr char RoleIdKey[] = "RoleId_{0:d}";
  static constexpr char RoleLevelKey[] = "RoleLevel_{0:d}";
  static constexpr char RoleCombatPowerKey[] = "RoleCP_{0:d}";
  static constexpr char RoleFragmentKey[] = "RoleFrag_{0:d}";
  static constexpr char MapChallTagKey[] = "MapChall_{0:d}";
  static constexpr char MapMaxScoreKey[] = "MapMaxScore_{0:d}";
  static constexpr char MapSurplusTimeKey[] = "MapSurplusTime_{0:d}";
  static constexpr char skillCardNumKey[] = "SkillCard_{0:d}";
  static constexpr char NewbieGuideTask[] = "NewbieGuideTask_{0:d}";
  static constexpr char PermanentGoodsState[] = "PermanentGoodsState_{0:d}";
  static constexpr char DailyPreferencesState[] = "DailyPreferencesState_{0:d}";
  static constexpr int MaxLevelLimit = 120;
  static constexpr int MapIdStartIndex = 4000;
  static constexpr int IDInterpolation = 100;
  static constexpr int MaxControlRoleNum = 15;
  static constexpr int ChariotIdStart = 10001;
  static constexpr int InUIMainRefreshEnemyTime = 6;

  // The remote configuration address: the host setting followed by CloudConfigPath. The host
  // comes from setCloudConfigHost, else the environment variable KETTLERUN_CONFIG_HOST, else
  // DefaultCloudConfigHost; a missing trailing "/" is added.
  static std::string CloudConfigFilPath();
  static constexpr char CloudConfigPath[] = "Kettlerun/KRConfig.json";
  static constexpr char DefaultCloudConfigHost[] = "http://127.0.0.1:8080/";
  static constexpr char CloudConfigHostEnv[] = "KETTLERUN_CONFIG_HOST";
  // An empty host clears the override.
  static void setCloudConfigHost(const std::string& host);

  // Puts every flag and value back to its start value without raising events (tests only).
  static void resetForTests();
  // Every file that uses this class registers the reset with engine::ProcessState.
  static inline const bool kProcessReset = engine::ProcessState::add(&resetForTests);

 private:
  static inline bool _isBattle = false;
  static inline bool _isPauseGame = false;
  static inline bool _isBattleBoss = false;
  static inline bool _isRunGame = true;
  static inline bool _isInHall = true;
  static inline bool _isFuHuo = false;
  static inline std::string cloudConfigHost_;
};
