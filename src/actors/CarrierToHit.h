#pragma once
#include <cstdint>

#include "actors/Weapon.h"

namespace engine {
class Collider;
}

// The vehicle's ram: once armed, every enemy staying in its volume takes the ram's damage
// scaled by its injury rate on every physics step and is knocked away.
class CarrierToHit : public Weapon {
 public:
  const char* typeName() const override { return "CarrierToHit"; }
  WeaponType type() const override { return WeaponType::Cold; }
  void close() override;
  void startAttack(int64_t attackPowe, int attackNum, float duration, float intervalTime) override;
  void OnTriggerStay(engine::Collider* other) override;

  bool canHarm() const;
  void canHarm(bool value);

  engine::Collider* _collision = nullptr;
  int hitPower = 5;
  int64_t attackPowe = 0;
  int attackNum = 1;

  static void bindFields(engine::FieldBinder& b);
};
