#pragma once
#include "actors/Weapon.h"

namespace engine {
class Collider;
}

// A melee weapon: its trigger volume is open for a while and harms what enters it, up to
// attackNum hits per attack.
class ColdWeapon : public Weapon {
 public:
  const char* typeName() const override { return "ColdWeapon"; }
  void close() override;
  void startAttack(int64_t attackPowe, int attackNum, float duration, float intervalTime) override;
  void OnTriggerEnter(engine::Collider* other) override;

  virtual void damageTo(engine::Collider* other);
  bool canHarm() const;
  void canHarm(bool value);

  engine::Collider* _trigger = nullptr;
  int64_t attackPowe = 0;
  int attackNum = 0;

  static void bindFields(engine::FieldBinder& b);

 private:
  engine::Routine swing(float duration);
};
