/*
 * Extends the tag and close handling of the main weapon to an optional second one, and starts that
 * one from the skill's AdditionalEffect callback.
 */
#include "actors/Enemy_SW.h"

#include "actors/ActorSkill.h"

#include "actors/Weapon.h"

void Enemy_SW::setWeaponTag(const std::string& tag) {
  Enemy::setWeaponTag(tag);
  if (secondaryWeapon) secondaryWeapon->attackTag = tag;
}

void Enemy_SW::closeWeapon() {
  Enemy::closeWeapon();
  if (secondaryWeapon) secondaryWeapon->close();
}

void Enemy_SW::init(DEmeny* emeny) {
  Enemy::init(emeny);
  if (actorSkill)
    actorSkill->AdditionalEffect = [this](const Skill::Targets& t) { additionalSkillEffect(t); };
}

// The skill's values fill the weapon's power, hit count, duration and interval, in that order.
void Enemy_SW::additionalSkillEffect(const std::vector<Actor*>&) {
  if (secondaryWeapon && actorSkill)
    secondaryWeapon->startAttack(actorSkill->effectValue(), actorSkill->tigerNum(),
                                 actorSkill->castTime(), actorSkill->attackCoe());
}

void Enemy_SW::bindFields(engine::FieldBinder& b) {
  Enemy::bindFields(b);
  b.field("secondaryWeapon", &Enemy_SW::secondaryWeapon);
}
