#include "actors/EffectsItem_Poison.h"

#include "actors/Actor.h"
#include "actors/BattleSound.h"
#include "actors/ColliderListener.h"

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
  float r = time;
  // Deliberate: an interval of 0 or less would pulse without end inside one frame.
  const float interval = harmIntervalTime > 0.0f ? harmIntervalTime : 0.1f;
  while (r > 0.0f) {
    if (trigger) trigger->SetActive(true);
    co_await engine::WaitForSeconds(0.01f);
    if (trigger) trigger->SetActive(false);
    r -= interval;
    co_await engine::WaitForSeconds(interval);
  }
  SetActive(false);
}

void EffectsItem_Poison::onContact(engine::Collider* other) {
  if (Actor* actor = harmedActor(other)) actor->takeDamage(param);
}

void EffectsItem_Poison::bindFields(engine::FieldBinder& b) {
  b.field("trigger", &EffectsItem_Poison::trigger);
  b.field("harmIntervalTime", &EffectsItem_Poison::harmIntervalTime);
}
