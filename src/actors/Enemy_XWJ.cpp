/*
 * Passes the attack tag and the close call on to two extra weapons after the base enemy has
 * handled its own; either may be left unset.
 */
#include "actors/Enemy_XWJ.h"

#include "actors/Weapon.h"

void Enemy_XWJ::setWeaponTag(const std::string& tag) {
  Enemy::setWeaponTag(tag);
  if (secondaryWeapon) secondaryWeapon->attackTag = tag;
  if (thirdWeapon) thirdWeapon->attackTag = tag;
}

void Enemy_XWJ::closeWeapon() {
  Enemy::closeWeapon();
  if (secondaryWeapon) secondaryWeapon->close();
  if (thirdWeapon) thirdWeapon->close();
}

void Enemy_XWJ::bindFields(engine::FieldBinder& b) {
  Enemy::bindFields(b);
  b.field("secondaryWeapon", &Enemy_XWJ::secondaryWeapon);
  b.field("thirdWeapon", &Enemy_XWJ::thirdWeapon);
}
