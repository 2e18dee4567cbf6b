#pragma once
#include "actors/Role.h"

// A hero with a second weapon that fires with the first on every attack.
class Role_XiGua : public Role {
 public:
  const char* typeName() const override { return "Role_XiGua"; }
  void setWeaponTag(const std::string& attackTag) override;
  void weaponAttack(int64_t ak) override;
  void closeWeapon() override;

  Weapon* secondaryWeapon = nullptr;

  static void bindFields(engine::FieldBinder& b);
};
