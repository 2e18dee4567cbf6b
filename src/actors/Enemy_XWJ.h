#pragma once
#include "actors/Enemy.h"

// An enemy carrying a secondary and a third weapon (tagged and closed with the main one).
class Enemy_XWJ : public Enemy {
 public:
  const char* typeName() const override { return "Enemy_XWJ"; }
  void setWeaponTag(const std::string& attackTag) override;
  void closeWeapon() override;

  Weapon* secondaryWeapon = nullptr;
  Weapon* thirdWeapon = nullptr;

  static void bindFields(engine::FieldBinder& b);
};
