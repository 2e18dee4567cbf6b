/*
 * Runs a trap that is either placed from TrapData or spawned from an enemy record; hasTrapData
 * tells which one supplies the numbers. The battle state event or a direct tryDoAttack starts the
 * startFire coroutine, which fires, arms the trigger zone and then moves the parts and repeats
 * volleys frame by frame. Heroes entering the zone reach onZoneEnter through a listener, which
 * releases monsters or the rolling ball. isAttack allows one running loop at a time, and
 * SetActive(false) ends it and makes a new start possible.
 */
#include "actors/Trap.h"

#include <cmath>

#include "actors/ColliderListener.h"
#include "actors/Weapon.h"
#include "battle/BattleData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"

void Trap::Awake() {
  Enemy::Awake();
  if (trigerGo) {
    ColliderListener* relay = trigerGo->GetComponent<ColliderListener>();
    // The zone is an object of its own, so its trigger events have to be relayed here; a listener
    // already on it is reused.
    if (!relay) relay = trigerGo->AddComponent<ColliderListener>();
    relay->onTriggerEnter = [this](engine::Collider* other) { onZoneEnter(other); };
  }
}

void Trap::OnDestroy() {
  rearm_.Cancel();
  // The subscribed handler captures a bare this, so it must be dropped before the trap is gone.
  battleSub_.reset();
  Enemy::OnDestroy();
}

int Trap::trapType() const {
  if (hasTrapData) return curTrapData.type;
  // Enemy models for traps count up from FirstTrapModel, so FirstTrapModel + 2 is type 2; -1 means
  // there is no data at all.
  return enemyData ? enemyData->model - FirstTrapModel : -1;
}

void Trap::init(const TrapData& tD) {
  curTrapData = tD;
  hasTrapData = true;
  enemyData = nullptr;
  if (trigerGo) {
    engine::Transform* zone = trigerGo->transform();
    const engine::Vector3 s = zone->localScale();
    // A monster zone with lw (4, 6) is scaled to 4 by 6 and keeps its height; otherwise radius 3
    // gives (3, 3, 3).
    if (tD.type == TrapType::Monster && (tD.lw.x != 0.0f || tD.lw.y != 0.0f))
      zone->setLocalScale(engine::Vector3(tD.lw.x, s.y, tD.lw.y));
    else
      zone->setLocalScale(engine::Vector3(static_cast<float>(tD.radius)));
  }
  transform()->setEulerAngles(engine::Vector3(0.0f, static_cast<float>(tD.angle), 0.0f));
  // One subscription is enough: a second start is refused by the isAttack guard anyway.
  if (!battleSub_)
    battleSub_ = GameEvents::OnBattleState.subscribe([this](bool s) { startAttack(s); });
}

void Trap::init(DEmeny* emeny) {
  hasTrapData = false;
  curTrapData = TrapData{};
  Enemy::init(emeny);
}

void Trap::startAttack(bool gamestate) {
  // A false state does not stop a running trap; that is left to SetActive(false).
  if (gamestate && !isAttack && gameObject()->activeInHierarchy()) tryDoAttack();
}

bool Trap::tryDoAttack() {
  if (isAttack) return false;
  // Set before the coroutine starts, because its loop ends as soon as it finds the flag cleared.
  isAttack = true;
  if (hasTrapData) {
    currentTrapType = curTrapData.type;
    motionFrequency = curTrapData.motionFrequency;
    attackInterval = curTrapData.attackInterval;
    StartCoroutine(startFire(curTrapData.hurtValue, curTrapData.num, curTrapData.shotPower,
                             curTrapData.attackInterval));
  } else {
    // Without TrapData the enemy record fills the same roles: speed becomes motionFrequency and
    // interval becomes attackInterval.
    dactor = actorData;
    currentTrapType = trapType();
    motionFrequency = actorData ? actorData->speed : 0.0f;
    attackInterval = actorData ? actorData->interval : 0.0f;
    const int64_t ap = actorData ? static_cast<int64_t>(static_cast<double>(coefficientAttack()) *
                                                        static_cast<double>(actorData->attack))
                                 : 0;
    StartCoroutine(startFire(ap, actorData ? actorData->attackNum : 0,
                             actorData ? actorData->attackTime : 0.0f, attackInterval));
  }
  return true;
}

