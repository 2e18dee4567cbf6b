#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/TypeConstants.h"
#include "engine/assets/FieldBinder.h"
#include "engine/core/Math.h"
#include "engine/core/Subscription.h"
#include "frame/PoolItem.h"

namespace engine {
class Collider;
class Collision;
class Rigidbody;
class Transform;
}  // namespace engine

// What a trap launches: a ball rolled at a hero or a beam shot along a line. It harms the
// units of its tags (never a trap unit) while it moves, and goes back to the pool when its
// life or its flight ends, or the game does.
class TrapBullet : public PoolItem {
 public:
  KR_POOL_CLASS_NAME(TrapBullet)
  const char* typeName() const override { return "TrapBullet"; }
  void Awake() override;
  void OnDestroy() override;

  void init(int64_t hurtValue, float power);
  void DoMove(const engine::Vector3& dir);
  void clear();
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider* other) override;

  engine::Rigidbody* rbody = nullptr;
  engine::Transform* effect = nullptr;
  float survivalTime = 1.0f;
  int moveType = TrapBulletMoveType::Line;
  std::vector<std::string> hurtTags;
  bool isMove = false;
  int64_t hurtValue = 0;
  float power = 0.0f;
  float lifeTime = 0.0f;

  static void bindFields(engine::FieldBinder& b);

 private:
  void harm(engine::Collider* other);
  engine::Routine rollLife();
  engine::Subscription overSub_;
};
