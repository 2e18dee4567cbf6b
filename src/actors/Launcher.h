#pragma once
#include <string>
#include <vector>

#include "actors/Weapon.h"

// Fires bullets: all at once in a fan, or one after another continuousCD apart; homing
// bullets each take one of the nearest targets.
class Launcher : public Weapon {
 public:
  const char* typeName() const override { return "Launcher"; }
  WeaponType type() const override { return WeaponType::Launcher; }
  void startAttack(int64_t attackPowe, int attackNum, float duration, float intervalTime) override;
  void setState(int state) override;

  virtual engine::Routine startFire(int64_t attackPowe, float power, int num, float sectorAngle);
  virtual void fire(int64_t attackPowe, float power, int num, float sectorAngle);

  // The selected bullet template name; empty without a list.
  std::string bullet() const;

  float continuousCD = 0.1f;
  std::vector<std::string> bullets;
  bool trackBullet = false;
  int currentBullet = 0;

  static void bindFields(engine::FieldBinder& b);

 protected:
  engine::Vector3 aimDirection() const;
};