void Trap::fire(int64_t ap, int attacknum, float intervalpower, float interval) {
  if (mainWeapon) mainWeapon->startAttack(ap, attacknum, intervalpower, interval);
}

// Types not listed here get no repeated volleys from startFire; its loop then only moves their
// parts.
bool Trap::cycles() const {
  switch (currentTrapType) {
    case TrapType::FireFighting:
    case TrapType::GroundFire:
    case TrapType::RevolvingFire:
    case TrapType::Laser:
    case TrapType::Helicopter:
    case TrapType::BowArrow:
      return true;
    default:
      return false;
  }
}

engine::Routine Trap::startFire(int64_t ap, int attacknum, float intervalpower, float interval) {
  float curAttackInterval = 0.0f;
  float curStopattackInterval = attackInterval;
  // A restarted trap begins from its rest pose. partsEurle holds the running angles that moveParts
  // adds to and writes back.
  if (movingParts) {
    movingParts->setLocalPosition(engine::Vector3(0.0f));
    movingParts->setLocalEulerAngles(engine::Vector3(0.0f));
    partsEurle = movingParts->localEulerAngles();
  }
  partsCurDir = engine::Vector3(0.0f);
  const float cooling = hasTrapData ? curTrapData.coolingTime : 0.0f;
  if (cooling > 0.0f) co_await engine::WaitForSeconds(cooling);
  // The rolling ball is held back until a hero enters the zone.
  if (currentTrapType != TrapType::RollingBall) fire(ap, attacknum, intervalpower, interval);
  // Armed only after the cooling time, since onZoneEnter ignores entries while the zone is
  // inactive.
  if (trigerGo) trigerGo->SetActive(true);
  while (true) {
    co_await engine::EndOfFrame();
    if (!isAttack) co_return;
    const float dt = engine::Time::deltaTime();
    moveParts(dt);
    // With an interval of zero the branch below would close the weapon on every frame.
    if (!cycles() || attackInterval <= 0.0f) continue;
    if (curAttackInterval > 0.0f) {
      curAttackInterval -= dt;
      // With attackInterval 2 a volley stays open for 2 s, then closeWeapon runs and the countdown
      // from 2 reaches 0.1 about 1.9 s later, when the next volley fires. A laser restarts the
      // countdown at once, so it fires about every 1.9 s without closing in between.
      if (curAttackInterval <= 0.1f) {
        fire(ap, attacknum, intervalpower, interval);
        curStopattackInterval = 0.0f;
        curAttackInterval = currentTrapType == TrapType::Laser ? attackInterval : 0.0f;
      }
    } else {
      curStopattackInterval += dt;
      if (curStopattackInterval >= attackInterval) {
        closeWeapon();
        curAttackInterval = attackInterval;
      }
    }
  }
}

void Trap::moveParts(float dt) {
  if (!movingParts || motionFrequency <= 0.0f) return;
  switch (currentTrapType) {
    case TrapType::FireFighting:
    case TrapType::RevolvingFire:
    case TrapType::Laser:
      // Ten degrees per second for each unit of motionFrequency: 3 turns the part by 30 degrees a
      // second.
      partsEurle.y += dt * motionFrequency * 10.0f;
      movingParts->setLocalEulerAngles(partsEurle);
      break;
    case TrapType::CutterWheel: {
      if (moverPaths.empty()) return;
      if (moveIndex < 0 || moveIndex >= static_cast<int>(moverPaths.size())) moveIndex = 0;
      engine::Transform* next = moverPaths[static_cast<size_t>(moveIndex)];
      if (!next) return;
      partsCurDir = next->position() - movingParts->position();
      // The length is squared, so a point counts as reached within about 0.32 units. The spin then
      // reverses and the index moves on, wrapping from the last point to the first.
      if (glm::dot(partsCurDir, partsCurDir) > 0.1f) {
        partsEurle.x += static_cast<float>(moveParameter);
        movingParts->setLocalEulerAngles(partsEurle);
        movingParts->setPosition(movingParts->position() +
                                 glm::normalize(partsCurDir) * motionFrequency * dt);
      } else {
        moveParameter = -moveParameter;
        moveIndex = (moveIndex + 1) % static_cast<int>(moverPaths.size());
      }
      break;
    }
    default:
      break;
  }
}

