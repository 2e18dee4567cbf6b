/*
 * Runs the state of one fighting unit from pool reuse to death. Awake caches the components, and
 * init then loads a record and clears what an earlier use left behind. An attack starts in
 * tryDoAttack, which sets a busy flag and an animator trigger; the clip's end report comes back
 * through finishActionCallBack and clears the flag. Life changes go through one setter that clamps
 * the value and drives the bar. doDeath switches off the unit's moving and hitting parts before it
 * plays the death action, whose end report deactivates the unit.
 */
#include "actors/Actor.h"

#include <algorithm>

#include "actors/ActionEvent.h"
#include "actors/ActorAction.h"
#include "actors/ActorSkill.h"
#include "actors/CodeFragment.h"
#include "actors/EffectsManager.h"
#include "actors/FillImage.h"
#include "actors/TargetQuery.h"
#include "actors/Weapon.h"
#include "battle/BattleData.h"
#include "battle/SquadHarm.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "frame/GameConfig.h"
#include "frame/Utils.h"

void Actor::Awake() {
  navMeshAgent = GetComponent<engine::NavMeshAgent>();
  _rigidbody = GetComponent<engine::Rigidbody>();
  // A capsule wins when the unit has both shapes. With neither, the pointer ends up null, so later
  // uses check it.
  if (auto* capsule = GetComponent<engine::CapsuleCollider>())
    _collider = capsule;
  else
    _collider = GetComponent<engine::BoxCollider>();
  // The relay sits on the unit's own model and lives exactly as long as the unit.
  if (_actionEvent)
    _actionEvent->finishActionCallBack = [this](int aid) { finishActionCallBack(aid); };
}

// Deactivating also withdraws the unit as a target. Activating does not make it selectable again;
// that flag has to be set separately.
void Actor::SetActive(bool value) {
  if (!value) isCanSelected = false;
  PoolItem::SetActive(value);
}

void Actor::stop() {
  isCanSelected = false;
  if (navMeshAgent) navMeshAgent->setEnabled(false);
}

// Prepares the unit for a new life, and must cope with a null record: life then becomes 0, the
// scale falls back to originalSize and there is no skill. The agent is left disabled.
void Actor::init(DActor* data, float originalSize) {
  actorData = data;
  // Going through the setters with 1.0 also hides the boost effects of the previous use.
  coefficientSpeed(1.0f);
  coefficientAttack(1.0f);
  isFromHarm(false);
  _isActtacking = false;
  if (_collider) _collider->setEnabled(true);
  if (meshRenderer) {
    _isStone = false;
    // A flag left set from an earlier use would make flashing() return at once.
    _flashing = false;
    setMaterialsFloat(AddColor, 0.0f);
    setMaterialsFloat(Mixture, 0.0f);
  }
  const float s = (data ? data->size : 1.0f) * originalSize;
  transform()->setLocalScale(engine::Vector3(s));
  if (healEffect) healEffect->SetActive(false);
  _attackTarget.reset();
  // Must come after actorData is assigned, because the setter clamps to the record's maximum. Full
  // life also hides the bar.
  life(data ? data->life : 0);
  if (_animator) {
    // A trigger still pending from the last use would make the unit open with an attack nobody
    // ordered.
    _animator->ResetTrigger(ActorAction::AttackTag);
    const int m = data ? data->model : 0;
    if (m == 3001 || m == 3002 || m == 3003 || m == 3005 || m == 3007)
      _animator->ResetTrigger(ActorAction::SkillTag);
  }
  if (navMeshAgent) {
    if (data) navMeshAgent->setSpeed(data->speed);
    navMeshAgent->setEnabled(false);
  }
  // The old skill goes first, so a record without a usable skill cannot leave the previous one in
  // place.
  actorSkill.reset();
  if (data && data->skill > 0) {
    auto skill = std::make_shared<ActorSkill>(this);
    // An unusable skill record is logged; the unit fights without a skill.
    if (skill->init(data->attack, data->skill)) actorSkill = std::move(skill);
  }
}

