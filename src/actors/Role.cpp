/*
 * Moves a squad hero, lets it fight and carries it through rescue, boarding and death. init has to
 * come first, since it fills roleData, from which speed and attack power are read. run is the
 * fighting step: skill, then target, then attack. Movement comes from movingInDirection or from
 * the navigation agent, and the first switches the second off. The collider's enabled state,
 * _isSurvivor and isCanSelected together decide whether the hero may fight or be hurt.
 */
#include "actors/Role.h"

#include <algorithm>

#include "actors/BattleSound.h"

#include "actors/ActorAction.h"
#include "actors/ActorSkill.h"
#include "battle/BattleData.h"
#include "battle/RoleManage.h"
#include "data/DataManage.h"
#include "data/Formula.h"
#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/Utils.h"
#include "profile/UserData.h"

void Role::Awake() {
  Actor::Awake();
  setWeaponTag(GameConfig::EnemyTag);
}

void Role::init(DCharacter* dc, int rlv) {
  if (!dc) return;
  int level = rlv;
  // A level of zero or less asks for the player's saved level for this role type.
  if (level <= 0)
    if (UserData* user = UserData::Manage()) level = user->getRoleLevelByType(dc->roleType);
  roleData = dc;
  if (DataManage* data = DataManage::Manage()) {
    if (DCLevel* lv = data->getData<DCLevel>(std::to_string(dc->roleType), level)) {
      // The level's values are written into dc itself before Actor::init receives it, so other
      // users of that record see them too.
      dc->life = Formula::getRoleLif(*dc, *lv);
      dc->attack = lv->attack;
    }
  }
  Actor::init(dc, 1.0f);
  closeWeapon();
  play(ActorAction::Stand);
}

void Role::SetActive(bool value) {
  if (_collider) _collider->setEnabled(value);
  // A waiting survivor keeps the body and selection state that isSurvivor(true) gave it.
  if (!_isSurvivor) {
    if (_rigidbody) _rigidbody->setIsKinematic(!value);
    isCanSelected = value;
  }
  if (navMeshAgent) navMeshAgent->setEnabled(false);
  Actor::SetActive(value);
}

void Role::movingInDirection(const engine::Vector3& vec) {
  if (!_collider || !_collider->enabled()) return;
  if (vec == engine::Vector3(0.0f)) {
    play(ActorAction::Stand);
    return;
  }
  if (navMeshAgent) navMeshAgent->setEnabled(false);
  play(ActorAction::Run);
  const float speed = roleData ? roleData->speed : 0.0f;
  // vec is not normalized, so its length scales the step: length 1, speed 4, coefficient 1 and a
  // 0.02 s frame give 0.08 units.
  engine::Vector3 p =
      transform()->localPosition() + vec * (speed * coefficientSpeed() * engine::Time::deltaTime());
  p.y = 0.0f;
  transform()->setLocalPosition(p);
  // With a target, the facing and the weapon are left alone, so the hero can move and shoot at the
  // same time.
  if (!attackTarget()) {
    rotatRole(vec);
    closeWeapon();
  }
}

void Role::autoMoveToCenterPoint() {
  if (!navMeshAgent) return;
  navMeshAgent->setEnabled(true);
  if (RoleManage* roles = RoleManage::Manage())
    navMeshAgent->SetDestination(roles->getRoleCenterPoint());
  play(ActorAction::Run);
}

void Role::run() {
  if (_isSurvivor || !_collider || !_collider->enabled() || isStone() || !isCanSelected) return;
  // A casting hero still attacks.
  if (actorSkill) actorSkill->tryDoSkill();
  refreshAttackTarget();
  tryDoAttack();
}

bool Role::tryDoAttack() {
  if (!Actor::tryDoAttack()) return false;
  if (roleData && roleData->roleType != 1002 && roleData->roleType != 1008)
    playBattleSound(roleData->roleType);
  // Multiplied as double and then truncated: coefficient 1.5 and attack 101 give 151.
  weaponAttack(static_cast<int64_t>(static_cast<double>(coefficientAttack()) *
                                    static_cast<double>(roleData ? roleData->attack : 0)));
  return true;
}

bool Role::play(short aid) {
  if (!Actor::play(aid)) return false;
  if (aid == ActorAction::Stand) backToBack();
  return true;
}

void Role::finishActionCallBack(int aid) {
  Actor::finishActionCallBack(aid);
  if (aid == ActorAction::Attack && currentAID() == ActorAction::Stand) backToBack();
}

void Role::backToBack() {
  if (isCenterRole || _isSurvivor) return;
  RoleManage* roles = RoleManage::Manage();
  if (!roles) return;
  engine::Vector3 c = roles->getRoleCenterPoint();
  engine::Vector3 p = transform()->position();
  c.y = 0.0f;
  p.y = 0.0f;
  // Points from the squad's centre to the hero: centre (2, 0, 3) and hero (5, 0, 3) give (3, 0,
  // 0). A hero exactly on the centre has no outward direction and keeps its rotation.
  const engine::Vector3 v = p - c;
  if (v != engine::Vector3(0.0f)) rotatRole(v);
}

