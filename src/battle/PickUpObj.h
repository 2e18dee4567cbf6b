#pragma once
#include "engine/assets/FieldBinder.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/timer/Timer.h"
#include "frame/PoolItem.h"

namespace engine {
class Animation;
class Collider;
}  // namespace engine
struct DPackage;

// A reward box of the map: the first hero to touch it opens it and its package is paid into
// the battle's earnings.
class PickUpObj : public PoolItem {
 public:
  KR_POOL_CLASS_NAME(PickUpObj)
  const char* typeName() const override { return "PickUpObj"; }
  void OnDestroy() override;
  void SetActive(bool value) override;

  void init(DPackage* package);
  void OnTriggerEnter(engine::Collider* other) override;
  // Pays the package into the battle; its icons fly from `start` (a canvas point).
  static void getAward(DPackage* dPk, const engine::Vector3& start = engine::Vector3(0.0f));

  DPackage* PackageData() const { return package; }
  bool picked() const { return isPick; }

  engine::Animation* animation = nullptr;
  engine::GameObject* opengEffects = nullptr;

  static void bindFields(engine::FieldBinder& b);

 private:
  DPackage* package = nullptr;
  bool isPick = false;
  bool opening_ = false;  // touched, paying when the opening ends
  engine::TimerHandle openTimer_;
};
