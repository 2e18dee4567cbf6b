/*
 * Prepares a unit's skill from its record and starts casts when the cooldown has passed and
 * targets are in reach. init has to succeed first, since tryDoSkill does nothing without
 * skillData.
 */
#include "actors/ActorSkill.h"

#include "actors/Actor.h"
#include "data/DataManage.h"
#include "data/Formula.h"
#include "data/Records.h"
#include "engine/core/Time.h"
#include "frame/GameConfig.h"

bool ActorSkill::init(int64_t effectValue, int id) {
  DataManage* data = DataManage::Manage();
  const DSkill* record = data ? data->getData<DSkill>(id) : nullptr;
  if (!checkRecord(record)) return false;
  skillData = record;
  _effectValue = Formula::getSkillEffectValue(effectValue, *record);
  return true;
}

bool ActorSkill::tryDoSkill() {
  if (!GameConfig::IsBattle() || !skillData) return false;
  Actor* owner = caster.get();
  const float now = engine::Time::time();
  // Strict comparison: with coolTime 5 and a cast at 10, the next needs a time above 15. Finding
  // no target leaves lastCastTime alone.
  if (owner && !isCastSkilling && skillData->coolTime < now - lastCastTime) {
    const Targets targets = findTargets(owner->transform()->localPosition());
    if (!targets.empty()) {
      lastCastTime = now;
      castSkill(targets, effectValue(), 0.0f);
    }
  }
  return isCastSkilling;
}