void Role::rotatRole(const engine::Vector3& vec) {
  transform()->setEulerAngles(engine::Vector3(0.0f, Utils::GetVectorYaw(vec), 0.0f));
  uiFaceCamera();
}

void Role::isSurvivor(bool value) {
  _isSurvivor = value;
  isCanSelected = !value;
  // As a trigger the collider no longer blocks the squad, and OnTriggerEnter can report who walks
  // in.
  if (_collider) _collider->setIsTrigger(value);
  if (_rigidbody) _rigidbody->setIsKinematic(value);
  if (survivorCollider) survivorCollider->setEnabled(value);
  if (survivorUI) survivorUI->SetActive(value);
  if (survivorEffect) survivorEffect->SetActive(value);
  if (value) {
    transform()->setLocalEulerAngles(engine::Vector3(0.0f, 180.0f, 0.0f));
    if (uiCanvas) uiCanvas->transform()->setLocalEulerAngles(engine::Vector3(0.0f, 180.0f, 0.0f));
  }
}

void Role::takeDamage(int64_t value) {
  if (!GameConfig::IsBattle() || !_collider || !_collider->enabled() || _isSurvivor ||
      isFromHarm() || !isCanSelected)
    return;
  playBattleSound(3010);
  const int64_t before = life();
  life(life() - value);
  BattleData* battle = BattleData::Manage();
  // Only life really lost is counted: 30 life hit for 50 adds 30, not 50.
  if (battle)
    battle->squadHarm.add(HarmScope::current(), before - std::max<int64_t>(0, life()),
                          battle->battleTime());
  if (life() > 0) return;
  if (battle) battle->squadHarm.lastDeathAt = battle->battleTime();
  doDeath();
  // Cleared before OnRoleDie, so its listeners no longer see the dead hero as the centre.
  isCenterRole = false;
  if (UserData* user = UserData::Manage()) user->characterDeaths(user->characterDeaths() + 1);
  GameEvents::OnRoleDie.Invoke(this);
  playBattleSound(3003);
}

void Role::stop() {
  Actor::stop();
  // A dead hero must not be put back into the standing action.
  if (life() > 0) play(ActorAction::Stand);
}

void Role::moveToCarrierPosition(engine::Transform* target, bool isLast) {
  if (!target) return;
  transform()->LookAt(target->position());
  play(ActorAction::Run);
  if (navMeshAgent) navMeshAgent->setEnabled(false);
  // The walk in is carried by the tween, not by the simulation.
  if (_rigidbody) _rigidbody->setIsKinematic(true);
  // The hero may be destroyed during the 1.5 second walk, so the callback goes through a Ref and
  // stops when it is empty.
  engine::Ref<Role> self(this);
  engine::DOMove(transform(), target->position(), 1.5f).OnComplete([self, isLast] {
    Role* r = self.get();
    if (!r) return;
    r->play(ActorAction::Stand);
    r->isCanSelected = false;
    r->gameObject()->SetActive(false);
    r->transform()->setLocalPosition(engine::Vector3(0.0f));
    if (isLast)
      if (RoleManage* roles = RoleManage::Manage()) roles->setRoleInCarrierType();
  });
}

void Role::outCarrier() {
  isCanSelected = true;
  isFromHarm(true);
  gameObject()->SetActive(true);
  if (_rigidbody) _rigidbody->setIsKinematic(false);
  finishActionCallBack(ActorAction::Attack);
  engine::Ref<Role> self(this);
  // Without the cancel, leaving at 0 s and again at 2 s would end the protection at 3 s instead of
  // 5 s.
  outTimer_.Cancel();
  outTimer_ = engine::Timer::Register(3.0f, [self] {
    if (Role* r = self.get()) r->isFromHarm(false);
  });
}

void Role::OnTriggerEnter(engine::Collider* other) {
  if (!other || !GameConfig::IsBattle() || !_isSurvivor) return;
  if (other->tag() != GameConfig::RoleTag) return;
  // _isSurvivor is not cleared here, so later entries raise the event again until
  // isSurvivor(false) is called.
  GameEvents::OnSurvivorRescued.Invoke(this);
}

void Role::OnCollisionEnter(const engine::Collision& collision) {
  // Ends the walk begun by autoMoveToCenterPoint once the hero bumps into another one.
  if (!navMeshAgent || !navMeshAgent->enabled()) return;
  if (!collision.gameObject || collision.gameObject->tag() != GameConfig::RoleTag) return;
  navMeshAgent->setEnabled(false);
  play(ActorAction::Stand);
}

void Role::bindFields(engine::FieldBinder& b) {
  Actor::bindFields(b);
  b.field("survivorUI", &Role::survivorUI);
  b.field("survivorCollider", &Role::survivorCollider);
  b.field("survivorEffect", &Role::survivorEffect);
}
