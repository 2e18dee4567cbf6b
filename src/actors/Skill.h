#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "data/TypeConstants.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Actor;
struct DSkill;

// A data-driven skill: finds its targets, optionally winds up, applies one effect to all of
// them, lets the caster present it through callbacks and ends after its cast time.
class Skill {
 public:
  using Targets = std::vector<Actor*>;
  virtual ~Skill() = default;

  // The record is usable: known type and search (else logged with its id, and unusable).
  static bool checkRecord(const DSkill* record);

  // Empty when nothing is found.
  Targets findTargets(const engine::Vector3& position) const;
  void castSkill(const Targets& actors, int64_t evLong, float evFloat);
  void applyEffectValue(const Targets& actors, int64_t evLong, float evFloat);
  void onEndCast();
  bool clearEffectValue(const Targets& actors, int type);

  bool IsCastSkilling() const { return isCastSkilling; }
  int type() const;
  float preTime() const;
  float castTime() const;
  int tigerNum() const;
  float attackCoe() const;
  int64_t effectValue() const { return _effectValue; }
  const DSkill* data() const { return skillData; }

  engine::Ref<Actor> caster;
  std::function<void(const Targets&)> OnBeforeCast;
  std::function<void(const Targets&)> OnCast;
  std::function<void()> OnEndCast;
  std::function<void(const Targets&)> AdditionalEffect;

 protected:
  bool isCastSkilling = false;
  const DSkill* skillData = nullptr;
  int64_t _effectValue = 1;
  // Scheduled steps stay harmless once the skill is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
