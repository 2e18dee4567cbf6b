/*
 * Moves, fights and retires a hostile unit. run is its step: it tries a skill, then a weapon
 * attack, and otherwise walks toward a target. Walking is held by two separate switches on the
 * navigation agent: enabled goes off while a skill acts, and isStopped holds during an attack,
 * each released by its own callback. takeDamage is the other path, from a hit through death to
 * pay, events and effects.
 */
#include "actors/Enemy.h"

#include "actors/BattleSound.h"

#include "actors/ActorAction.h"
#include "actors/ActorSkill.h"
#include "actors/CodeFragment.h"
#include "actors/EffectsManager.h"
#include "actors/TargetQuery.h"
#include "battle/BattleData.h"
#include "battle/FlyImageManage.h"
#include "battle/RoleManage.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Sprite.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/Res.h"
#include "profile/UserData.h"

void Enemy::Awake() {
  Actor::Awake();
  setWeaponTag(GameConfig::RoleTag);
}

void Enemy::init(DEmeny* emeny) {
  enemyData = emeny;
  Actor::init(emeny, 1.0f);
  closeWeapon();
  if (actorSkill) {
    actorSkill->OnBeforeCast = [this](const Skill::Targets& t) { onBeforeSkillCast(t); };
    actorSkill->OnCast = [this](const Skill::Targets& t) { onSkillCast(t); };
    actorSkill->OnEndCast = [this] { onEndSkillCast(); };
  }
  // Needs enemyData, stored at the top; a boss reports its life through OnBossLifeChange.
  isShowLifeUI = !isBoss();
}

bool Enemy::isBoss() const {
  return enemyData && enemyData->type == EnemyType::Boss;
}

float Enemy::getInjuryRate() const {
  return enemyData ? enemyData->injuryRate : 0.0f;
}

void Enemy::SetActive(bool value) {
  if (_collider) _collider->setEnabled(value);
  if (_rigidbody) _rigidbody->setIsKinematic(!value);
  if (navMeshAgent) {
    navMeshAgent->setEnabled(value);
    // Deliberate: an enemy that died or was cleared mid-attack comes back from the pool walking;
    // the stop of its last attack does not outlive it.
    if (value) navMeshAgent->setIsStopped(false);
  }
  isCanSelected = value;
  Actor::SetActive(value);
}

void Enemy::run() {
  if (!gameObject()->activeInHierarchy()) return;
  uiFaceCamera();
  if (isStone() || !isCanSelected) return;
  if (actorSkill && actorSkill->tryDoSkill()) {
    // A chasing skill walks while it lasts; any other cast holds the enemy still.
    if (actorSkill->type() == SkillType::Tracking) tracking(true);
    return;
  }
  refreshAttackTarget();
  if (tryDoAttack()) return;
  tracking(true);
}

void Enemy::tracking(bool isRunAct) {
  if (isStone() || !gameObject()->activeInHierarchy()) return;
  if (!navMeshAgent || !navMeshAgent->enabled()) return;
  // A target is kept until it is gone or can no longer be selected, so the unit does not switch
  // heroes at each step.
  if (!trackingTarget || !trackingTarget->isCanSelected) {
    trackingTarget.reset();
    if (RoleManage* roles = RoleManage::Manage())
      if (Actor* t = roles->getgetRandomRole(); t && t->isCanSelected) trackingTarget = t;
  }
  Actor* target = trackingTarget.get();
  if (!target) return;
  if (isRunAct) play(ActorAction::Run);
  // The goal is flattened to height 0, and one no more than 0.25 from the current destination
  // keeps the old path.
  engine::Vector3 p = TargetQuery::worldPosition(target->transform());
  p.y = 0.0f;
  // The crowd shares one path for nearby goals; asking again for the same point costs nothing.
  if (glm::length(navMeshAgent->destination() - p) > 0.25f) navMeshAgent->SetDestination(p);
}

bool Enemy::tryDoAttack() {
  if (!Actor::tryDoAttack()) return false;
  // Model 3004 keeps moving while it attacks; for other units the stop ends in
  // finishActionCallBack.
  if (navMeshAgent && navMeshAgent->enabled() && enemyData && enemyData->model != 3004)
    navMeshAgent->setIsStopped(true);
  // Truncated toward zero: a coefficient of 1.5 and an attack of 25 give 37.
  weaponAttack(static_cast<int64_t>(static_cast<double>(coefficientAttack()) *
                                    static_cast<double>(enemyData ? enemyData->attack : 0)));
  return true;
}

void Enemy::finishActionCallBack(int aid) {
  if (aid == ActorAction::Die) {
    SetActive(false);
    _isActtacking = false;
  } else if (aid == ActorAction::Attack) {
    _isActtacking = false;
    // Deliberate: the stop of the attack ends with it even while the agent is off (stone, a
    // skill), so the enemy does not stand for good once the agent comes back.
    if (navMeshAgent) navMeshAgent->setIsStopped(false);
  }
}

