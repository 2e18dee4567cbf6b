/*
 * Passes the target tag, each attack and the closing on to a second weapon, after the base class
 * has handled them for the first.
 */
#include "actors/Role_XiGua.h"

#include "actors/Weapon.h"
#include "data/Records.h"

void Role_XiGua::setWeaponTag(const std::string& tag) {
  Role::setWeaponTag(tag);
  if (secondaryWeapon) secondaryWeapon->attackTag = tag;
}

void Role_XiGua::weaponAttack(int64_t ak) {
  Role::weaponAttack(ak);
  // The shot numbers come from actorData, so without it the second weapon stays silent.
  if (secondaryWeapon && actorData)
    secondaryWeapon->startAttack(ak, actorData->attackNum, actorData->attackTime,
                                 actorData->attackCoe);
}

void Role_XiGua::closeWeapon() {
  Role::closeWeapon();
  if (secondaryWeapon) secondaryWeapon->close();
}

void Role_XiGua::bindFields(engine::FieldBinder& b) {
  Role::bindFields(b);
  b.field("secondaryWeapon", &Role_XiGua::secondaryWeapon);
}