int64_t Actor::maxLife() const {
  return actorData ? actorData->life : 0;
}

// Clamps to 0..maxLife(): with a maximum of 100, 130 becomes 100 and -5 becomes 0. The bar shows
// only for a wounded, living unit, so 40 of 100 shows it filled to 0.4.
void Actor::life(int64_t value) {
  if (value < 0) value = 0;
  _life = value;
  if (maxLife() < value) _life = maxLife();
  if (!lifeImage) return;
  // The image is only the filling part; its parent, when there is one, is the whole bar to show or
  // hide.
  engine::GameObject* bar = lifeImage->transform()->parent()
                                ? lifeImage->transform()->parent()->gameObject()
                                : lifeImage->gameObject();
  if (isShowLifeUI && _life > 0 && _life < maxLife()) {
    bar->SetActive(true);
    lifeImage->setFillAmount(
        static_cast<float>(static_cast<double>(_life) / static_cast<double>(maxLife())));
    // Restarts the two seconds on each change. Without it, changes at 0 s and 1.5 s would hide the
    // bar at 2 s instead of 3.5 s.
    lifeTimerHandle.Cancel();
    // Owner-bound: the timer ends with the unit's life, and the bar is part of the unit.
    lifeTimerHandle = engine::Timer::Register(
        2.0f, [bar] { bar->SetActive(false); }, false, this);
  } else {
    bar->SetActive(false);
  }
}

// Keeps the current target while it stays selectable, even if another comes nearer, and searches
// again only when it is gone. The result can still be null.
Actor* Actor::attackTarget() {
  Actor* t = _attackTarget.get();
  if (!t || !t->isCanSelected) refreshAttackTarget();
  return _attackTarget.get();
}

void Actor::refreshAttackTarget() {
  _attackTarget = CodeFragment::getNearestTargetByTag(attackTag, transform()->localPosition(),
                                                      actorData ? actorData->searchRange : 0.0f);
}

namespace {
// The animator's parameters, interned once.
const engine::Name& attackParameter() {
  // Being local to the function, the name is built on the first call rather than during static
  // initialisation.
  static const engine::Name name(ActorAction::AttackTag);
  return name;
}
const engine::Name& actionParameter() {
  static const engine::Name name(ActorAction::ActionTag);
  return name;
}
const engine::Name& skillParameter() {
  static const engine::Name name(ActorAction::SkillTag);
  return name;
}
}  // namespace

// Returns true only on the call that starts an attack. The weapon is not touched here;
// weaponAttack is a separate call.
bool Actor::tryDoAttack() {
  Actor* target = attackTarget();
  if (!target || !target->isCanSelected || !actorData || _life <= 0) return false;
  // Turns before the busy and interval checks, so the unit keeps following its target between
  // attacks.
  facesTarget(TargetQuery::worldPosition(target->transform()));
  if (_isActtacking) return false;
  const float now = engine::Time::time();
  // The interval counts from the start of the last attack and must be exceeded: with 1.5 and a
  // start at 10.0, a call at exactly 11.5 is still refused.
  if (!(actorData->interval < now - _lastAttackTime)) return false;
  // Stays set until the clip reports ActorAction::Attack or init runs, so an attack clip has to
  // send its end event or the unit will not strike again.
  _isActtacking = true;
  _lastAttackTime = now;
  if (_animator) _animator->SetTrigger(attackParameter());
  return true;
}

// A petrified unit refuses the action and keeps its current id.
bool Actor::play(short aid) {
  if (isStone()) return false;
  _currentAID = aid;
  if (_animator) _animator->SetInteger(actionParameter(), aid);
  return true;
}

void Actor::skillAction() {
  if (_animator) _animator->SetTrigger(skillParameter());
}

