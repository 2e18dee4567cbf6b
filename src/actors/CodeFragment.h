#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Transform;
}
class Actor;
class Bullet;
class PoolItem;
class TrapBullet;

// Small helpers of the combat code: side-independent target queries and bullet creation.
class CodeFragment {
 public:
  // "Role" asks the squad; any other tag asks the enemies. `range` is a squared distance.
  static Actor* getNearestTargetByTag(const std::string& attackTag, const engine::Vector3& position,
                                      float range);
  static std::vector<Actor*> getTargets_SortByDis(const std::string& attackTag,
                                                  const engine::Vector3& position);
  static Bullet* CrateBullet(const std::string& name, const engine::Vector3& position,
                             const std::string& attackTag, int64_t attackPowe);
  static PoolItem* BulletLoader(const std::string& type);
  // A trap bullet from "Trap/<name>" under "GameScenes/TrapBullets", ready to be launched.
  static TrapBullet* CrateTrapBullet(const std::string& name, const engine::Vector3& position,
                                     float size, int64_t attackPower, float shotPower);
  static PoolItem* TrapBulletLoader(const std::string& type);
  static int getDropNum(int num);
  // The point of the main canvas under a world point (where flying icons start).
  static engine::Vector3 worldToUi(const engine::Vector3& sp);
  // The point of the main canvas at the centre of a UI element.
  static engine::Vector3 uiToUi(engine::Transform* uiElement);
  static engine::Transform* BulletsParent();
};
