#pragma once
#include <vector>

#include "actors/Actor.h"

struct DEmeny;

// The hostile unit: walks toward a hero of the squad on the navigation mesh, attacks the
// nearest hero in range, and on death pays score and drops and reports itself.
class Enemy : public Actor {
 public:
  const char* typeName() const override { return "Enemy"; }
  void Awake() override;
  void SetActive(bool value) override;

  using Actor::init;  // the unit's own init below is an overload, not a replacement
  virtual void init(DEmeny* emeny);
  // The cast callbacks of the unit's ActorSkill: it faces its first target and casts (at the
  // start when the skill winds up, else when it applies), dashes or chases; the end of a cast
  // lets it walk again.
  virtual void onBeforeSkillCast(const std::vector<Actor*>& actors);
  virtual void onSkillCast(const std::vector<Actor*>& actors);
  virtual void onEndSkillCast();

  void run();
  void tracking(bool isRunAct);
  bool tryDoAttack() override;
  void finishActionCallBack(int aid) override;
  void takeDamage(int64_t value) override;
  void skillAction() override;
  void hitAndFly(const engine::Vector3& dir);
  void coefficientSpeed(float v) override;
  float coefficientSpeed() const override { return _coefficientSpeed; }

  bool isBoss() const;
  float getInjuryRate() const;
  DEmeny* getEnemyData() const { return enemyData; }

  engine::Ref<Actor> trackingTarget;

 protected:
  void payDeath();
  DEmeny* enemyData = nullptr;
};
