/*
 * Casts a player's skill and later undoes it. init finds targets from the caster's position,
 * remembers them in tigers and, for a positive duration, sets a timer that calls stop.
 */
#include "actors/UserSkill.h"

#include "actors/Actor.h"
#include "data/Records.h"

void UserSkill::init(const DSkill* data, Actor* from) {
  skillData = data;
  caster = from;
  const engine::Vector3 at = from ? from->transform()->position() : engine::Vector3(0.0f);
  const Targets targets = findTargets(at);
  tigers.assign(targets.begin(), targets.end());
  castSkill(targets, 0, data ? data->effectCoe : 0.0f);
  if (data && data->duration > 0) {
    timerHandle.Cancel();
    std::weak_ptr<bool> alive = alive_;
    timerHandle = engine::Timer::Register(static_cast<float>(data->duration), [this, alive] {
      if (!alive.expired()) stop();
    });
  }
}

void UserSkill::stop() {
  timerHandle.Cancel();
  Targets live;
  // Targets gone since the cast yield null and are left out.
  for (const auto& r : tigers)
    if (Actor* a = r.get()) live.push_back(a);
  clearEffectValue(live, type());
}