void Enemy::takeDamage(int64_t value) {
  // SetActive(false) turns off both the collider and isCanSelected, so a unit back in its pool
  // loses no life.
  if (!_collider || !_collider->enabled() || isFromHarm() || !isCanSelected) return;
  life(life() - value);
  flashing();
  // Sent before the death test, so the killing hit also reaches listeners; 250 life left of 1000
  // sends 0.25.
  if (isBoss() && maxLife() > 0)
    GameEvents::OnBossLifeChange.Invoke(
        static_cast<float>(static_cast<double>(life()) / static_cast<double>(maxLife())));
  if (life() > 0) return;
  doDeath();
  if (EffectsManager* effects = EffectsManager::Manage())
    effects->playEffects(EffectsType::XueJi, transform()->localPosition(), 1.0f, 0, {});
  // Score and drops are paid only in battle, but OnEnemyDie goes out in either case.
  if (GameConfig::IsBattle()) payDeath();
  GameEvents::OnEnemyDie.Invoke(this);
  playBattleSound(3004);
}

void Enemy::payDeath() {
  BattleData* battle = BattleData::Manage();
  if (!battle || !enemyData) return;
  battle->addScore(enemyData->sore);
  const int dropId = enemyData->getRandomDrop();
  DataManage* data = DataManage::Manage();
  if (dropId > 0 && data) {
    if (DPackage* package = data->getData<DPackage>(dropId)) {
      const engine::Vector3 start = CodeFragment::worldToUi(transform()->position());
      FlyImageManage* icons = FlyImageManage::Manage();
      for (const std::vector<int>& row : package->getPackageContent()) {
        // Each row is an item id followed by a count; a shorter one would be read past its end
        // below.
        if (row.size() < 2) continue;
        const int itemId = row[0], count = row[1];
        DItem* item = data->getData<DItem>(itemId);
        if (!item) continue;
        int flying = count;
        if (item->type == ItemType::Gem) {
          battle->addGem(count);
          battle->addDrop(itemId, count);
        } else if (item->type == ItemType::Gold) {
          battle->addGold(count);
          // Only the number of flying icons changes here; the full count has already been
          // credited.
          flying = CodeFragment::getDropNum(count);
        }
        if (icons)
          icons->dropMove(Res::getItemIcon<engine::Sprite>(item->icon), 0.5f, flying, start,
                          GameConfig::DropEndPosition);
      }
    }
  }
  if (UserData* user = UserData::Manage()) {
    if (isBoss()) user->killBossNum(user->killBossNum() + 1);
    user->chanageValue(std::to_string(enemyData->id), 1, true);
  }
}

void Enemy::skillAction() {
  Actor::skillAction();
  // While the agent is off, tracking returns early; onEndSkillCast turns it back on.
  if (navMeshAgent) navMeshAgent->setEnabled(false);
}

void Enemy::onBeforeSkillCast(const std::vector<Actor*>& actors) {
  // Handles skills with a wind-up; those with a preTime of 0 or less are left to onSkillCast, so a
  // cast does not act twice.
  if (!actorSkill || actorSkill->preTime() <= 0.0f || actors.empty() || !actors[0]) return;
  facesTarget(actors[0]->transform()->position());
  skillAction();
}

void Enemy::onSkillCast(const std::vector<Actor*>& actors) {
  if (!actorSkill) return;
  if (actorSkill->preTime() <= 0.0f && !actors.empty() && actors[0]) {
    facesTarget(actors[0]->transform()->position());
    skillAction();
  }
  if (actorSkill->type() == SkillType::MoveTo && !actors.empty() && actors[0]) {
    const engine::Vector3 from = transform()->position();
    engine::Vector3 to = actors[0]->transform()->position();
    to.y = from.y;
    const engine::Vector3 d = to - from;
    // Normalizing divides by the length, so a target on the same spot gives no dash. The dash is 6
    // units whatever the distance: from the origin toward (3, 0, 4) it ends at (3.6, 0, 4.8).
    if (glm::length(d) > 1e-6f)
      engine::DOMove(transform(), from + glm::normalize(d) * 6.0f, actorSkill->castTime());
  } else if (actorSkill->type() == SkillType::Tracking) {
    // A chase has to walk, so this undoes the switch-off in skillAction.
    if (navMeshAgent) navMeshAgent->setEnabled(true);
  }
}

void Enemy::onEndSkillCast() {
  if (navMeshAgent) navMeshAgent->setEnabled(true);
}

void Enemy::hitAndFly(const engine::Vector3& dir) {
  if (life() > 0 && _rigidbody) _rigidbody->AddForce(dir, engine::ForceMode::VelocityChange);
}

void Enemy::coefficientSpeed(float v) {
  _coefficientSpeed = v;
  // Scaled from the record's speed each time, so 0.5 followed by 1 restores full speed instead of
  // compounding.
  if (enemyData && navMeshAgent) navMeshAgent->setSpeed(enemyData->speed * v);
}
