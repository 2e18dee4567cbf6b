#pragma once
#include "actors/Enemy.h"

// An enemy whose skill also starts a secondary weapon.
class Enemy_SW : public Enemy {
 public:
  const char* typeName() const override { return "Enemy_SW"; }
  void setWeaponTag(const std::string& attackTag) override;
  void closeWeapon() override;

  Weapon* secondaryWeapon = nullptr;

  static void bindFields(engine::FieldBinder& b);
};
