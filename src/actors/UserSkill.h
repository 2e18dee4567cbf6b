#pragma once
#include <vector>

#include "actors/Skill.h"
#include "engine/timer/Timer.h"

// A skill the player casts from the battle HUD: its lasting change on its targets is undone
// when its duration ends.
class UserSkill : public Skill {
 public:
  ~UserSkill() override { timerHandle.Cancel(); }
  void init(const DSkill* data, Actor* from);
  void stop();

  std::vector<engine::Ref<Actor>> tigers;
  engine::TimerHandle timerHandle;
};
