/*
 * Runs a pooled shot from launch to burst. init resets the reused object, one of the DOMove
 * overloads starts it, and Update carries straight and homing flights while the rigidbody carries
 * thrown ones. Contacts from both child volumes arrive in onTrigger, where harmType decides
 * between damage, bouncing and exploded(). exploded() swaps the flight volume for the blast volume
 * and starts burst(), which ends in destroy(). The active state of _colliderGO is the shared sign
 * that the bullet is still in flight.
 */
#include "actors/Bullet.h"

#include "actors/BattleSound.h"

#include <algorithm>
#include <cmath>

#include "actors/Actor.h"
#include "actors/CodeFragment.h"
#include "actors/ColliderListener.h"
#include "actors/EffectsManager.h"
#include "actors/Launcher.h"
#include "actors/TargetQuery.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/Utils.h"

void Bullet::Awake() {
  // Kept because Pierce hits count attNum and ejectionNum down; init copies these values back for
  // the next shot.
  templateAttNum_ = attNum;
  templateEjectionNum_ = ejectionNum;
  // The flight and blast volumes sit on child objects; their relays report here.
  for (const auto& go : {_colliderGO, _triggerGO}) {
    if (!go) continue;
    ColliderListener* relay = go->GetComponent<ColliderListener>();
    if (!relay) relay = go->AddComponent<ColliderListener>();
    // Both volumes share one handler, so onTrigger tells flight from blast by flying(), not by
    // which relay called.
    relay->onTriggerEnter = [this](engine::Collider* other) { onTrigger(other); };
  }
  gameOverSub_ = GameEvents::OnGameOver.subscribe([this](bool success) { onGameOver(success); });
}

void Bullet::onGameOver(bool) {
  if (gameObject()->activeInHierarchy()) destroy();
}

// True from init until exploded() switches the flight volume off. A bullet without _colliderGO
// never counts as flying.
bool Bullet::flying() const {
  return _colliderGO && _colliderGO->activeSelf();
}

// Must run before DOMove, which drops a straight launch on an inactive bullet. It also resets
// harmSource, so a caller with its own source assigns it afterwards.
void Bullet::init(const std::string& tag, int64_t powe) {
  attackTag = tag;
  attackPowe = powe;
  harmSource = HarmSource{HarmKind::Bullet, 0};
  // Deliberate: a pooled bullet starts every shot with its template's decays and bounces, not
  // with what its previous flights left over.
  attNum = templateAttNum_;
  ejectionNum = templateEjectionNum_;
  if (_colliderGO) _colliderGO->SetActive(true);
  if (_triggerGO) _triggerGO->SetActive(false);
  if (_rigidbody) _rigidbody->setIsKinematic(false);
  if (explodeEffects) explodeEffects->SetActive(false);
  // A burst still pending from the previous use would reach destroy() and end the new shot early.
  if (actionSequence.running()) StopCoroutine(actionSequence);
  move_ = Move::None;
  traceTarget.reset();
  isRunTrace = false;
  transform()->setEulerAngles(engine::Vector3(0.0f));
  // Clearing comes after the creator has placed the bullet, so the trail does not stretch from the
  // old spot to the new one.
  if (trailRenderer) trailRenderer->Clear();
  if (splitLauncher) {
    splitLauncher->close();
    splitLauncher->attackTag = tag;
  }
  SetActive(true);
}

// Ends the scripted move. It may deactivate the bullet, so callers that go on must check that it
// is still active.
void Bullet::stopMove() {
  const Move was = move_;
  move_ = Move::None;
  // The end of a straight flight: an untouched bullet with no bounces left is gone.
  if (was == Move::Line && flying() && ejectionNum <= 0) destroy();
}

void Bullet::startMove(Move kind, const engine::Vector3& to, float speed) {
  move_ = kind;
  moveTo_ = to;
  moveSpeed_ = speed;
}

void Bullet::DOMove(const engine::Vector3& vector, float p) {
  power = p;
  switch (moveType) {
    case BulletMoveType::Line:
    // Deliberate: a homing bullet launched with no target flies straight like a plain one
    // instead of waiting at the muzzle with its collider live.
    case BulletMoveType::Trace:
      // Cancels a running straight move first. If that bullet had no bounces left, stopMove has
      // just destroyed it, hence the check below.
      stopMove();
      if (!gameObject()->activeInHierarchy()) return;
      transform()->setEulerAngles(engine::Vector3(0.0f, Utils::GetVectorYaw(vector), 0.0f));
      // The end point is p times the vector away, and survivalTime acts as the speed in units per
      // second. A unit vector with p 10 and survivalTime 5 gives a flight of 2 seconds.
      startMove(Move::Line, transform()->position() + vector * p, survivalTime);
      break;
    case BulletMoveType::Toss:
      // Needs the non-kinematic body that init sets up. move_ stays None, so Update leaves the
      // path to physics.
      if (_rigidbody)
        _rigidbody->AddForce((vector + GameConfig::GrenadeParabola) * p,
                             engine::ForceMode::VelocityChange);
      break;
  }
}

