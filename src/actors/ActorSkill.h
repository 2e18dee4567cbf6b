#pragma once
#include <cstdint>

#include "actors/Skill.h"

// The skill a unit owns through its record, cast by the unit's per-frame logic under a
// cooldown counted from the start of its previous cast.
class ActorSkill : public Skill {
 public:
  explicit ActorSkill(Actor* owner) { caster = owner; }

  // False (logged) when the record is missing or unusable.
  bool init(int64_t effectValue, int id);
  bool tryDoSkill();

  float lastCastTime = 0.0f;
};
