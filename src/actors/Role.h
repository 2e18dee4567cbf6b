#pragma once
#include "actors/Actor.h"

namespace engine {
class BoxCollider;
class Collision;
}  // namespace engine
struct DCharacter;

// A hero of the squad: strength from its level, formation moves from the squad, attacks the
// nearest enemy on its own, faces outward when idle, waits as a survivor to be rescued.
class Role : public Actor {
 public:
  const char* typeName() const override { return "Role"; }
  void Awake() override;
  void SetActive(bool value) override;

  using Actor::init;  // the unit's own init below is an overload, not a replacement
  virtual void init(DCharacter* dc, int rlv);
  void movingInDirection(const engine::Vector3& vec);
  void autoMoveToCenterPoint();
  void run();
  bool tryDoAttack() override;
  bool play(short aid) override;
  void finishActionCallBack(int aid) override;
  void backToBack();
  void rotatRole(const engine::Vector3& vec);
  void takeDamage(int64_t value) override;
  void stop() override;
  // Walks into the vehicle and hides there; the last one starts the ride.
  void moveToCarrierPosition(engine::Transform* target, bool isLast);
  // Back on foot from a destroyed vehicle, invulnerable for a while.
  void outCarrier();

  bool isSurvivor() const { return _isSurvivor; }
  void isSurvivor(bool value);
  DCharacter* getRoleData() const { return roleData; }

  void OnTriggerEnter(engine::Collider* other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  bool isCenterRole = false;
  engine::GameObject* survivorUI = nullptr;
  engine::BoxCollider* survivorCollider = nullptr;
  engine::GameObject* survivorEffect = nullptr;

  static void bindFields(engine::FieldBinder& b);

 protected:
  bool _isSurvivor = false;
  engine::TimerHandle outTimer_;
  DCharacter* roleData = nullptr;
};
