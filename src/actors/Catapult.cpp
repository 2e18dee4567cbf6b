/*
 * Launches bullets in timed salvos: startAttack begins the startFire coroutine, which calls fire
 * once per salvo and closes the weapon a second after the last.
 */
#include "actors/Catapult.h"

#include "actors/Actor.h"
#include "actors/Bullet.h"
#include "actors/CodeFragment.h"
#include "engine/core/GameObject.h"

void Catapult::startAttack(int64_t attackPowe, int attackNum, float duration, float intervalTime) {
  // The third argument of an attack is used as launch power and the fourth as the sector angle.
  StartCoroutine(startFire(attackPowe, duration, attackNum, intervalTime));
}

engine::Routine Catapult::startFire(int64_t attackPowe, float power, int num, float sectorAngle) {
  _attcakState = true;
  setEffectsState(true);
  if (num <= 0) {
    co_await engine::WaitForSeconds(1.0f);
    close();
    co_return;
  }
  // The wait also precedes the first salvo: num 3 with continuousCD 0.5 fires at 0.5, 1.0 and 1.5
  // seconds and closes at 2.5.
  co_await engine::WaitForSeconds(continuousCD);
  while (true) {
    fire(attackPowe, power, 1, sectorAngle);
    if (--num <= 0) break;
    co_await engine::WaitForSeconds(continuousCD);
  }
  co_await engine::WaitForSeconds(1.0f);
  close();
}

void Catapult::fire(int64_t attackPowe, float power, int num, float) {
  const std::string name = bullet();
  if (name.empty()) return;
  const engine::Vector3 d = aimDirection();
  const HarmSource shooter =
      HarmSource::of(gameObject()->GetComponentInParent<Actor>(), HarmKind::Bullet);
  for (size_t p = 0; p < ejectionPoint.size(); ++p) {
    for (int i = 0; i < num; ++i) {
      Bullet* b = CodeFragment::CrateBullet(name, transform()->position(), attackTag, attackPowe);
      if (!b) return;
      // Assigned after creation, because Bullet::init resets harmSource.
      b->harmSource = shooter;
      b->DOMove(d, power);
    }
  }
}

void Catapult::bindFields(engine::FieldBinder& b) {
  Launcher::bindFields(b);
  b.field("ejectionPoint", &Catapult::ejectionPoint);
}
