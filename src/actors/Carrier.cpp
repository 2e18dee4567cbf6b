/*
 * Drives the squad's vehicle through its states, with TypeCarrier(int) as the switch that sets
 * what each one allows. Waiting opens the boarding trigger, a squad member's touch closes it and
 * calls the squad in, and driving enables attacks, damage and steady wear. durValue is the
 * durability that both takeDamage and durabilityDecay lower, copied to life each time. Whichever
 * brings it to zero first calls explode(), which moves to carrierOut and lets the squad out.
 */
#include "actors/Carrier.h"

#include "actors/ActorAction.h"
#include "actors/ActorSkill.h"
#include "actors/ColliderListener.h"
#include "actors/Weapon.h"
#include "battle/RoleManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "frame/GameConfig.h"
#include "frame/Utils.h"
#include "services/SoundManager.h"

void Carrier::Awake() {
  Actor::Awake();
  setWeaponTag(GameConfig::EnemyTag);
  // setWeaponTag is the inherited setter; the second weapon belongs to this class and gets its tag
  // separately.
  if (secondaryWeapon) secondaryWeapon->attackTag = GameConfig::EnemyTag;
  if (engine::Transform* t = transform()->Find("Eff/baozha che")) {
    dieEffObject = t->gameObject();
    dieEff = t->GetComponent<engine::ParticleSystem>();
  }
  if (_trigger) {
    ColliderListener* relay = _trigger->GetComponent<ColliderListener>();
    if (!relay) relay = _trigger->gameObject()->AddComponent<ColliderListener>();
    relay->onTriggerEnter = [this](engine::Collider* other) { onBoardingTouch(other); };
  }
}

// carrierId has to be set before this call, because the durability comes from the record under
// that id, not from cData. A missing record gives a durability of 0.
void Carrier::init(CarrierData* cData, int level) {
  carrierData = cData;
  carrierLevel = level;
  DataManage* data = DataManage::Manage();
  const CarrierData* byId = data ? data->getData<CarrierData>(carrierId) : nullptr;
  const CarrierLevelData* lv = data ? data->getData<CarrierLevelData>(carrierLevel) : nullptr;
  const double dur = byId && lv ? static_cast<double>(byId->durCoe) * lv->durable : 0.0;
  // Coefficient times level value, cut to a whole number: durCoe 1.5 and durable 1000 give 1500.
  durValue = std::max<int64_t>(0, static_cast<int64_t>(dur));
  if (cData) cData->life = durValue;
  // The loss per second, fraction dropped: 1500 with durRed 100 gives 15. A durRed of 0 means no
  // wear instead of a division by zero.
  durSecValue = byId && byId->durRed != 0 ? durValue / byId->durRed : 0;
  Actor::init(cData, defaultSize);
  life(durValue);
  closeWeapon();
  // Ends a decay or explosion left from an earlier use; a pending explosion would otherwise hide
  // the vehicle again within a second.
  StopAllCoroutines();
  transform()->setEulerAngles(engine::Vector3(0.0f));
  canGotoCarrier(false);
  if (dieEff) dieEff->Stop();
  if (dieEffObject) dieEffObject->SetActive(false);
  // The field starts as true, so takeDamage and the decay cannot set off an explosion until init
  // has cleared it.
  isTrueDeath = false;
  play(ActorAction::Stand);
  if (eff) eff->SetActive(false);
}

bool Carrier::canGotoCarrier() const {
  return _trigger && _trigger->enabled();
}

void Carrier::canGotoCarrier(bool value) {
  if (_trigger) _trigger->setEnabled(value);
}

// isCanSelected is true only while driving, and run and takeDamage both test it along with the
// state.
void Carrier::TypeCarrier(int value) {
  _TypeCarrier = value;
  switch (value) {
    case CarrierType::carrierPlace:
    case CarrierType::carrierInTo:
      isCanSelected = false;
      break;
    case CarrierType::carrierOut:
      isCanSelected = false;
      play(ActorAction::Stand);
      if (eff) eff->SetActive(false);
      if (RoleManage* roles = RoleManage::Manage()) roles->setRoleOutCarrierType();
      break;
    case CarrierType::carrierMove:
      isCanSelected = true;
      // Each call with carrierMove starts a decay loop of its own, so enter this state once per
      // ride.
      StartCoroutine(durabilityDecay());
      break;
    case CarrierType::carrierWait:
      isCanSelected = false;
      canGotoCarrier(true);
      break;
    default:
      break;
  }
}

void Carrier::onBoardingTouch(engine::Collider* other) {
  if (!other || other->tag() != repairTag || _TypeCarrier != CarrierType::carrierWait) return;
  // Closed before the squad is called, so later touches by other members do not repeat the
  // boarding.
  canGotoCarrier(false);
  if (RoleManage* roles = RoleManage::Manage()) roles->allRolesGotoCarrier();
}