// Other ids are ignored. The death report is what takes the body off the field, so the corpse
// stays active while its clip plays.
void Actor::finishActionCallBack(int aid) {
  if (aid == ActorAction::Attack) {
    _isActtacking = false;
  } else if (aid == ActorAction::Die) {
    SetActive(false);
    _isActtacking = false;
  }
}

// The weapon keeps its own copy of the tag, so both are set together; otherwise the unit would
// seek one group and strike another.
void Actor::setWeaponTag(const std::string& tag) {
  attackTag = tag;
  if (mainWeapon) mainWeapon->attackTag = tag;
}

void Actor::closeWeapon() {
  if (mainWeapon) mainWeapon->close();
}

void Actor::weaponAttack(int64_t ak) {
  if (mainWeapon && actorData)
    mainWeapon->startAttack(ak, actorData->attackNum, actorData->attackTime, actorData->attackCoe);
}

// doDeath disables the collider, so this check also stops a dead unit from being healed back to
// life. Excess healing is cut off by life().
void Actor::healDamage(int64_t value) {
  if (!GameConfig::IsBattle() || !_collider || !_collider->enabled()) return;
  life(_life + value);
  if (healEffect) showFor(healEffect, 2.0f, healTimerHandle);
}

// Does nothing at this level; losing life is left to overrides.
void Actor::takeDamage(int64_t) {}

void Actor::doDeath() {
  isCanSelected = false;
  // Has to precede play(), which refuses while the unit is stone. It may also re-enable the agent
  // if life remains, so the agent is switched off after it.
  isStone(false);
  if (navMeshAgent) navMeshAgent->setEnabled(false);
  if (_rigidbody) _rigidbody->setIsKinematic(true);
  if (_collider) _collider->setEnabled(false);
  closeWeapon();
  play(ActorAction::Die);
  if (!actorData) return;
  // The product is computed in double and truncated: a coefficient of 0.5 with an attack of 25
  // gives 12.
  const int32_t param = static_cast<int32_t>(static_cast<double>(actorData->deathCoe) *
                                             static_cast<double>(actorData->attack));
  EffectsManager* effects = EffectsManager::Manage();
  // Lives until the function returns, so it spans the effect calls in the switch.
  const HarmScope by(HarmSource::of(this, HarmKind::Effect));
  switch (actorData->deathEffect) {
    case DeathEffectType::Blast:
      if (effects)
        effects->playEffects(EffectsType::DeathBlast, transform()->position(), 3.0f, param,
                             attackTag);
      break;
    case DeathEffectType::Poison:
      if (effects)
        effects->playEffects(EffectsType::DeathPoison, transform()->position(), 4.0f, param,
                             attackTag);
      break;
    case DeathEffectType::TrigerMonster:
      // Only an enemy record carries a section, so for other records this case does nothing.
      if (auto* enemy = dynamic_cast<DEmeny*>(actorData))
        if (BattleData* battle = BattleData::Manage())
          battle->analyzingMonsterInterval(enemy->vSection(), 0.0f, true);
      break;
    default:
      break;
  }
}

// One flash at a time: a hit during the 0.1 seconds neither restarts nor prolongs it.
void Actor::flashing() {
  if (_flashing) return;
  StartCoroutine(flashRoutine());
}

engine::Routine Actor::flashRoutine() {
  _flashing = true;
  setMaterialsFloat(AddColor, 1.0f);
  co_await engine::WaitForSeconds(0.1f);
  setMaterialsFloat(AddColor, 0.0f);
  _flashing = false;
}

void Actor::facesTarget(const engine::Vector3& target) {
  engine::Vector3 d = target - TargetQuery::worldPosition(transform());
  // Dropping the height difference keeps the turn purely about the vertical axis, so the unit
  // stays upright when its target is higher or lower.
  d.y = 0.0f;
  transform()->setEulerAngles(engine::Vector3(0.0f, Utils::GetVectorYaw(d), 0.0f));
  // Turning the unit turns any canvas attached to it, so the canvas is realigned afterwards.
  uiFaceCamera();
}

