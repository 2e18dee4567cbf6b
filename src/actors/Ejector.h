#pragma once
#include "actors/ColdWeapon.h"

// A pulsing melee weapon: the volume opens for about two frames every intervalTime seconds
// while the pulsing time lasts; a unit standing in it is hit at every pulse.
class Ejector : public ColdWeapon {
 public:
  const char* typeName() const override { return "Ejector"; }
  void startAttack(int64_t attackPowe, int attackNum, float duration, float intervalTime) override;
  void OnTriggerStay(engine::Collider* other) override;

  float waitAttackTime = 0.0f;

  static void bindFields(engine::FieldBinder& b);

 private:
  engine::Routine pulse(float duration, float intervalTime);
};