void Carrier::rotatRole(const engine::Vector3& vec) {
  transform()->setEulerAngles(engine::Vector3(0.0f, Utils::GetVectorYaw(vec), 0.0f));
  uiFaceCamera();
}

void Carrier::movingInDirection(const engine::Vector3& vec) {
  // A zero direction means standing still; the facing is kept, as a yaw cannot be taken from it.
  if (vec == engine::Vector3(0.0f)) {
    play(ActorAction::Stand);
    if (eff) eff->SetActive(false);
    return;
  }
  // The agent is switched off so that it does not compete with the position written directly
  // below.
  if (navMeshAgent) navMeshAgent->setEnabled(false);
  play(ActorAction::Run);
  if (eff) eff->SetActive(true);
  const float speed = carrierData ? carrierData->speed : 0.0f;
  // A unit vector at speed 6 over a 0.02 s frame moves 0.12 units. Height is pinned to 0, and
  // without carrierData the vehicle turns but stays in place.
  engine::Vector3 p = transform()->localPosition() + vec * speed * engine::Time::deltaTime();
  p.y = 0.0f;
  transform()->setLocalPosition(p);
  rotatRole(vec);
}

void Carrier::run() {
  if (!_collider || !_collider->enabled() || isStone() || !isCanSelected ||
      _TypeCarrier != CarrierType::carrierMove)
    return;
  if (actorSkill) actorSkill->tryDoSkill();
  tryDoAttack();
}

bool Carrier::tryDoAttack() {
  DataManage* data = DataManage::Manage();
  const CarrierData* byId = data ? data->getData<CarrierData>(carrierId) : nullptr;
  const CarrierLevelData* lv = data ? data->getData<CarrierLevelData>(carrierLevel) : nullptr;
  if (byId && lv) {
    // Refreshed on every call, even when no shot follows: artCoe 1.5 and artHurt 50 give 75 for
    // the main weapon, and colValue is built the same way for the second.
    artValue = static_cast<int64_t>(static_cast<double>(byId->artCoe) * lv->artHurt);
    colValue = static_cast<int64_t>(static_cast<double>(byId->colCoe) * lv->colHurt);
  }
  refreshAttackTarget();
  if (!_attackTarget || !carrierData) return false;
  const float now = engine::Time::time();
  // Strictly more than interval must have passed. The time is stored only when a target exists, so
  // waiting without one does not delay the next attack.
  if (!(carrierData->interval < now - _lastAttackTime)) return false;
  _lastAttackTime = now;
  if (_animator) _animator->SetTrigger(std::string_view(ActorAction::AttackTag));
  if (mainWeapon)
    mainWeapon->startAttack(artValue, carrierData->attackNum, carrierData->attackTime,
                            carrierData->interval);
  if (secondaryWeapon) secondaryWeapon->startAttack(colValue, 1, 0.5f, 0.0f);
  return true;
}

void Carrier::takeDamage(int64_t value) {
  if (!GameConfig::IsBattle() || !_collider || !_collider->enabled() || isFromHarm() ||
      !isCanSelected || _TypeCarrier != CarrierType::carrierMove)
    return;
  if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(3010);
  durValue -= value;
  life(durValue);
  if (life() <= 0 && !isTrueDeath) explode();
}

void Carrier::explode() {
  // Set first so that the decay loop, which wakes up later and finds durValue at zero, does not
  // explode the vehicle again.
  isTrueDeath = true;
  StartCoroutine(explosion());
  TypeCarrier(CarrierType::carrierOut);
}

// Wears the vehicle down once a second: 1500 at 15 per second lasts 100 seconds without hits.
// Damage taken meanwhile shortens this, since both lower the same durValue.
engine::Routine Carrier::durabilityDecay() {
  while (durValue > 0) {
    co_await engine::WaitForSeconds(1.0f);
    durValue -= durSecValue;
    life(durValue);
  }
  if (!isTrueDeath) explode();
}

engine::Routine Carrier::explosion() {
  if (dieEffObject) dieEffObject->SetActive(true);
  if (dieEff) dieEff->Play();
  // Leaves the blast visible for a second before the whole object is hidden.
  co_await engine::WaitForSeconds(1.0f);
  gameObject()->SetActive(false);
}

void Carrier::bindFields(engine::FieldBinder& b) {
  Actor::bindFields(b);
  b.field("_trigger", &Carrier::_trigger);
  b.field("secondaryWeapon", &Carrier::secondaryWeapon);
  b.field("eff", &Carrier::eff);
}
