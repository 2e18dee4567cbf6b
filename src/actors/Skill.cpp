/*
 * Carries a skill from its record to its effect on the targets. checkRecord screens the record,
 * findTargets asks the role or enemy manager, castSkill waits out preTime, and applyEffectValue
 * changes the actors and then ends the cast, at once or after castTime. The caster's callbacks run
 * between these steps, and isCastSkilling stays true from castSkill until OnEndCast has returned.
 * Changes such as speed or stone last until clearEffectValue is called with their type.
 */
#include "actors/Skill.h"

#include "actors/Actor.h"
#include "actors/EffectsManager.h"
#include "actors/Enemy.h"
#include "battle/EnemyManage.h"
#include "battle/RoleManage.h"
#include "battle/SquadHarm.h"
#include "data/Records.h"
#include "engine/core/Log.h"
#include "engine/timer/Timer.h"
#include "services/SoundManager.h"

namespace {

// A new skill type has to be added to this list as well, or checkRecord refuses its records.
bool knownType(int t) {
  using S = SkillType;
  for (int k : {S::Heal, S::Damage, S::Attack, S::FromHarm, S::Speed, S::MoveTo, S::Stone,
                S::Weapon, S::Effect, S::Tracking})
    if (t == k) return true;
  return false;
}

// Accepts the whole range between the two constants, so a new search value must lie inside it or
// the bounds must move.
bool knownSearch(int s) {
  return s >= SkillSearchType::LeastBlood && s <= SkillSearchType::Self;
}

}  // namespace

bool Skill::checkRecord(const DSkill* record) {
  if (!record) return false;  // a missing record is logged by the lookup
  if (!knownType(record->type)) {
    engine::Log::Error("DSkill ", record->id, ": unknown type ", record->type, "; skill skipped");
    return false;
  }
  if (!knownSearch(record->searchType)) {
    engine::Log::Error("DSkill ", record->id, ": unknown searchType ", record->searchType,
                       "; skill skipped");
    return false;
  }
  return true;
}

// This getter and those below give zero without a record, which castSkill and applyEffectValue
// treat as no delay.
int Skill::type() const {
  return skillData ? skillData->type : 0;
}
float Skill::preTime() const {
  return skillData ? skillData->preTime : 0.0f;
}
float Skill::castTime() const {
  return skillData ? skillData->castTime : 0.0f;
}
int Skill::tigerNum() const {
  return skillData ? skillData->tigerNum : 0;
}
float Skill::attackCoe() const {
  return skillData ? skillData->attackCoe : 0.0f;
}

Skill::Targets Skill::findTargets(const engine::Vector3& position) const {
  Targets out;
  if (!skillData) return out;
  const float range = skillData->TrigDistance;
  if (skillData->tigerType == SkillTigerType::Role) {
    RoleManage* roles = RoleManage::Manage();
    switch (skillData->searchType) {
      // This search can return several roles, up to what the manager makes of tigerNum; Near,
      // Center and Self add one at most.
      case SkillSearchType::LeastBlood:
        if (roles) out = roles->findRoleWithLife_Min(skillData->tigerNum);
        break;
      case SkillSearchType::Near:
        if (Actor* a = roles ? roles->findNearestRole(position, range) : nullptr) out.push_back(a);
        break;
      case SkillSearchType::All:
        if (roles) out = roles->findAllRole();
        break;
      case SkillSearchType::Center:
        if (Actor* a = roles ? roles->getCenterRole() : nullptr) out.push_back(a);
        break;
      case SkillSearchType::Self:
        if (Actor* a = caster.get()) out.push_back(a);
        break;
      default:
        break;
    }
  } else if (skillData->tigerType == SkillTigerType::Enemy) {
    EnemyManage* enemies = EnemyManage::Manage();
    // On the enemy side only All and Near are answered; another search leaves the list empty.
    if (skillData->searchType == SkillSearchType::All && enemies) {
      out = enemies->findAllEnemys();
    } else if (skillData->searchType == SkillSearchType::Near && enemies) {
      if (Actor* a = enemies->findNearestEnemy(position, range)) out.push_back(a);
    }
  }
  return out;
}