void Bullet::DOMove(Actor* target, float p, const engine::Vector3& vector) {
  traceTarget = target;
  power = p;
  isRunTrace = false;
  move_ = Move::None;
  transform()->setEulerAngles(engine::Vector3(0.0f, Utils::GetVectorYaw(vector), 0.0f));
  // The first leg runs at speed p; when it ends, Update sets isRunTrace and the homing begins.
  startMove(Move::TraceStart, transform()->position() + vector, p);
}

void Bullet::Update() {
  const float dt = engine::Time::deltaTime();
  if (move_ != Move::None) {
    const engine::Vector3 at = TargetQuery::worldPosition(transform());
    const engine::Vector3 left = moveTo_ - at;
    const float dist = glm::length(left);
    const float step = moveSpeed_ * dt;
    // Snaps to the end point when this frame would reach or pass it, which also keeps a zero
    // distance out of the division below. With speed 10 and a frame of 0.02 s the step is 0.2, so
    // the last 0.2 units are covered at once. A speed of zero or less arrives immediately.
    if (step >= dist || moveSpeed_ <= 0.0f) {
      transform()->setPosition(moveTo_);
      const Move ended = move_;
      if (ended == Move::TraceStart) {
        move_ = Move::None;
        isRunTrace = true;
      } else {
        stopMove();
      }
    } else {
      transform()->setPosition(at + left * (step / dist));
    }
    return;
  }
  if (!isRunTrace || moveType != BulletMoveType::Trace || !flying()) return;
  Actor* target = traceTarget.get();
  if (target && target->isCanSelected) {
    // Aims half a unit above the target's origin and turns toward it anew each frame, moving at
    // power units per second.
    engine::Vector3 dir = TargetQuery::worldPosition(target->transform()) +
                          engine::Vector3(0.0f, 0.5f, 0.0f) -
                          TargetQuery::worldPosition(transform());
    const float len = glm::length(dir);
    if (len < 1e-5f) return;
    dir /= len;
    transform()->setEulerAngles(engine::Vector3(0.0f, Utils::GetVectorYaw(dir), 0.0f));
    transform()->setLocalPosition(transform()->localPosition() + dir * power * dt);
  } else {
    // A target that is gone or can no longer be selected ends the chase in a burst on the spot.
    exploded();
  }
}

void Bullet::onTrigger(engine::Collider* other) {
  if (!other || !gameObject()->activeInHierarchy()) return;
  const std::string& tag = other->tag();
  const bool isTarget = tag == attackTag;
  const bool isSolid = tag == GameConfig::BildTag || (tag == GameConfig::FloorTag && !ignoreFloor);
  if (!isTarget && !isSolid) return;
  Actor* actor = isTarget ? other->GetComponent<Actor>() : nullptr;
  // Lives until the function returns, so it spans each takeDamage call in the switch.
  const HarmScope by(harmSource);
  switch (harmType) {
    case BulletHarmType::Collision:
      if (!flying()) return;
      // Bursting first turns the flight volume off, so a second contact fails the flying() check
      // and one bullet harms one actor.
      exploded();
      if (actor) actor->takeDamage(attackPowe);
      break;
    case BulletHarmType::Explosion:
      // Two phases share this case. In flight, a contact only sets off the burst; afterwards,
      // actors entering the open blast volume take the damage.
      if (!flying()) {
        if (_triggerGO && _triggerGO->activeSelf() && actor) actor->takeDamage(attackPowe);
        return;
      }
      // A split bullet passes through targets and bursts only on solid ground or buildings.
      if (isSplitBullet && !isSolid) return;
      if (actionSequence.running()) StopCoroutine(actionSequence);
      exploded();
      break;
    case BulletHarmType::Effect:
      if (flying()) exploded();
      break;
    case BulletHarmType::Pierce:
      if (!flying()) return;
      if (isSolid) {
        exploded();
        return;
      }
      if (actor) actor->takeDamage(attackPowe);
      // The hit is dealt before the weakening. With attackPowe 100, attRatio 0.5 and attNum 2,
      // successive targets take 100, 50, 25 and then 25 again.
      if (attNum >= 1) {
        --attNum;
        attackPowe =
            static_cast<int32_t>(static_cast<double>(attRatio) * static_cast<double>(attackPowe));
      }
      if (ejectionNum >= 1) {
        // ejectionRange is compared as a squared distance, so 25 reaches targets 5 units away.
        Actor* next =
            CodeFragment::getNearestTargetByTag(attackTag, transform()->position(), ejectionRange);
        if (next) {
          engine::Vector3 d = next->transform()->position() - transform()->position();
          d.y = 0.0f;
          const float len = glm::length(d);
          DOMove(len > 1e-6f ? d / len : transform()->forward(), power);
          // Counted down only after DOMove, whose stopMove destroys a straight-flying bullet with
          // ejectionNum 0. Decrementing first would lose the last bounce.
          --ejectionNum;
        } else {
          exploded();
        }
      }
      break;
    case BulletHarmType::Ejection:
      break;
    case BulletHarmType::Distance:
      if (actor) {
        engine::Vector3 d = actor->transform()->position() - transform()->position();
        d.y = 0.0f;
        // Deliberate: a bullet with no reach (power 0 or less) deals the fall-off's floor, where
        // the division would give no number or full damage at any distance.
        const float factor =
            power > 0.0f ? std::clamp(1.0f - std::fabs(glm::length(d)) / power, 0.3f, 1.0f) : 0.3f;
        actor->takeDamage(static_cast<int64_t>(factor * static_cast<float>(attackPowe)));
      }
      break;
  }
}