// Copies the camera's rotation instead of aiming at its position, which keeps the canvas parallel
// to the screen wherever the unit stands.
void Actor::uiFaceCamera() {
  if (!uiCanvas || !uiCanvas->activeInHierarchy()) return;
  if (engine::Camera* cam = engine::Camera::main())
    uiCanvas->transform()->setRotation(cam->transform()->rotation());
}

void Actor::isFromHarm(bool v) {
  _isFromHarm = v;
  if (fromHarmEffects) fromHarmEffects->SetActive(v);
}

void Actor::coefficientAttack(float v) {
  _coefficientAttack = v;
  if (upAttackEffects) {
    // 1.0 is the neutral value that hides the effect; a value below it leaves the effect as it
    // was.
    if (v > 1.0f)
      upAttackEffects->SetActive(true);
    else if (v == 1.0f)
      upAttackEffects->SetActive(false);
  }
}

void Actor::coefficientSpeed(float v) {
  _coefficientSpeed = v;
  if (upSpeedEffects) {
    if (v > 1.0f)
      upSpeedEffects->SetActive(true);
    else if (v == 1.0f)
      upSpeedEffects->SetActive(false);
  }
}

void Actor::isStone(bool v) {
  _isStone = v;
  // Leaving stone gives the agent back only to a unit with life left.
  if (navMeshAgent) navMeshAgent->setEnabled(!v && _life > 0);
  setMaterialsFloat(Mixture, v ? 1.0f : 0.0f);
  // Speed 0 freezes the model in its current pose, and 1 lets the clip go on from there.
  if (_animator) _animator->setSpeed(v ? 0.0f : 1.0f);
}

void Actor::setMaterialsFloat(const char* name, float value) {
  if (!meshRenderer) return;
  for (const auto& m : meshRenderer->materials())
    if (m) m->SetFloat(name, value);
}

// Each effect needs its own handle, since showing it again cancels the pending hide: heals at 0 s
// and 1 s hide the effect at 3 s.
void Actor::showFor(engine::GameObject* go, float seconds, engine::TimerHandle& handle) {
  go->SetActive(true);
  handle.Cancel();
  handle = engine::Timer::Register(
      seconds, [go] { go->SetActive(false); }, false, this);
}

// Pairs each name with its member. These pointers default to null, which is why the methods check
// them before use.
void Actor::bindFields(engine::FieldBinder& b) {
  b.field("meshRenderer", &Actor::meshRenderer);
  b.field("_animator", &Actor::_animator);
  b.field("_actionEvent", &Actor::_actionEvent);
  b.field("uiCanvas", &Actor::uiCanvas);
  b.field("lifeImage", &Actor::lifeImage);
  b.field("mainWeapon", &Actor::mainWeapon);
  b.field("healEffect", &Actor::healEffect);
  b.field("fromHarmEffects", &Actor::fromHarmEffects);
  b.field("upSpeedEffects", &Actor::upSpeedEffects);
  b.field("upAttackEffects", &Actor::upAttackEffects);
}

// Deliberate: whatever pushed it (a blow, the vehicle, a trap, its neighbours, its own steps),
// a unit stands on the navigation mesh. Off it, enemies walking the mesh could never reach it
// nor it them, and a battle waiting for those kills would never end.
void Actor::keepOnNavMesh() {
  if (!gameObject()->activeInHierarchy()) return;
  if (navMeshAgent && navMeshAgent->isOnNavMesh()) return;  // the crowd keeps it there
  if (_rigidbody && _rigidbody->isKnockedBack()) return;    // physics has it until it lands
  auto* nav = engine::Engine::current().findSystem<engine::NavSystem>();
  if (!nav || !nav->hasNavMesh()) return;
  const engine::Vector3 at = transform()->position();
  const engine::Vector3 kept = nav->keepOnMesh(at);
  // Writes only when the point moved, so a unit already on the mesh gets no transform change.
  if (kept != at) transform()->setPosition(kept);
}
