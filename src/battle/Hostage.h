#pragma once
#include <string>

#include "engine/assets/FieldBinder.h"
#include "engine/core/Math.h"
#include "frame/PoolItem.h"

namespace engine {
class Animation;
class BoxCollider;
class Collider;
class NavMeshAgent;
}  // namespace engine

// A hostage of a survivor map: waits with its marker until a hero touches it, then runs after
// the squad.
class Hostage : public PoolItem {
 public:
  KR_POOL_CLASS_NAME(Hostage)
  const char* typeName() const override { return "Hostage"; }

  void moveTo(const engine::Vector3& target);
  void play(const std::string& name);
  bool isRescue() const { return _isRescue; }
  void isRescue(bool value);
  void OnTriggerEnter(engine::Collider* other) override;

  engine::Animation* animation = nullptr;
  engine::BoxCollider* hostageCollider = nullptr;
  engine::GameObject* hostageUI = nullptr;
  engine::GameObject* hostageEffect = nullptr;
  engine::NavMeshAgent* navMeshAgent = nullptr;

  static void bindFields(engine::FieldBinder& b);

 private:
  bool _isRescue = false;
};
