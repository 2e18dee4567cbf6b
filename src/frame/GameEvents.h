#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ProcessState.h"
#include "frame/Event.h"

class Role;
class Enemy;

// The game's event bus: how the battle, the actors and the windows tell each other what
// happened. Raisers call Invoke, which does nothing while nobody listens.
class GameEvents {
 public:
  static inline Event<> OnLoaded;
  static inline Event<bool> OnRunState;
  static inline Event<bool> OnSlowRun;
  static inline Event<int> OnRoleLevelChange;
  static inline Event<int> OnRoleAwake;
  static inline Event<engine::Vector3> CenterPointPosition;
  static inline Event<bool> OnBattleState;
  static inline Event<Role*> OnSurvivorRescued;
  static inline Event<const std::vector<engine::Vector3>&> OnSurvivorDis;
  static inline Event<> OnHostageRescued;
  static inline Event<engine::Vector3> OnHostageDis;
  static inline Event<engine::Vector3> OnCarrierDis;
  static inline Event<bool> OnBattleBossState;
  static inline Event<float> OnBossLifeChange;
  static inline Event<Role*> OnRoleDie;
  static inline Event<> OnFuHuo;
  static inline Event<Enemy*> OnEnemyDie;
  static inline Event<bool> OnGameOver;
  static inline Event<> RefreshDays;
  static inline Event<const std::string&> OnEnemyTimeTips;
  static inline Event<engine::Vector3, std::function<void()>> OnCameraMoveAnimation;
  static inline Event<> OnCallBackCamera;
  static inline Event<engine::Vector3> OnTrigeTrap;

  // Drops every subscriber of every event (tests start each case from a quiet bus).
  static void clearAllForTests();
  // Every file that uses this class registers the reset with engine::ProcessState.
  static inline const bool kProcessReset = engine::ProcessState::add(&clearAllForTests);
};
