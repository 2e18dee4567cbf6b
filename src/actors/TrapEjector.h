#pragma once
#include <vector>

#include "actors/TrapColdWeapon.h"

namespace engine {
class ParticleSystem;
}

// Pulsing harm volumes with jets: every child is one nozzle whose first child is its visual
// and whose second child carries its particle system. It starts as the template has it.
class TrapEjector : public TrapColdWeapon {
 public:
  const char* typeName() const override { return "TrapEjector"; }
  void Awake() override;
  void close() override;
  void startAttack(int64_t attackPowe, int attackNum, float intervalTime, float unused) override;
  void setEffect(bool state);

  std::vector<engine::ParticleSystem*> particles;

 protected:
  void showPulse(bool) override {}
};
