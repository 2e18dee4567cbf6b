#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/FieldBinder.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/timer/Timer.h"
#include "frame/PoolItem.h"

namespace engine {
class Animator;
class Collider;
class MeshRenderer;
class NavMeshAgent;
class Rigidbody;
}  // namespace engine
struct DActor;
class ActionEvent;
class ActorSkill;
class FillImage;
class Weapon;

// Base of every fighting unit: life and its bar, the attack cycle driven by the animation
// (trigger, weapon, end report), target, facing, hit flash, stone, invulnerability,
// multipliers, healing and death with its death effect.
class Actor : public PoolItem {
 public:
  static constexpr char AddColor[] = "_Add";
  static constexpr char Mixture[] = "_Mixture";

  void SetActive(bool value) override;
  void Awake() override;

  virtual void init(DActor* data, float originalSize);
  virtual void stop();
  virtual void flashing();
  virtual bool tryDoAttack();
  virtual bool play(short aid);
  virtual void skillAction();
  virtual void finishActionCallBack(int aid);
  virtual void setWeaponTag(const std::string& attackTag);
  virtual void closeWeapon();
  virtual void weaponAttack(int64_t ak);
  virtual void healDamage(int64_t value);
  virtual void takeDamage(int64_t value);
  virtual void doDeath();
  virtual bool isFromHarm() const { return _isFromHarm; }
  virtual void isFromHarm(bool v);
  virtual float coefficientAttack() const { return _coefficientAttack; }
  virtual void coefficientAttack(float v);
  virtual float coefficientSpeed() const { return _coefficientSpeed; }
  virtual void coefficientSpeed(float v);
  virtual bool isStone() const { return _isStone; }
  virtual void isStone(bool v);

  int64_t maxLife() const;
  int64_t life() const { return _life; }
  void life(int64_t value);
  Actor* attackTarget();
  void refreshAttackTarget();
  bool isActtacking() const { return _isActtacking; }
  short currentAID() const { return _currentAID; }
  void facesTarget(const engine::Vector3& target);
  void uiFaceCamera();
  const std::string& getAttackTag() const { return attackTag; }
  DActor* getActorData() const { return actorData; }
  ActorSkill* skill() const { return actorSkill.get(); }
  engine::NavMeshAgent* agent() const { return navMeshAgent; }
  // Puts a unit that stands off the navigation mesh back on its nearest point (its managers
  // call this once a frame, after whatever moved it).
  void keepOnNavMesh();

  bool isCanSelected = false;
  engine::MeshRenderer* meshRenderer = nullptr;
  engine::Animator* _animator = nullptr;
  ActionEvent* _actionEvent = nullptr;
  engine::GameObject* uiCanvas = nullptr;
  FillImage* lifeImage = nullptr;
  Weapon* mainWeapon = nullptr;
  engine::GameObject* healEffect = nullptr;
  engine::GameObject* fromHarmEffects = nullptr;
  engine::GameObject* upSpeedEffects = nullptr;
  engine::GameObject* upAttackEffects = nullptr;
  bool isShowLifeUI = true;

  static void bindFields(engine::FieldBinder& b);

 protected:
  void setMaterialsFloat(const char* name, float value);
  void showFor(engine::GameObject* go, float seconds, engine::TimerHandle& handle);
  engine::Routine flashRoutine();

  engine::Rigidbody* _rigidbody = nullptr;
  engine::Collider* _collider = nullptr;
  engine::NavMeshAgent* navMeshAgent = nullptr;
  DActor* actorData = nullptr;
  // The unit's own skill; none when its record names none or an unusable one.
  std::shared_ptr<ActorSkill> actorSkill;
  short _currentAID = 0;
  std::string attackTag;
  engine::Ref<Actor> _attackTarget;
  bool _isActtacking = false;
  float _lastAttackTime = 0.0f;
  bool _isFromHarm = false;
  float _coefficientAttack = 1.0f;
  float _coefficientSpeed = 1.0f;
  bool _isStone = false;
  bool _flashing = false;
  int64_t _life = 0;
  engine::TimerHandle lifeTimerHandle;
  engine::TimerHandle healTimerHandle;
};
