/*
 * Turns an attack into bullets. startAttack starts the startFire coroutine, which either spaces
 * single shots by continuousCD or fires one fan, then closes the launcher a second after the last
 * shot. Each volley goes through fire, which takes the selected template from bullet(), the
 * heading from aimDirection and, when trackBullet is set, a target list.
 */
#include "actors/Launcher.h"

#include <algorithm>
#include <cmath>

#include "actors/Actor.h"
#include "actors/Bullet.h"
#include "actors/CodeFragment.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void Launcher::startAttack(int64_t attackPowe, int attackNum, float duration, float intervalTime) {
  // The arguments change meaning here: duration arrives as the bullets' power and intervalTime as
  // sectorAngle, so two or more bullets with a zero intervalTime make a burst.
  StartCoroutine(startFire(attackPowe, duration, attackNum, intervalTime));
}

void Launcher::setState(int state) {
  if (bullets.empty()) return;
  currentBullet = std::clamp(state, 0, static_cast<int>(bullets.size()) - 1);
}

std::string Launcher::bullet() const {
  if (bullets.empty()) return {};
  return bullets[std::clamp(currentBullet, 0, static_cast<int>(bullets.size()) - 1)];
}

engine::Routine Launcher::startFire(int64_t attackPowe, float power, int num, float sectorAngle) {
  _attcakState = true;
  setEffectsState(true);
  if (num >= 2 && sectorAngle <= 0.0f) {
    // Three bullets with continuousCD 0.1 leave at about 0.1, 0.2 and 0.3 seconds; the wait comes
    // before the first one too.
    co_await engine::WaitForSeconds(continuousCD);
    while (true) {
      fire(attackPowe, power, 1, sectorAngle);
      if (--num < 1) break;
      co_await engine::WaitForSeconds(continuousCD);
    }
  } else {
    fire(attackPowe, power, num, sectorAngle);
  }
  co_await engine::WaitForSeconds(1.0f);
  close();
}

engine::Vector3 Launcher::aimDirection() const {
  engine::Transform* from = holder ? holder : transform();
  engine::Vector3 d = from->forward();
  d.y = 0.0f;
  const float len = glm::length(d);
  // A holder pointing straight up or down has no ground heading, so +Z is used instead of dividing
  // by a near-zero length.
  return len > 1e-6f ? d / len : engine::Vector3(0.0f, 0.0f, 1.0f);
}

void Launcher::fire(int64_t attackPowe, float power, int num, float sectorAngle) {
  const std::string name = bullet();
  if (name.empty()) {
    // Deliberate: a launcher without bullets fires nothing rather than asking the pool for a
    // nameless object.
    engine::Log::Warning("Launcher ", gameObject()->name(), ": no bullet list");
    return;
  }
  const float base = -sectorAngle / 2.0f;
  // Three bullets over 60 degrees give base -30 and step 30, so yaws of -30, 0 and 30; a single
  // bullet gets step 0 and keeps the facing.
  const float step = num > 1 ? sectorAngle / static_cast<float>(num - 1) : 0.0f;
  std::vector<Actor*> targets;
  if (trackBullet) {
    engine::Vector3 at = holder ? holder->position() : transform()->position();
    targets = CodeFragment::getTargets_SortByDis(attackTag, at);
  }
  const engine::Vector3 facing = aimDirection();
  const HarmSource shooter =
      HarmSource::of(gameObject()->GetComponentInParent<Actor>(), HarmKind::Bullet);
  // With more bullets than targets the list is reused: five homing bullets on two targets take 0,
  // 1, 0, 1, 0.
  for (int i = 0; i < num; ++i) {
    Bullet* b = CodeFragment::CrateBullet(name, transform()->position(), attackTag, attackPowe);
    if (!b) return;  // logged by the pool
    b->harmSource = shooter;
    engine::Vector3 d = facing;
    if (step > 0.0f) {
      const float yaw = glm::radians(base + step * static_cast<float>(i));
      d = glm::angleAxis(yaw, engine::Vector3(0.0f, 1.0f, 0.0f)) * facing;
    }
    // Deliberate: a homing launcher that finds no target sends the bullet straight instead of
    // leaving it half launched.
    if (trackBullet && !targets.empty())
      b->DOMove(targets[static_cast<size_t>(i) % targets.size()], power, d);
    else
      b->DOMove(d, power);
  }
}

void Launcher::bindFields(engine::FieldBinder& b) {
  Weapon::bindFields(b);
  b.field("continuousCD", &Launcher::continuousCD);
  b.field("bullets", &Launcher::bullets);
  b.field("trackBullet", &Launcher::trackBullet);
  b.field("currentBullet", &Launcher::currentBullet);
}
