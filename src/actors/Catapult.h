/*
 * Declares a launcher that spreads an attack over time, with startFire keeping the rhythm and fire
 * creating the bullets of one salvo.
 */
#pragma once
#include <vector>

#include "actors/Launcher.h"

// Fires one salvo per ejection point, num salvos continuousCD apart.
class Catapult : public Launcher {
 public:
  const char* typeName() const override { return "Catapult"; }
  WeaponType type() const override { return WeaponType::Catapult; }
  void startAttack(int64_t attackPowe, int attackNum, float duration, float intervalTime) override;
  engine::Routine startFire(int64_t attackPowe, float power, int num, float sectorAngle) override;
  void fire(int64_t attackPowe, float power, int num, float sectorAngle) override;

  // fire loops over this list, so an empty one launches nothing.
  std::vector<engine::Transform*> ejectionPoint;

  static void bindFields(engine::FieldBinder& b);
};
