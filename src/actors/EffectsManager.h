/*
 * Declares the effect spawner: callers ask playEffects by kind, and effectsLoader is the static
 * factory it hands to the pool.
 */
#pragma once
#include <cstdint>
#include <string>

#include "actors/EffectsType.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "frame/BaseManage.h"

class EffectsItem;
class PoolItem;

// Spawns effect items by kind through the object pool, under "GameScenes/Effects".
class EffectsManager : public BaseManage<EffectsManager> {
 public:
  void Awake() override;

  void playEffects(EffectsType tmp, const engine::Vector3& bp, float time, int64_t param,
                   const std::string& targetTag);
  static PoolItem* effectsLoader(const std::string& type);

  // Can go empty when its scene object goes, so test it before use.
  engine::Ref<engine::Transform> parent;
};
