/*
 * Holds the setters of the global game state and builds the cloud configuration address. The
 * battle, boss and run setters store the flag before raising their event, so a listener that reads
 * it back sees the new value.
 */
#include "frame/GameConfig.h"

#include <cstdlib>

#include "engine/core/Time.h"
#include "engine/platform/Settings.h"
#include "frame/GameEvents.h"

void GameConfig::IsBattle(bool value) {
  _isBattle = value;
  GameEvents::OnBattleState.Invoke(value);
}

void GameConfig::IsPauseGame(bool value) {
  _isPauseGame = value;
  if (value)
    engine::Time::setTimeScale(0.0f);
  else
    engine::Time::setTimeScale(_isBattle ? 0.2f : 1.0f);
}

void GameConfig::IsBattleBoss(bool value) {
  _isBattleBoss = value;
  GameEvents::OnBattleBossState.Invoke(value);
}

void GameConfig::IsRunGame(bool value) {
  _isRunGame = value;
  GameEvents::OnRunState.Invoke(value);
}

std::string GameConfig::CloudConfigFilPath() {
  std::string host = cloudConfigHost_;
  // The setting "config.host": KETTLERUN_CONFIG_HOST, or the settings file.
  if (host.empty()) host = engine::Settings::get("config.host", DefaultCloudConfigHost);
  if (host.empty()) host = DefaultCloudConfigHost;
  // Adds the slash only when it is absent, so a host given with or without one leads to the same
  // address.
  if (host.back() != '/') host += '/';
  return host + CloudConfigPath;
}

void GameConfig::setCloudConfigHost(const std::string& host) {
  cloudConfigHost_ = host;
}

// Writes the fields directly, so no event is raised and the engine's time scale stays as it was. A
// new field needs its starting value here too.
void GameConfig::resetForTests() {
  _isBattle = false;
  _isPauseGame = false;
  _isBattleBoss = false;
  _isRunGame = true;
  _isInHall = true;
  _isFuHuo = false;
  IntervalNumberOfScreens = 1;
  AdCoolingTime = 300.0f;
  AdClearSwitch = 1;
  EachShutFuHuoTimes = 3;
  IncomeUppermost = 0;
  doubleGoldBuffTime = 10;
  GrenadeParabola = {0.0f, 0.3f, 0.0f};
  DropEndPosition = {0.0f, 0.0f, 0.0f};
  GemDropEndPosition = {0.0f, 0.0f, 0.0f};
  SkillConsume = 5;
  isHaveTryRole = false;
  isCanCameraFollow = true;
  cloudConfigHost_.clear();
}
