#include "actors/Ejector.h"

void Ejector::startAttack(int64_t power, int num, float duration, float intervalTime) {
  attackPowe = power;
  attackNum = num;
  StartCoroutine(pulse(duration, intervalTime));
}

engine::Routine Ejector::pulse(float duration, float intervalTime) {
  _attcakState = true;
  setEffectsState(true);
  float r = duration;
  co_await engine::WaitForSeconds(waitAttackTime);
  while (r > 0.0f) {
    canHarm(true);
    co_await engine::EndOfFrame();
    co_await engine::NextFrame();
    co_await engine::EndOfFrame();
    canHarm(false);
    r -= intervalTime;
    // Deliberate: a pulse interval of 0 or less would pulse forever within one attack; one
    // pulse per frame is the fastest the volume can open anyway.
    if (intervalTime <= 0.0f) break;
    co_await engine::WaitForSeconds(intervalTime);
  }
  close();
}

void Ejector::OnTriggerStay(engine::Collider* other) {
  damageTo(other);
}

void Ejector::bindFields(engine::FieldBinder& b) {
  ColdWeapon::bindFields(b);
  b.field("waitAttackTime", &Ejector::waitAttackTime);
}
