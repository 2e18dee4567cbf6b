/*
 * Runs a bomb or a mine through a waiting phase and a blast phase, each a coroutine. show resets
 * the child objects and starts delay, which leads to blast or, for a mine, to quiet removal; a
 * contact can cut a mine's delay short. Whether delayEffect is active tells both contact handlers
 * which phase is running.
 */
#include "actors/EffectsItem_DelayBlast.h"

#include "actors/Actor.h"
#include "actors/ColliderListener.h"
#include "engine/physics/Collider.h"

void EffectsItem_DelayBlast::Awake() {
  // A mine listens on its own body volume; the blast volume is the trigger object.
  auto hook = [this](engine::GameObject* go) {
    if (!go) return;
    ColliderListener* relay = go->GetComponent<ColliderListener>();
    if (!relay) relay = go->AddComponent<ColliderListener>();
    relay->onTriggerEnter = [this](engine::Collider* other) { onContact(other); };
  };
  hook(trigger);
}

void EffectsItem_DelayBlast::show(float, int64_t p, const std::string& tag) {
  param = p;
  targetTag = tag;
  // A life that was cut off can leave children switched on, so each new one starts with them
  // hidden.
  for (const auto& go : {delayEffect, blastEffect, trigger})
    if (go) go->SetActive(false);
  SetActive(true);
  StartCoroutine(delay());
}

engine::Routine EffectsItem_DelayBlast::delay() {
  if (delayEffect) delayEffect->SetActive(true);
  if (delayTime > 0.0f) co_await engine::WaitForSeconds(delayTime);
  if (triggerExp) {
    SetActive(false);
    co_return;
  }
  StartCoroutine(blast());
}

engine::Routine EffectsItem_DelayBlast::blast() {
  // Hidden before the volume opens, so onContact takes the harm branch instead of starting another
  // blast.
  if (delayEffect) delayEffect->SetActive(false);
  if (blastEffect) blastEffect->SetActive(true);
  // The volume opens about 0.05 s in and closes 0.01 s later, then the effect lingers for 0.8 s,
  // roughly 0.86 s in all.
  co_await engine::WaitForSeconds(0.05f);
  if (trigger) trigger->SetActive(true);
  co_await engine::WaitForSeconds(0.01f);
  if (trigger) trigger->SetActive(false);
  co_await engine::WaitForSeconds(0.8f);
  if (blastEffect) blastEffect->SetActive(false);
  SetActive(false);
}

void EffectsItem_DelayBlast::OnTriggerEnter(engine::Collider* other) {
  // Only arms: the harm comes from the blast volume.
  if (other && other->tag() == targetTag && triggerExp && delayEffect &&
      delayEffect->activeSelf()) {
    // Ends delay first: with delayTime 4 and a step at 3.5, it would otherwise switch the object
    // off at 4, mid-blast.
    StopAllCoroutines();
    StartCoroutine(blast());
  }
}

void EffectsItem_DelayBlast::onContact(engine::Collider* other) {
  if (!other || other->tag() != targetTag) return;
  if (triggerExp && delayEffect && delayEffect->activeSelf()) {
    StopAllCoroutines();
    StartCoroutine(blast());
    return;
  }
  if (Actor* actor = harmedActor(other)) {
    const HarmScope by(harmSource);
    actor->takeDamage(param);
  }
}

void EffectsItem_DelayBlast::bindFields(engine::FieldBinder& b) {
  b.field("delayTime", &EffectsItem_DelayBlast::delayTime);
  b.field("triggerExp", &EffectsItem_DelayBlast::triggerExp);
  b.field("delayEffect", &EffectsItem_DelayBlast::delayEffect);
  b.field("blastEffect", &EffectsItem_DelayBlast::blastEffect);
  b.field("trigger", &EffectsItem_DelayBlast::trigger);
}
