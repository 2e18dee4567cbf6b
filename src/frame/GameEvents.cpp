/*
 * Resets the static event bus one event at a time; there is no list to loop over, so an event
 * added to the class also needs a clear() here or its subscribers outlive the reset.
 */
#include "frame/GameEvents.h"

void GameEvents::clearAllForTests() {
  OnLoaded.clear();
  OnRunState.clear();
  OnSlowRun.clear();
  OnRoleLevelChange.clear();
  OnRoleAwake.clear();
  CenterPointPosition.clear();
  OnBattleState.clear();
  OnSurvivorRescued.clear();
  OnSurvivorDis.clear();
  OnHostageRescued.clear();
  OnHostageDis.clear();
  OnCarrierDis.clear();
  OnBattleBossState.clear();
  OnBossLifeChange.clear();
  OnRoleDie.clear();
  OnFuHuo.clear();
  OnEnemyDie.clear();
  OnGameOver.clear();
  RefreshDays.clear();
  OnEnemyTimeTips.clear();
  OnCameraMoveAnimation.clear();
  OnCallBackCamera.clear();
  OnTrigeTrap.clear();
}
