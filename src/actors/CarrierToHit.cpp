/*
 * Turns a contact volume into a weapon by switching its collider: startAttack stores the damage
 * and enables it, close disables it, and OnTriggerStay hurts and pushes tagged enemies in between.
 */
#include "actors/CarrierToHit.h"

#include "actors/Enemy.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

bool CarrierToHit::canHarm() const {
  return _collision && _collision->enabled();
}

void CarrierToHit::canHarm(bool value) {
  if (_collision) _collision->setEnabled(value);
}

void CarrierToHit::close() {
  Weapon::close();
  canHarm(false);
}

void CarrierToHit::startAttack(int64_t power, int num, float, float) {
  attackPowe = power;
  attackNum = num;
  _attcakState = true;
  canHarm(true);
}

void CarrierToHit::OnTriggerStay(engine::Collider* other) {
  if (!other || other->tag() != attackTag) return;
  Enemy* enemy = other->GetComponent<Enemy>();
  if (!enemy) return;
  // An injury rate of 0.5 turns an attackPowe of 40 into 20.
  enemy->takeDamage(static_cast<int64_t>(static_cast<double>(enemy->getInjuryRate()) *
                                         static_cast<double>(attackPowe)));
  engine::Vector3 away = enemy->transform()->position() - transform()->position();
  away.y = 0.0f;
  const float len = glm::length(away);
  // The push is horizontal with length hitPower; an enemy exactly at the centre has no direction
  // and is not pushed.
  if (len > 1e-6f) enemy->hitAndFly(away / len * static_cast<float>(hitPower));
  --attackNum;
}

void CarrierToHit::bindFields(engine::FieldBinder& b) {
  Weapon::bindFields(b);
  b.field("_collision", &CarrierToHit::_collision);
  b.field("hitPower", &CarrierToHit::hitPower);
}
