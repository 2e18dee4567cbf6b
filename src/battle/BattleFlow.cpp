#include "battle/BattleFlow.h"

#include "actors/Carrier.h"
#include "battle/BattleData.h"
#include "battle/EnemyManage.h"
#include "battle/HostageManage.h"
#include "battle/JoyStick.h"
#include "battle/MapManage.h"
#include "battle/PickUpManage.h"
#include "battle/RoleManage.h"
#include "battle/TrapManage.h"
#include "battle/UserSkillManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"

void BattleFlow::Awake() {
  overSub_ = GameEvents::OnGameOver.subscribe([this](bool s) { onGameOver(s); });
  slowSub_ = GameEvents::OnSlowRun.subscribe([this](bool s) { onSlowRun(s); });
  fuhuoSub_ = GameEvents::OnFuHuo.subscribe([this] { onFuHuo(); });
}

void BattleFlow::showHub() {
  GameConfig::IsBattle(false);
  GameConfig::IsRunGame(true);
  GameConfig::IsInHall(true);
  JoyStick::isActive(false);
  engine::Time::setTimeScale(1.0f);
  gameOver_ = false;
  won_ = false;
  if (BattleData* battle = BattleData::Manage()) battle->intTimeLine();
  if (RoleManage* roles = RoleManage::Manage()) roles->init();
  if (EnemyManage* enemies = EnemyManage::Manage()) enemies->init();
  if (TrapManage* traps = TrapManage::Manage()) traps->init();
  if (PickUpManage* boxes = PickUpManage::Manage()) boxes->init();
}

void BattleFlow::changeMap(int mapId) {
  if (!mapLoadStep) {
    engine::Log::Warning("BattleFlow: no map loader for map ", mapId);
    return;
  }
  // Subscribed after the start-up's own handler, so it sees whether that showed the hub.
  hubAfterLoad_ = true;
  loadedSub_ = GameEvents::OnLoaded.subscribe([this] {
    if (!hubAfterLoad_) return;
    hubAfterLoad_ = false;
    if (GameConfig::IsInHall()) return;
    if (hubStep)
      hubStep();
    else
      showHub();
  });
  mapLoadStep(mapId);
}

bool BattleFlow::startBattle() {
  // Deliberate: a battle with no squad could never be lost nor won (its enemies would pile up
  // for good); it does not start, and nothing is paid or lost.
  RoleManage* squad = RoleManage::Manage();
  if (!squad || squad->getControlRoleNum() == 0) {
    const MapManage* maps = MapManage::Manage();
    const DMap* map = maps ? maps->curMapDat() : nullptr;
    engine::Log::Error("the battle on map ", map ? map->id : 0,
                       " does not start: no hero of its squad could be made");
    return false;
  }
  GameConfig::IsBattle(true);
  GameConfig::IsInHall(false);
  GameConfig::EachShutFuHuoTimes = 3;
  gameOver_ = false;
  won_ = false;
  if (BattleData* battle = BattleData::Manage()) battle->clear();
  if (HostageManage* hostages = HostageManage::Manage()) hostages->init();
  // Each battle pays its gem-paid skill uses from the first price again.
  if (UserSkillManage* skills = UserSkillManage::Manage()) skills->reSetData();
  // The battle HUD opens: the map's vehicle can be boarded from now on.
  if (RoleManage* roles = RoleManage::Manage()) roles->setCarrierType(CarrierType::carrierWait);
  JoyStick::isActive(true);
  return true;
}

void BattleFlow::onGameOver(bool isSuccess) {
  // A second report of the same end (a goal found true again) changes nothing.
  if (!gameOver_) won_ = isSuccess;
  gameOver_ = true;
  GameConfig::IsRunGame(false);
  GameConfig::IsBattle(false);
  JoyStick::isActive(false);
  onSlowRun(false);
}

void BattleFlow::onSlowRun(bool isSlow) {
  engine::Time::setTimeScale(isSlow ? 0.2f : 1.0f);
}

void BattleFlow::onFuHuo() {
  if (onFuHuoOffer)
    onFuHuoOffer();
  else
    declineResurrection();
}

void BattleFlow::resurrect() {
  --GameConfig::EachShutFuHuoTimes;
  if (RoleManage* roles = RoleManage::Manage()) roles->createInitRole(false);
}

void BattleFlow::declineResurrection() {
  MapManage* maps = MapManage::Manage();
  const DMap* map = maps ? maps->curMapDat() : nullptr;
  GameEvents::OnGameOver.Invoke(map && map->type == MapType::Reward);
}