void Trap::onZoneEnter(engine::Collider* other) {
  if (!other || other->tag() != GameConfig::RoleTag) return;
  Actor* hero = other->GetComponent<Actor>();
  if (!hero || !hero->isCanSelected) return;
  if (!trigerGo || !trigerGo->activeSelf()) return;
  // Disarmed at once, so the next hero of the same group does not set the trap off again. Only the
  // rolling ball schedules a rearm below.
  trigerGo->SetActive(false);
  const int type = trapType();
  if (type == TrapType::Monster) {
    const engine::Vector3& section = curTrapData.monsterSection;
    // A section of (0, 0) means that no monsters are released.
    if (section.x != 0.0f || section.y != 0.0f)
      if (BattleData* battle = BattleData::Manage())
        battle->analyzingMonsterInterval(engine::Vector2(section.x, section.y), 0.0f, true);
    return;
  }
  if (type != TrapType::RollingBall) return;
  GameEvents::OnTrigeTrap.Invoke(hero->transform()->position() - transform()->position());
  if (hasTrapData) {
    fire(curTrapData.hurtValue, curTrapData.num, curTrapData.shotPower, curTrapData.attackInterval);
  } else if (actorData) {
    fire(static_cast<int64_t>(static_cast<double>(coefficientAttack()) *
                              static_cast<double>(actorData->attack)),
         actorData->attackNum, actorData->attackTime, actorData->interval);
  }
  const float rearmAfter =
      hasTrapData ? curTrapData.attackInterval : (actorData ? actorData->interval : 0.0f);
  engine::Ref<Trap> self(this);
  // Keeps a single rearm pending. With an interval of 5 the zone comes back after 5 s, provided
  // the trap is still active then.
  rearm_.Cancel();
  rearm_ = engine::Timer::Register(rearmAfter, [self] {
    if (Trap* t = self.get(); t && t->trigerGo && t->gameObject()->activeInHierarchy())
      t->trigerGo->SetActive(true);
  });
}

void Trap::doDeath() {
  // Target searches count only selectable units, so the trap drops out of them first.
  // Enemy::doDeath is not called.
  isCanSelected = false;
  closeWeapon();
  SetActive(false);
}

void Trap::SetActive(bool value) {
  if (!value) {
    // The loop, the rearm timer and the weapon are stopped before the base class switches the trap
    // off, so none of them acts on an inactive trap.
    StopAllCoroutines();
    isAttack = false;
    rearm_.Cancel();
    closeWeapon();
    if (trigerGo) trigerGo->SetActive(false);
  }
  Enemy::SetActive(value);
  // A trap stands where it was put: its body only carries the harm volumes.
  if (_rigidbody) _rigidbody->setIsKinematic(true);
  // Comes after Enemy::SetActive so that it has the last word: a placed trap cannot be targeted,
  // while one from an enemy record keeps what the base class set.
  if (value && hasTrapData) isCanSelected = false;
}

// The three bound parts are optional; the code above checks for a missing zone, moving part or
// path point before using it.
void Trap::bindFields(engine::FieldBinder& b) {
  Enemy::bindFields(b);
  b.field("trigerGo", &Trap::trigerGo);
  b.field("movingParts", &Trap::movingParts);
  b.field("moverPaths", &Trap::moverPaths);
}
