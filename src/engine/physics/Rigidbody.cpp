/*
 * Keeps the body's settings and motion in plain fields and, while a BodyBinding exists, carries
 * changes over to its Bullet body. Settings go through refresh(), velocities and forces act on the
 * btRigidBody at once, and MovePosition and MoveRotation only leave a target in the binding for
 * the step. Without a binding the same calls work on the stored fields or the Transform. Linear
 * pushes also pass through knockBack(), which hands a steered body to the simulation.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine {

using detail::toBt;
using detail::toGlm;

namespace {
bool finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// Mass, gravity, drag and constraints take effect at once, so an impulse right after them
// sees them; the world re-files the body at its next sync.
void refresh(detail::BodyBinding* bb) {
  // A query syncs again only when this count or the Transform stamp has moved, so an uncounted
  // edit could leave it reading the old state.
  ++detail::physicsEdits;
  if (!bb) return;
  if (auto* world = Engine::current().findSystem<PhysicsWorld>()) world->impl().applySettings(*bb);
  bb->settingsDirty = true;
}
}  // namespace

Rigidbody::~Rigidbody() {
  if (!Engine::hasCurrent()) return;
  if (auto* world = Engine::current().findSystem<PhysicsWorld>()) {
    if (binding_) world->removeRigidbody(this);
    // Needed even without a binding, because colliders link to the nearest Rigidbody component
    // whether or not it is in the world.
    world->bodyComponentsChanged();
  }
}

void Rigidbody::Awake() {
  if (auto* world = Engine::current().findSystem<PhysicsWorld>()) world->bodyComponentsChanged();
}

void Rigidbody::OnEnable() {
  // system() creates the world on first use; the teardown paths use findSystem() so that they do
  // not create one.
  Engine::current().system<PhysicsWorld>().addRigidbody(this);
}

void Rigidbody::OnDisable() {
  if (auto* world = Engine::current().findSystem<PhysicsWorld>()) world->removeRigidbody(this);
}

void Rigidbody::setMass(float value) {
  // Written as a negated comparison so that NaN fails it too; isfinite() then rejects infinity.
  if (!(value > 0.0f) || !std::isfinite(value)) {
    Log::Warning("Rigidbody on '", gameObject() ? name() : std::string("?"), "': mass ", value,
                 " must be positive; kept ", mass_);
    return;
  }
  mass_ = value;
  refresh(binding_);
}

void Rigidbody::setIsKinematic(bool value) {
  if (isKinematic_ == value) return;
  isKinematic_ = value;
  refresh(binding_);
}

void Rigidbody::setUseGravity(bool value) {
  if (useGravity_ == value) return;
  useGravity_ = value;
  refresh(binding_);
}

void Rigidbody::setDrag(float value) {
  // Bad values become 0 here instead of being refused: both -2 and NaN leave a drag of 0.
  drag_ = std::isfinite(value) && value > 0.0f ? value : 0.0f;
  refresh(binding_);
}

void Rigidbody::setAngularDrag(float value) {
  angularDrag_ = std::isfinite(value) && value > 0.0f ? value : 0.0f;
  refresh(binding_);
}

void Rigidbody::setConstraints(unsigned bits) {
  // FreezeAll covers bits 1 to 6, which is 126, so 255 is stored as 126 and 1 as None.
  constraints_ = bits & RigidbodyConstraints::FreezeAll;
  refresh(binding_);
}

Vector3 Rigidbody::velocity() const {
  return binding_ ? toGlm(binding_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const Vector3& value) {
  if (!finite(value)) {
    Log::Warning("Rigidbody.velocity: ignored a non-finite value");
    return;
  }
  // Stored before the kinematic check, so the field keeps the value even when the Bullet body is
  // left alone.
  velocity_ = value;
  if (isKinematic_) return;
  knockBack();
  if (!binding_) return;
  // The factor scales each axis: with (1, 0, 1), a velocity of (3, 5, 0) becomes (3, 0, 0).
  binding_->body->setLinearVelocity(toBt(value) * binding_->body->getLinearFactor());
  // Bullet does not wake a sleeping body when its velocity is set.
  binding_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return binding_ ? toGlm(binding_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vector3& value) {
  if (!finite(value)) {
    Log::Warning("Rigidbody.angularVelocity: ignored a non-finite value");
    return;
  }
  angularVelocity_ = value;
  if (!binding_ || isKinematic_) return;
  binding_->body->setAngularVelocity(toBt(value) * binding_->body->getAngularFactor());
  binding_->body->activate(true);
}

Vector3 Rigidbody::position() const {
  // Until the binding is marked posed the Transform answers, and with no Transform the origin
  // does.
  if (binding_ && binding_->posed) return toGlm(binding_->body->getWorldTransform().getOrigin());
  return transform() ? transform()->position() : Vector3(0.0f);
}

Quaternion Rigidbody::rotation() const {
  if (binding_ && binding_->posed) return toGlm(binding_->body->getWorldTransform().getRotation());
  return transform() ? transform()->rotation() : Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!finite(force)) {
    Log::Warning("Rigidbody.AddForce: ignored a non-finite force");
    return;
  }
  if (isKinematic_) return;
  knockBack();
  if (!binding_) {
    // Out of the world: instant changes still count, continuous forces have no step to act in.
    if (mode == ForceMode::VelocityChange) velocity_ += force;
    // setMass() keeps mass_ above zero, so the division is defined; an impulse of 6 on mass 2 adds
    // 3.
    if (mode == ForceMode::Impulse) velocity_ += force / mass_;
    return;
  }
  btRigidBody& body = *binding_->body;
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(toBt(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides forces by the mass, so multiplying first cancels it: an acceleration of 4
      // on mass 3 becomes a force of 12.
      body.applyCentralForce(toBt(force * mass_));
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(toBt(force));
      break;
    case ForceMode::VelocityChange:
      // applyCentralImpulse() applies the linear factor itself, but setLinearVelocity() does not,
      // so the added part is scaled here.
      body.setLinearVelocity(body.getLinearVelocity() + toBt(force) * body.getLinearFactor());
      break;
  }
  body.activate(true);
}

void Rigidbody::MovePosition(const Vector3& position) {
  if (!finite(position)) {
    Log::Warning("Rigidbody.MovePosition: ignored a non-finite position");
    return;
  }
  if (!binding_) {
    if (transform()) transform()->setPosition(position);
    return;
  }
  // Only the latest target is kept: a second call before the step replaces the first.
  binding_->movePos = position;
  binding_->hasMovePos = true;
  ++detail::physicsEdits;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  if (!finite(rotation)) {
    Log::Warning("Rigidbody.MoveRotation: ignored a non-finite rotation");
    return;
  }
  const Quaternion q = glm::normalize(rotation);
  if (!binding_) {
    if (transform()) transform()->setRotation(q);
    return;
  }
  binding_->moveRot = q;
  binding_->hasMoveRot = true;
  ++detail::physicsEdits;
}

void Rigidbody::Sleep() {
  if (!binding_) {
    sleeping_ = true;
    velocity_ = angularVelocity_ = Vector3(0.0f);
    return;
  }
  if (isKinematic_) return;
  btRigidBody& body = *binding_->body;
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  // Outside the world the request waits in pendingSleep, which IsSleeping() already counts as
  // asleep and WakeUp() cancels.
  if (binding_->inWorld)
    body.setActivationState(ISLAND_SLEEPING);
  else
    binding_->pendingSleep = true;
}

void Rigidbody::WakeUp() {
  sleeping_ = false;
  if (!binding_) return;
  binding_->pendingSleep = false;
  if (!isKinematic_) binding_->body->activate(true);
}

// Any call drops a running knock-back, so passing true again gives the body straight back to the
// steering.
void Rigidbody::setSteered(bool steered) {
  ++detail::physicsEdits;
  steered_ = steered;
  knockedBack_ = false;
  restingFor_ = 0.0f;
  if (!steered) steeringVelocity_ = Vector3(0.0f);
}

void Rigidbody::setSteeringVelocity(const Vector3& velocity) {
  if (finite(velocity)) steeringVelocity_ = velocity;
}

// A push during a knock-back restarts the rest time, so the body must settle anew before steering
// resumes.
void Rigidbody::knockBack() {
  if (!steered_) return;
  knockedBack_ = true;
  restingFor_ = 0.0f;
}

bool Rigidbody::IsSleeping() const {
  if (!binding_) return sleeping_;
  return binding_->pendingSleep || binding_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
