/*
 * Shared weapon defaults: Awake runs the virtual close, so a subclass's own shutdown applies from
 * the start, while startAttack and setState do nothing until overridden.
 */
#include "actors/Weapon.h"

#include "engine/core/GameObject.h"

void Weapon::Awake() {
  close();
}

void Weapon::close() {
  _attcakState = false;
  setEffectsState(false);
  StopAllCoroutines();
}

void Weapon::startAttack(int64_t, int, float, float) {}

void Weapon::setState(int) {}

void Weapon::setEffectsState(bool state) {
  for (engine::Transform* child : transform()->children()) child->gameObject()->SetActive(state);
}

void Weapon::bindFields(engine::FieldBinder& b) {
  b.field("holder", &Weapon::holder);
}
