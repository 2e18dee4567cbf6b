/*
 * Opens and shuts harm volumes on a timer and hurts what enters them. startAttack stores damage
 * and interval and restarts the pulse coroutine, which toggles the box colliders and calls the
 * virtual showPulse for the visuals. Trigger entries go to damageTo, and close ends the pulse with
 * the volumes shut.
 */
#include "actors/TrapColdWeapon.h"

#include "actors/Actor.h"
#include "battle/SquadHarm.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void TrapColdWeapon::Awake() {
  // Must come before Weapon::Awake, which calls the virtual close: that shuts the colliders listed
  // in bcs, and an empty list would leave them as they were.
  if (bcs.empty()) bcs = gameObject()->GetComponents<engine::BoxCollider>();
  Weapon::Awake();
}

void TrapColdWeapon::setColliders(bool state) {
  for (engine::BoxCollider* c : bcs)
    if (c) c->setEnabled(state);
}

bool TrapColdWeapon::collidersOn() const {
  for (engine::BoxCollider* c : bcs)
    if (c && c->enabled()) return true;
  return false;
}

void TrapColdWeapon::close() {
  // Deliberate: a closed trap weapon stays shut. Left running, the open-and-shut routine would
  // reopen the volumes within csAttacktime, and every start would add one more for good.
  if (pulse_.running()) StopCoroutine(pulse_);
  _attcakState = false;
  setEffectsState(false);
  setColliders(false);
}

void TrapColdWeapon::startAttack(int64_t power, int, float attackTime, float) {
  attackPowe = power;
  csAttacktime = attackTime;
  startPulse();
}

void TrapColdWeapon::startPulse() {
  if (pulse_.running()) StopCoroutine(pulse_);
  _attcakState = true;
  if (csAttacktime > 0.0f) pulse_ = StartCoroutine(pulse());
}

// Begins shut: with csAttacktime 2 the volumes open at 2 s, shut at 4 s and open again at 6 s.
engine::Routine TrapColdWeapon::pulse() {
  while (true) {
    setColliders(false);
    showPulse(false);
    co_await engine::WaitForSeconds(csAttacktime);
    setColliders(true);
    showPulse(true);
    co_await engine::WaitForSeconds(csAttacktime);
  }
}

void TrapColdWeapon::showPulse(bool open) {
  setEffectsState(open);
}

void TrapColdWeapon::OnTriggerEnter(engine::Collider* other) {
  damageTo(other);
}

void TrapColdWeapon::damageTo(engine::Collider* other) {
  if (!other) return;
  for (const std::string& tag : hurtTags) {
    if (tag != other->tag()) continue;
    if (Actor* actor = other->GetComponent<Actor>(); actor && actor->isCanSelected) {
      const HarmScope by(HarmSource{HarmKind::Trap, 0});
      actor->takeDamage(attackPowe);
    }
  }
}

void TrapColdWeapon::bindFields(engine::FieldBinder& b) {
  Weapon::bindFields(b);
  b.field("bcs", &TrapColdWeapon::bcs);
  b.field("hurtTags", &TrapColdWeapon::hurtTags);
}
