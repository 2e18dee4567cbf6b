#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "actors/Weapon.h"
#include "engine/core/Math.h"
#include "engine/core/Subscription.h"
#include "engine/timer/Timer.h"

class Trap;

// A trap's launcher: after a warning it sends a trap bullet from every launch point, a laser
// along its own facing, a rolling ball toward where the last hero set off the zone.
class TrapLauncher : public Weapon {
 public:
  const char* typeName() const override { return "TrapLauncher"; }
  void Awake() override;
  void OnDestroy() override;
  void close() override;
  void startAttack(int64_t attackPower, int attackNum, float attackTime, float unused) override;
  void attackEvent(const engine::Vector3& dir) { fireDir = dir; }
  void fire(const engine::Vector3& dir);

  engine::GameObject* effect = nullptr;
  std::vector<engine::Transform*> trapWlaunchPoints;
  std::vector<std::string> bullets;
  engine::GameObject* attackModel = nullptr;
  int64_t attackPower = 0;
  float shotPower = 0.0f;
  float warningTime = 0.0f;
  Trap* curTrap = nullptr;
  engine::Vector3 fireDir{0.0f, 0.0f, 1.0f};

  static void bindFields(engine::FieldBinder& b);

 private:
  engine::Routine startFire(engine::Vector3 dir);
  engine::Subscription trigeSub_;
  engine::TimerHandle reload_;
};