void Skill::castSkill(const Targets& actors, int64_t evLong, float evFloat) {
  isCastSkilling = true;
  if (OnBeforeCast) OnBeforeCast(actors);
  if (preTime() > 0.0f) {
    std::weak_ptr<bool> alive = alive_;
    // Targets can be destroyed during the wind-up, so they are held as Refs and resolved again
    // when the timer fires. Of three targets with one destroyed, two get the effect; with none
    // left the cast still runs through to its end.
    std::vector<engine::Ref<Actor>> held(actors.begin(), actors.end());
    engine::Timer::Register(preTime(), [this, alive, held, evLong, evFloat] {
      // Has to be tested first: with the skill gone, this no longer points to an object.
      if (alive.expired()) return;
      Targets now;
      for (const auto& r : held)
        if (Actor* a = r.get()) now.push_back(a);
      applyEffectValue(now, evLong, evFloat);
    });
  } else {
    applyEffectValue(actors, evLong, evFloat);
  }
}

void Skill::applyEffectValue(const Targets& actors, int64_t evLong, float evFloat) {
  if (OnCast) OnCast(actors);
  const int t = type();
  // Played before the loop, so the sound is heard once per cast however many targets there are.
  if (t == SkillType::Stone && !actors.empty())
    if (SoundManager* sound = SoundManager::Manage()) sound->playEffectById(3008);
  for (Actor* a : actors) {
    if (!a) continue;
    switch (t) {
      case SkillType::Heal:
        a->healDamage(evLong);
        break;
      case SkillType::Damage: {
        // Stays in scope during takeDamage, where Role reads HarmScope::current() to book the lost
        // life under its source.
        const HarmScope by(HarmSource::of(caster.get(), HarmKind::Skill));
        a->takeDamage(evLong);
        break;
      }
      case SkillType::Attack:
        a->coefficientAttack(evFloat);
        break;
      case SkillType::FromHarm:
        a->isFromHarm(true);
        break;
      case SkillType::Speed:
        a->coefficientSpeed(evFloat);
        break;
      case SkillType::Stone:
        a->isStone(true);
        break;
      case SkillType::Effect:
        if (EffectsManager* effects = EffectsManager::Manage()) {
          engine::Vector3 p = a->transform()->position();
          p.y = 0.0f;
          // The caster may be gone by now; the effect then takes the target's own attack tag.
          const Actor* from = caster.get();
          const HarmScope by(HarmSource::of(from, HarmKind::Skill));
          effects->playEffects(static_cast<EffectsType>(skillData->speEffect), p,
                               skillData->effectDur, static_cast<int32_t>(_effectValue),
                               from ? from->getAttackTag() : a->getAttackTag());
        }
        break;
      default:
        break;  // the caster's callbacks carry dashes, weapons and chases
    }
  }
  if (AdditionalEffect) AdditionalEffect(actors);
  if (castTime() > 0.0f) {
    std::weak_ptr<bool> alive = alive_;
    engine::Timer::Register(castTime(), [this, alive] {
      if (!alive.expired()) onEndCast();
    });
  } else {
    // The callback runs before the flag drops, so it still sees IsCastSkilling() as true;
    // onEndCast keeps the same order.
    if (OnEndCast) OnEndCast();
    isCastSkilling = false;
  }
}

void Skill::onEndCast() {
  if (OnEndCast) OnEndCast();
  isCastSkilling = false;
}

bool Skill::clearEffectValue(const Targets& actors, int t) {
  if (actors.empty()) return false;
  for (Actor* a : actors) {
    if (!a) continue;
    switch (t) {
      case SkillType::Attack:
        a->coefficientAttack(1.0f);
        break;
      case SkillType::FromHarm:
        a->isFromHarm(false);
        break;
      case SkillType::Speed:
        a->coefficientSpeed(1.0f);
        break;
      case SkillType::Stone:
        a->isStone(false);
        break;
      default:
        break;
    }
  }
  return true;
}