void Bullet::exploded() {
  if (_colliderGO) _colliderGO->SetActive(false);
  if (_triggerGO) _triggerGO->SetActive(true);
  if (_rigidbody) {
    _rigidbody->setVelocity(engine::Vector3(0.0f));
    _rigidbody->setIsKinematic(true);
  }
  if (explodeEffects) explodeEffects->SetActive(true);
  move_ = Move::None;
  isRunTrace = false;
  if (harmType == BulletHarmType::Effect)
    if (EffectsManager* effects = EffectsManager::Manage()) {
      const HarmScope by(harmSource);
      effects->playEffects(effectsType, transform()->position(), 4.0f, attackPowe, attackTag);
    }
  if (harmType == BulletHarmType::Explosion) playBattleSound(3005);
  if (actionSequence.running()) StopCoroutine(actionSequence);
  // Replaces any earlier burst, so just one timer leads to destroy().
  actionSequence = StartCoroutine(burst());
  // The fragments get the current attackPowe, after any weakening, and a third of the launch
  // power: 9 becomes 3.
  if (splitLauncher) splitLauncher->startAttack(attackPowe, splitNum, power / 3.0f, splitAngle);
}

engine::Routine Bullet::burst() {
  if (harmType == BulletHarmType::Explosion) {
    co_await engine::WaitForSeconds(0.05f);
    // An Explosion blast harms only for the first 0.05 seconds; the bullet then stays up to a full
    // second so its effect can be seen.
    closeTrigger();
    co_await engine::WaitForSeconds(0.95f);
  } else {
    co_await engine::WaitForSeconds(1.0f);
  }
  destroy();
}

void Bullet::closeTrigger() {
  if (_triggerGO) _triggerGO->SetActive(false);
}

// Deactivates the object instead of freeing it, which leaves it reusable for a later shot.
void Bullet::destroy() {
  move_ = Move::None;
  if (explodeEffects) explodeEffects->SetActive(false);
  SetActive(false);
}

// Binds just the values a template sets. Per-shot state such as attackTag and traceTarget is left
// out, because init and DOMove fill it.
void Bullet::bindFields(engine::FieldBinder& b) {
  b.field("moveType", &Bullet::moveType);
  b.field("harmType", &Bullet::harmType);
  b.field("_rigidbody", &Bullet::_rigidbody);
  b.field("_colliderGO", &Bullet::_colliderGO);
  b.field("_triggerGO", &Bullet::_triggerGO);
  b.field("trailRenderer", &Bullet::trailRenderer);
  b.field("ignoreFloor", &Bullet::ignoreFloor);
  b.field("survivalTime", &Bullet::survivalTime);
  b.field("explodeEffects", &Bullet::explodeEffects);
  b.field("effectsType", &Bullet::effectsType);
  b.field("attNum", &Bullet::attNum);
  b.field("attRatio", &Bullet::attRatio);
  b.field("ejectionNum", &Bullet::ejectionNum);
  b.field("ejectionRange", &Bullet::ejectionRange);
  b.field("isSplitBullet", &Bullet::isSplitBullet);
  b.field("splitNum", &Bullet::splitNum);
  b.field("splitAngle", &Bullet::splitAngle);
  b.field("splitLauncher", &Bullet::splitLauncher);
}
