/*
 * Turns one startAttack into a shot with a warning before it. The trap's type picks the direction,
 * then the startFire coroutine shows the warning, waits, fires from the launch points and closes
 * the weapon. The event subscription keeps fireDir current for rolling balls, and a timer set in
 * close shows the attack model again.
 */
#include "actors/TrapLauncher.h"

#include <cmath>

#include "actors/CodeFragment.h"
#include "actors/Trap.h"
#include "actors/TrapBullet.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/GameEvents.h"

void TrapLauncher::Awake() {
  trigeSub_ = GameEvents::OnTrigeTrap.subscribe([this](engine::Vector3 d) { attackEvent(d); });
  if (holder) curTrap = holder->GetComponent<Trap>();
}

void TrapLauncher::OnDestroy() {
  reload_.Cancel();
  trigeSub_.reset();
}

void TrapLauncher::startAttack(int64_t power, int, float attackTime, float) {
  attackPower = power;
  // Tried again here because holder may have been unset when Awake ran.
  if (!curTrap && holder) curTrap = holder->GetComponent<Trap>();
  const int type = curTrap ? curTrap->trapType() : -1;
  warningTime = curTrap && curTrap->isPlaced() ? curTrap->curTrapData.warnTime : 1.0f;
  // The attackTime argument is used as the bullet's power here, not as a time.
  shotPower = attackTime;
  if (type == TrapType::Laser)
    StartCoroutine(startFire(transform()->forward()));
  else if (type == TrapType::RollingBall)
    StartCoroutine(startFire(fireDir));
}

// dir is a copy held by the coroutine, so a new fireDir during the warning does not turn this
// shot.
engine::Routine TrapLauncher::startFire(engine::Vector3 dir) {
  _attcakState = true;
  setEffectsState(true);
  if (effect) {
    effect->SetActive(true);
    engine::Transform* t = effect->transform();
    const engine::Vector3 e = t->localEulerAngles();
    // Only an unturned effect is aimed; close sets the angles back to zero so the next shot aims
    // afresh. With forward on +Z and dir on +X the yaw is 90 - 0 = 90 degrees.
    if (e.x == 0.0f && e.y == 0.0f && e.z == 0.0f) {
      const engine::Vector3 f = t->forward();
      const float yaw = glm::degrees(std::atan2(dir.x, dir.z) - std::atan2(f.x, f.z));
      t->setLocalEulerAngles(engine::Vector3(0.0f, yaw, 0.0f));
    }
    if (warningTime > 0.0f) co_await engine::WaitForSeconds(warningTime);
    effect->SetActive(false);
  }
  if (attackModel) attackModel->SetActive(false);
  fire(dir);
  // Has to stay last: Weapon::close stops all coroutines, this one included.
  close();
}

void TrapLauncher::fire(const engine::Vector3& dir) {
  if (bullets.empty()) {
    engine::Log::Warning("TrapLauncher ", gameObject()->name(), ": no trap bullet named");
    return;
  }
  for (engine::Transform* point : trapWlaunchPoints) {
    if (!point) continue;
    TrapBullet* b =
        CodeFragment::CrateTrapBullet(bullets[0], point->position(), 1.0f, attackPower, shotPower);
    if (!b) return;  // logged by the loader
    b->DoMove(dir);
  }
}

void TrapLauncher::close() {
  Weapon::close();
  // Cancelling first leaves one pending timer, counted from the latest close.
  reload_.Cancel();
  engine::Ref<TrapLauncher> self(this);
  reload_ = engine::Timer::Register(1.0f, [self] {
    if (TrapLauncher* l = self.get(); l && l->attackModel) l->attackModel->SetActive(true);
  });
  if (effect) effect->transform()->setLocalEulerAngles(engine::Vector3(0.0f));
}

void TrapLauncher::bindFields(engine::FieldBinder& b) {
  Weapon::bindFields(b);
  b.field("effect", &TrapLauncher::effect);
  b.field("trapWlaunchPoints", &TrapLauncher::trapWlaunchPoints);
  b.field("bullets", &TrapLauncher::bullets);
  b.field("attackModel", &TrapLauncher::attackModel);
}
