/*
 * Opens a trigger volume for the length of a swing and passes what enters it to damageTo.
 * startAttack loads the power and the hit budget, swing opens the volume, waits and closes, and
 * damageTo spends one hit per actor it harms.
 */
#include "actors/ColdWeapon.h"

#include "actors/Actor.h"
#include "battle/SquadHarm.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void ColdWeapon::close() {
  Weapon::close();
  canHarm(false);
}

bool ColdWeapon::canHarm() const {
  return _trigger && _trigger->enabled();
}

void ColdWeapon::canHarm(bool value) {
  if (_trigger) _trigger->setEnabled(value);
}

void ColdWeapon::startAttack(int64_t power, int num, float duration, float) {
  attackPowe = power;
  attackNum = num;
  StartCoroutine(swing(duration));
}

engine::Routine ColdWeapon::swing(float duration) {
  _attcakState = true;
  setEffectsState(true);
  canHarm(true);
  co_await engine::WaitForSeconds(duration);
  close();
}

void ColdWeapon::OnTriggerEnter(engine::Collider* other) {
  damageTo(other);
}

void ColdWeapon::damageTo(engine::Collider* other) {
  // With attackNum at 2, two entering actors are harmed and a third is ignored; a tagged collider
  // without an Actor costs no hit.
  if (attackNum <= 0 || !other || other->tag() != attackTag) return;
  if (Actor* actor = other->GetComponent<Actor>()) {
    const HarmScope by(
        HarmSource::of(gameObject()->GetComponentInParent<Actor>(), HarmKind::Contact));
    actor->takeDamage(attackPowe);
    --attackNum;
  }
}

void ColdWeapon::bindFields(engine::FieldBinder& b) {
  Weapon::bindFields(b);
  b.field("_trigger", &ColdWeapon::_trigger);
}
