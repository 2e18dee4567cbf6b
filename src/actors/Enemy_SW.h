#pragma once
#include "actors/Enemy.h"

// An enemy whose skill also starts a secondary weapon.
class Enemy_SW : public Enemy {
 public:
  const char* typeName() const override { return "Enemy_SW"; }
  void setWeaponTag(const std::string& attackTag) override;
  void closeWeapon() override;
  void init(DEmeny* emeny) override;
  // Right after the skill takes effect the secondary weapon starts with the skill's values.
  virtual void additionalSkillEffect(const std::vector<Actor*>& actors);

  Weapon* secondaryWeapon = nullptr;

  static void bindFields(engine::FieldBinder& b);
};
