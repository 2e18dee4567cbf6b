#pragma once
#include <cstdint>
#include <string>

#include "actors/EffectsType.h"
#include "battle/SquadHarm.h"
#include "engine/assets/FieldBinder.h"
#include "engine/core/Math.h"
#include "frame/Event.h"
#include "frame/PoolItem.h"

namespace engine {
class Collider;
class Rigidbody;
class TrailRenderer;
}  // namespace engine
class Actor;
class Launcher;

enum class BulletMoveType : int { Line = 0, Toss = 1, Trace = 2 };
enum class BulletHarmType : int {
  Collision = 0,
  Explosion = 1,
  Effect = 2,
  Pierce = 3,
  Ejection = 4,
  Distance = 5
};

// The pooled projectile of heroes and enemies: flies straight, thrown or homing, and harms on
// contact in one of six ways; may split into a fan of fragments when it bursts.
class Bullet : public PoolItem {
 public:
  KR_POOL_CLASS_NAME(Bullet)
  const char* typeName() const override { return "Bullet"; }
  void Awake() override;
  void Update() override;

  void init(const std::string& attackTag, int64_t attackPowe);
  // Straight or thrown launch along `vector`.
  void DOMove(const engine::Vector3& vector, float power);
  // Homing launch: one unit along `vector`, then toward the target.
  void DOMove(Actor* traceTarget, float power, const engine::Vector3& vector);
  void exploded();
  void destroy();
  void closeTrigger();

  // --- set in the template ---
  BulletMoveType moveType = BulletMoveType::Line;
  BulletHarmType harmType = BulletHarmType::Collision;
  engine::Rigidbody* _rigidbody = nullptr;
  engine::GameObject* _colliderGO = nullptr;
  engine::GameObject* _triggerGO = nullptr;
  engine::TrailRenderer* trailRenderer = nullptr;
  bool ignoreFloor = false;
  float survivalTime = 1.0f;
  engine::GameObject* explodeEffects = nullptr;
  EffectsType effectsType = EffectsType::None;
  int attNum = 0;
  float attRatio = 1.0f;
  int ejectionNum = 0;
  float ejectionRange = 0.0f;
  bool isSplitBullet = false;
  int splitNum = 0;
  float splitAngle = 0.0f;
  Launcher* splitLauncher = nullptr;

  // --- per shot ---
  std::string attackTag;
  int64_t attackPowe = 0;
  HarmSource harmSource{HarmKind::Bullet, 0};  // whose shot it is, for the squad's harm figures
  float power = 0.0f;
  engine::Ref<Actor> traceTarget;
  bool isRunTrace = false;

  static void bindFields(engine::FieldBinder& b);

 private:
  enum class Move { None, Line, TraceStart };
  void onTrigger(engine::Collider* other);
  void stopMove();
  void startMove(Move kind, const engine::Vector3& to, float speed);
  void onGameOver(bool isSuccess);
  bool flying() const;
  engine::Routine burst();

  Move move_ = Move::None;
  int templateAttNum_ = 0;
  int templateEjectionNum_ = 0;
  engine::Vector3 moveTo_{0.0f};
  float moveSpeed_ = 0.0f;
  engine::Coroutine actionSequence;
  engine::Subscription gameOverSub_;
};
