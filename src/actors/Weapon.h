#pragma once
#include <cstdint>
#include <string>

#include "engine/assets/FieldBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

enum class WeaponType : int { Cold = 0, Ejector = 1, Launcher = 2, Catapult = 3 };

// A weapon on a unit's model: one startAttack turns into harm. Idle weapons have their child
// effects hidden and no routine running.
class Weapon : public engine::Component {
 public:
  void Awake() override;

  virtual WeaponType type() const { return WeaponType::Cold; }
  virtual void close();
  virtual void startAttack(int64_t attackPowe, int attackNum, float duration, float intervalTime);
  virtual void setState(int state);

  // Shows or hides every direct child (muzzle flashes, trails, slashes).
  void setEffectsState(bool state);
  bool attcakState() const { return _attcakState; }

  engine::Transform* holder = nullptr;
  std::string attackTag;

  static void bindFields(engine::FieldBinder& b);

 protected:
  bool _attcakState = false;
};
