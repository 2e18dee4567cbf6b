#include "actors/EffectsItem_Poison.h"

#include "actors/Actor.h"
#include "actors/BattleSound.h"
#include "actors/ColliderListener.h"
#include "engine/core/Engine.h"

void EffectsItem_Poison::Awake() {
  if (!trigger) return;
  ColliderListener* relay = trigger->GetComponent<ColliderListener>();
  if (!relay) relay = trigger->AddComponent<ColliderListener>();
  relay->onTriggerEnter = [this](engine::Collider* other) { onContact(other); };
}

void EffectsItem_Poison::show(float time, int64_t p, const std::string& tag) {
  param = p;
  targetTag = tag;
  if (trigger) trigger->SetActive(false);
  SetActive(true);
  playBattleSound(3013);
  StartCoroutine(pulses(time));
}

engine::Routine EffectsItem_Poison::pulses(float time) {
  // Deliberate: an interval of 0 or less would pulse without end inside one frame.
  const double interval = harmIntervalTime > 0.0f ? harmIntervalTime : 0.1;
  // Deliberate: pulse k opens at start + k × interval and the cloud ends at the last pulse's
  // interval, all on the game clock. Waits counted from each pulse would add the frame that
  // rounds up the short open window, and the cloud would outlast its time by a quarter.
  const double start = engine::Engine::current().timeDouble();
  double due = start;
  for (int pulse = 0; pulse * interval < time - 1e-6; ++pulse) {
    if (trigger) trigger->SetActive(true);
    co_await engine::NextFrame();
    if (trigger) trigger->SetActive(false);
    due = start + (pulse + 1) * interval;
    co_await engine::WaitUntil(
        [&due] { return engine::Engine::current().timeDouble() + 1e-5 >= due; });
  }
  SetActive(false);
}

void EffectsItem_Poison::onContact(engine::Collider* other) {
  if (Actor* actor = harmedActor(other)) {
    const HarmScope by(harmSource);
    actor->takeDamage(param);
  }
}

void EffectsItem_Poison::bindFields(engine::FieldBinder& b) {
  b.field("trigger", &EffectsItem_Poison::trigger);
  b.field("harmIntervalTime", &EffectsItem_Poison::harmIntervalTime);
}
