/*
 * Carries a pooled trap shot from loading to return. init stores damage and power and holds the
 * body kinematic; DoMove then starts either a physics roll, ended by a coroutine, or a straight
 * tween, ended by its callback. Collisions and triggers both lead to harm, which counts only while
 * isMove is set. Both endings and the game-over event go through clear, which stills the body and
 * deactivates the object.
 */
#include "actors/TrapBullet.h"

#include "actors/Actor.h"
#include "actors/Trap.h"
#include "battle/SquadHarm.h"
#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "frame/GameEvents.h"

void TrapBullet::Awake() {
  if (!rbody) rbody = GetComponent<engine::Rigidbody>();
}

void TrapBullet::OnDestroy() {
  engine::Tweens::Kill(transform());
  overSub_.reset();
}

void TrapBullet::init(int64_t value, float p) {
  hurtValue = value;
  power = p;
  isMove = false;
  if (rbody) rbody->setIsKinematic(true);
  if (effect) effect->gameObject()->SetActive(false);
  // One subscription serves every shot of a pooled bullet.
  if (!overSub_) overSub_ = GameEvents::OnGameOver.subscribe([this](bool) { clear(); });
}

void TrapBullet::DoMove(const engine::Vector3& dir) {
  if (power <= 0.0f) return;
  isMove = true;
  lifeTime = survivalTime;
  if (rbody) rbody->setIsKinematic(false);
  if (moveType == TrapBulletMoveType::Roll) {
    if (rbody) {
      rbody->setUseGravity(true);
      // The ball leaves from rest. (A sleep asked for here would be applied after the push and
      // leave the ball lying where it was made.)
      rbody->setVelocity(engine::Vector3(0.0f));
      rbody->setAngularVelocity(engine::Vector3(0.0f));
      const float len2 = glm::dot(dir, dir);
      const engine::Vector3 unit = len2 > 1e-12f ? dir / std::sqrt(len2) : engine::Vector3(0.0f);
      // The speed grows with the square of the distance in dir: length 3 and power 1 give 9 + 30 =
      // 39, whatever the body's mass, since VelocityChange ignores it. A zero dir gives a zero
      // unit and so no push.
      rbody->AddForce(unit * (len2 + 30.0f) * power, engine::ForceMode::VelocityChange);
    }
    StartCoroutine(rollLife());
  } else if (moveType == TrapBulletMoveType::Line) {
    engine::Tweens::Kill(transform());
    // The beam is carried by its tween, not by the simulation.
    if (rbody) rbody->setIsKinematic(true);
    if (glm::dot(dir, dir) > 1e-12f) transform()->LookAt(transform()->position() + dir);
    // For a line shot lifeTime serves as the speed, not the duration: a unit dir with power 2
    // covers 10 units, and a survivalTime of 4 makes that 2.5 seconds.
    const engine::Vector3 to = transform()->position() + dir * power * 5.0f;
    const float distance = glm::length(to - transform()->position());
    // Deliberate: a bullet with no speed of its own ends at once instead of dividing by zero.
    const float seconds = lifeTime > 0.0f ? distance / lifeTime : 0.0f;
    engine::Ref<TrapBullet> self(this);
    engine::DOMove(transform(), to, seconds).SetEase(engine::Ease::Linear).OnComplete([self] {
      if (TrapBullet* b = self.get()) b->clear();
    });
  }
}

// Each wait of 0.01 s takes 0.02 off the life, so a survivalTime of 1 lasts about 50 waits.
engine::Routine TrapBullet::rollLife() {
  while (true) {
    co_await engine::WaitForSeconds(0.01f);
    lifeTime -= 0.02f;
    if (lifeTime <= 0.0f) break;
  }
  clear();
}

void TrapBullet::harm(engine::Collider* other) {
  if (!isMove || !other) return;
  for (const std::string& tag : hurtTags) {
    if (tag != other->tag()) continue;
    Actor* actor = other->GetComponent<Actor>();
    const DActor* record = actor ? actor->getActorData() : nullptr;
    // Needs a record as well as the tag: model 3039 can be hurt, 3040 and above are passed over.
    if (record && record->model < FirstTrapModel && actor->isCanSelected) {
      const HarmScope by(HarmSource{HarmKind::Trap, 0});
      actor->takeDamage(hurtValue);
    }
  }
}

void TrapBullet::OnCollisionEnter(const engine::Collision& collision) {
  harm(collision.collider);
}

void TrapBullet::OnTriggerEnter(engine::Collider* other) {
  harm(other);
}

void TrapBullet::clear() {
  engine::Tweens::Kill(transform());
  if (rbody) {
    rbody->setIsKinematic(true);
    rbody->setUseGravity(false);
    rbody->Sleep();
  }
  isMove = false;
  StopAllCoroutines();
  // The subscription outlives the shot, so game over also reaches bullets already inactive; the
  // check keeps them from being deactivated again.
  if (gameObject()->activeSelf()) SetActive(false);
}

void TrapBullet::bindFields(engine::FieldBinder& b) {
  b.field("rbody", &TrapBullet::rbody);
  b.field("effect", &TrapBullet::effect);
  b.field("survivalTime", &TrapBullet::survivalTime);
  b.field("moveType", &TrapBullet::moveType);
  b.field("hurtTags", &TrapBullet::hurtTags);
}
