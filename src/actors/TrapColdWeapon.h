#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "actors/Weapon.h"

namespace engine {
class BoxCollider;
class Collider;
}  // namespace engine

// A trap's harm volumes: once started they open and shut every csAttacktime seconds; a unit of
// a harmed tag entering an open volume takes the attack.
class TrapColdWeapon : public Weapon {
 public:
  const char* typeName() const override { return "TrapColdWeapon"; }
  void Awake() override;
  void close() override;
  void startAttack(int64_t attackPowe, int attackNum, float attackTime,
                   float intervalTime) override;
  void OnTriggerEnter(engine::Collider* other) override;

  void setColliders(bool state);
  bool collidersOn() const;
  void damageTo(engine::Collider* other);

  std::vector<engine::BoxCollider*> bcs;
  std::vector<std::string> hurtTags;
  int64_t attackPowe = 0;
  float csAttacktime = 0.0f;

  static void bindFields(engine::FieldBinder& b);

 protected:
  // What is seen of an open or shut volume (the cold weapon shows its children while open).
  virtual void showPulse(bool open);
  void startPulse();
  engine::Routine pulse();
  engine::Coroutine pulse_;
};
