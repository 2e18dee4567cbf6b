/*
 * Mirrors the engine's colliders and rigid bodies into a Bullet world, steps that world and
 * answers ray queries against it. Registering a component only creates a binding; sync later
 * compares each binding with its component and Transform, builds or rebuilds the Bullet objects
 * that differ, and places them. A fixed step runs sync, the simulation, the write-back of poses to
 * Transforms and then the pair reports, in that order. Ray queries use the same sync, skipped
 * while the change counters stand still. Replaced shapes wait in a graveyard until the end of a
 * sync, because Bullet objects may still point at them.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsRecorder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine {

using detail::BodyBinding;
using detail::ColliderBinding;
using detail::toBt;
using detail::toGlm;

namespace {

// Floor for half extents and radii, so a zero size or a zero scale still gives Bullet a shape with
// some volume.
constexpr float kMinExtent = 1e-4f;
// A knocked-back body slower than this (m/s) for kSettleSeconds has landed.
constexpr float kSettleSpeed = 0.25f;
// The time has to pass without a break: with a 0.02 s step that is about five slow steps in a row.
constexpr float kSettleSeconds = 0.1f;
// Rays of "infinite" length stop here.
constexpr float kMaxRayLength = 1e5f;

// A null object or a layer outside 0..31 counts as layer 0, so the result can be used as a bit
// shift and as an index without another check.
int layerOf(const GameObject* go) {
  const int layer = go ? go->layer() : 0;
  return (layer >= 0 && layer < 32) ? layer : 0;
}

// Gathers the values that a built shape and its offset depend on; sync compares the result with
// the stored key to decide on a rebuild. A value that makeShape starts to read must be added here
// too, or editing it would leave the old shape in place. A capsule of radius 0.5, height 2 and
// direction 1 gives dims (0.5, 2, 1).
detail::ShapeKey makeKey(const Collider& c) {
  detail::ShapeKey key;
  key.shape = static_cast<int>(c.shape());
  key.center = c.center();
  key.scale = c.transform()->lossyScale();
  switch (c.shape()) {
    case Collider::Shape::Box:
      key.dims = static_cast<const BoxCollider&>(c).size();
      break;
    case Collider::Shape::Sphere:
      key.dims = Vector3(static_cast<const SphereCollider&>(c).radius(), 0.0f, 0.0f);
      break;
    case Collider::Shape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      key.dims = Vector3(cap.radius(), cap.height(), static_cast<float>(cap.direction()));
      break;
    }
  }
  return key;
}

// The world scale is baked into the shape's dimensions, so a change of scale means a new shape.
// Signs are dropped: a mirrored object has the same size as an unmirrored one.
std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const Vector3& lossyScale) {
  const Vector3 s = glm::abs(lossyScale);
  switch (c.shape()) {
    case Collider::Shape::Box: {
      // Bullet takes half extents. A size of (2, 1, 0) at scale 1 becomes (1, 0.5, 0.0001).
      const Vector3 half = glm::max(glm::abs(static_cast<const BoxCollider&>(c).size()) * s * 0.5f,
                                    Vector3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(toBt(half));
      // Bullet keeps the margin inside the box; a thin box needs a thinner one.
      const float smallest = std::min({half.x, half.y, half.z});
      // The margin is a quarter of the thinnest half extent, up to 0.04: a half extent of 0.1
      // gives 0.025, and from 0.16 upwards the cap applies.
      box->setMargin(std::min(0.04f, 0.25f * smallest));
      return box;
    }
    case Collider::Shape::Sphere: {
      // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale (1, 2,
      // 3) becomes 1.5.
      const float r = std::max(
          std::abs(static_cast<const SphereCollider&>(c).radius()) * std::max({s.x, s.y, s.z}),
          kMinExtent);
      return std::make_unique<btSphereShape>(r);
    }
    case Collider::Shape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      int axis = cap.direction();
      if (axis < 0 || axis > 2) {
        // The fallback affects only the shape being built; the component keeps its value, so the
        // warning returns with each rebuild.
        Log::Warning("CapsuleCollider on '", c.name(), "': direction ", axis,
                     " is not 0, 1 or 2; using 1 (Y)");
        axis = 1;
      }
      // The radius follows the larger of the two scales across the axis, while the height follows
      // the scale along it.
      const float across = axis == 0   ? std::max(s.y, s.z)
                           : axis == 1 ? std::max(s.x, s.z)
                                       : std::max(s.x, s.y);
      const float r = std::max(std::abs(cap.radius()) * across, kMinExtent);
      const float total = std::abs(cap.height()) * s[axis];
      // Bullet measures a capsule between the centres of its end caps, whereas height() covers the
      // caps as well. Radius 0.5 and height 2 leave 1; a height of 0.5 would go negative and is
      // held at 0, which is a plain sphere.
      const float cylinder = std::max(0.0f, total - 2.0f * r);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  // Reached only for a shape value outside the three cases, so that callers still get a non-null
  // shape.
  return std::make_unique<btSphereShape>(kMinExtent);
}

// Where the collider's shape sits in the world: its object's pose, moved by the scaled centre.
btTransform colliderWorldPose(const Collider& c) {
  // The scale keeps its sign here, unlike in makeShape, so a mirrored object carries its
  // off-centre collider to the other side.
  const Transform* t = c.transform();
  const Quaternion rot = t->rotation();
  const Vector3 pos = t->position() + rot * (c.center() * t->lossyScale());
  return btTransform(toBt(rot), toBt(pos));
}

// The scale is left out on purpose: a Bullet pose holds rotation and position only, and the scale
// already sits in the shapes and their offsets.
btTransform bodyWorldPose(const Rigidbody& rb) {
  const Transform* t = rb.transform();
  return btTransform(toBt(t->rotation()), toBt(t->position()));
}

// Positions count as equal within 1e-6 units. The rotation test takes the absolute dot product
// because q and -q describe the same rotation.
bool sameTransform(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
         std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

// The nearest Rigidbody on the object or up its parents. Rigidbody is final and names itself
// by one address, so this needs no dynamic_cast per component and step.
Rigidbody* nearestBody(const GameObject* go) {
  // The search starts at the object itself, so its own body wins over a parent's. A body queued
  // for destruction is passed over, which hands its colliders to the next body further up.
  for (; go; go = go->parentObject())
    for (const auto& comp : go->components())
      if (comp->typeName() == Rigidbody::kTypeName && !comp->destroyQueued())
        return static_cast<Rigidbody*>(comp.get());
  return nullptr;
}

// Lets removeCollider drop exit callbacks while the engine is closing.
bool shuttingDown() {
  return Engine::current().shuttingDown();
}

}  // namespace

// --- Impl ----------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  // The filter needs its back pointer before the first object enters the world, since Bullet calls
  // it as soon as two bounding boxes overlap.
  filter.impl = this;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(toBt(gravity));
  // All bits set: every layer collides with every other until ignoreLayerCollision clears a pair.
  collideMask.fill(~0u);
}

PhysicsWorld::Impl::~Impl() {
  // Cleared first, so the removals below are not reported to a recorder.
  recorder = nullptr;
  for (auto& bb : bodies) {
    removeBodyFromWorld(*bb);
    bb->rb->binding_ = nullptr;
  }
  // Only standalone colliders own a collision object; those carried by a body left the world with
  // it.
  for (auto& cb : colliders) {
    if (cb->object) world.removeCollisionObject(cb->object.get());
    cb->collider->binding_ = nullptr;
  }
}

// Bullet asks this when two bounding boxes start to overlap and keeps the answer for as long as
// they do. That is why a change of layer or of the collision matrix has to take objects out and
// add them again.
bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                             btBroadphaseProxy* p1) const {
  return impl->pairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                           static_cast<const btCollisionObject*>(p1->m_clientObject));
}

// Reduces a Bullet object to what the pair rules need. The user index says which binding type the
// user pointer holds, so it must be checked before the cast. A body without parts comes out as not
// valid and pairs with nothing.
detail::PairSide detail::pairSide(const btCollisionObject* o) {
  PairSide s;
  if (!o) return s;
  if (o->getUserIndex() == kColliderObject) {
    const auto* cb = static_cast<const ColliderBinding*>(o->getUserPointer());
    s = {true, cb->attached, cb->layer, cb->trigger, false};
  } else if (o->getUserIndex() == kBodyObject) {
    const auto* bb = static_cast<const BodyBinding*>(o->getUserPointer());
    // The trigger field is false for a body because sync never makes a trigger collider one of its
    // parts; triggers stay standalone objects.
    s = {!bb->parts.empty(), bb->rb, bb->layer, false, !bb->body->isKinematicObject()};
  }
  return s;
}

// Decides whether two objects may form a pair at all; a refused pair yields neither contacts nor
// trigger reports. The order matters for the last two rules, since a trigger pair must not reach
// the test for dynamic sides.
bool PhysicsWorld::Impl::pairAllowed(const btCollisionObject* o0,
                                     const btCollisionObject* o1) const {
  const detail::PairSide a = detail::pairSide(o0);
  const detail::PairSide b = detail::pairSide(o1);
  if (!a.valid || !b.valid) return false;
  if (a.rb && a.rb == b.rb) return false;  // one body's own colliders
  if (!layersCollide(a.layer, b.layer)) return false;
  // A trigger needs a Rigidbody on at least one side, and a kinematic one is enough. Two static
  // objects never report each other.
  if (a.trigger || b.trigger) return a.rb || b.rb;
  // Solid pairs need a side the simulation can move, so kinematic against static, or against
  // another kinematic, is left out.
  return a.dynamic || b.dynamic;
}

// Maps a Bullet object, and the child index within it, back to the collider. The index is valid
// for parts because rebuildBody adds the compound's children in the order of that list.
Collider* PhysicsWorld::Impl::colliderOf(const btCollisionObject* object, int childIndex) const {
  if (!object) return nullptr;
  if (object->getUserIndex() == detail::kColliderObject)
    return static_cast<const ColliderBinding*>(object->getUserPointer())->collider;
  if (object->getUserIndex() == detail::kBodyObject) {
    const auto* bb = static_cast<const BodyBinding*>(object->getUserPointer());
    if (bb->parts.empty()) return nullptr;
    // A body with a single centred collider has no compound and so no child index; -1 ends up at
    // the first part.
    if (childIndex < 0 || childIndex >= static_cast<int>(bb->parts.size())) childIndex = 0;
    return bb->parts[static_cast<size_t>(childIndex)]->collider;
  }
  return nullptr;
}

// Group and mask are left wide open because the pair filter makes the decision. The inWorld flag
// makes a repeated call do nothing.
void PhysicsWorld::Impl::addBodyToWorld(BodyBinding& bb) {
  if (bb.inWorld) return;
  world.addRigidBody(bb.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  bb.inWorld = true;
  if (recorder) recorder->added(*bb.body);
}

void PhysicsWorld::Impl::removeBodyFromWorld(BodyBinding& bb) {
  if (!bb.inWorld) return;
  // The recorder is told before the removal, while the object is still complete in the world.
  if (recorder) recorder->removing(*bb.body);
  world.removeRigidBody(bb.body.get());
  bb.inWorld = false;
}

// Takes a collider out of Bullet, whether it stands alone or is part of a body, and leaves the
// binding ready for build.
void PhysicsWorld::Impl::unbuild(ColliderBinding& cb) {
  if (cb.object) {
    if (recorder) recorder->removing(*cb.object);
    world.removeCollisionObject(cb.object.get());
    cb.object.reset();
  }
  if (cb.body) {
    BodyBinding& bb = *cb.body;
    // The compound still points at this shape: take the body out until it is rebuilt.
    removeBodyFromWorld(bb);
    std::erase(bb.parts, &cb);
    bb.partsDirty = true;
    cb.body = nullptr;
  }
  // The shape is retired instead of freed: the body or its compound keeps a raw pointer to it
  // until rebuildBody sets a new one.
  if (cb.shape) graveyard.push_back(std::move(cb.shape));
  cb.built = false;
}

// Builds a collider in one of two forms. With a body it only adds a shape and a local pose to the
// body's parts, and rebuildBody does the rest later in the same sync. Without one it creates its
// own collision object and adds it to the world at once.
void PhysicsWorld::Impl::build(ColliderBinding& cb, Rigidbody* attached, BodyBinding* body,
                               const detail::ShapeKey& key, int layer) {
  Collider& c = *cb.collider;
  cb.shape = makeShape(c, key.scale);
  cb.key = key;
  cb.layer = layer;
  cb.trigger = c.isTrigger();
  cb.attached = attached;
  cb.dirty = false;
  cb.built = true;
  if (body) {
    cb.body = body;
    body->parts.push_back(&cb);
    body->partsDirty = true;
    // On the body's own object the offset is just the scaled centre. Computing it directly avoids
    // the rounding of an inverse, so a centre of zero gives an exact identity and rebuildBody can
    // do without a compound.
    if (c.gameObject() == body->rb->gameObject())
      cb.localPose =
          btTransform(btQuaternion::getIdentity(), toBt(c.center() * c.transform()->lossyScale()));
    else
      cb.localPose = bodyWorldPose(*body->rb).inverse() * colliderWorldPose(c);
    return;
  }
  cb.object = std::make_unique<btCollisionObject>();
  cb.object->setCollisionShape(cb.shape.get());
  // A collider that has a body above it but still gets here is a trigger. It moves with that body
  // and is therefore kinematic; one without a body is static.
  int flags =
      attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  // Overlaps are still detected, but the solver pushes nothing apart.
  if (cb.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  cb.object->setCollisionFlags(flags);
  cb.object->setUserPointer(&cb);
  cb.object->setUserIndex(detail::kColliderObject);
  // Static colliders rest: a pair of one with a sleeping body is not re-tested every step (its
  // last contacts stand, so an overlap keeps reporting stays until the body wakes).
  cb.object->forceActivationState(attached ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  // The starting point for pushStandalonePose, which would otherwise take the first placement for
  // a move.
  cb.lastPose = colliderWorldPose(c);
  cb.object->setWorldTransform(cb.lastPose);
  cb.object->setInterpolationWorldTransform(cb.lastPose);
  world.addCollisionObject(cb.object.get(), btBroadphaseProxy::DefaultFilter,
                           btBroadphaseProxy::AllFilter);
  if (recorder) recorder->added(*cb.object);
}

// Copies the component's settings to the Bullet body. rebuildBody calls it while the body is out
// of the world and after the shape is set, because the inertia is computed from that shape.
void PhysicsWorld::Impl::applySettings(BodyBinding& bb) {
  const Rigidbody& rb = *bb.rb;
  btRigidBody& body = *bb.body;
  const bool wasKinematic = body.isKinematicObject();
  if (rb.isKinematic_) {
    // A mass of zero makes Bullet mark the body as static, so the flags must be set after this
    // call, not before.
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                           ~btCollisionObject::CF_STATIC_OBJECT);
    body.forceActivationState(DISABLE_DEACTIVATION);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    const float mass = rb.mass_;
    // Starting value for a body without colliders, whose empty shape has no inertia to compute.
    btVector3 inertia(mass, mass, mass);
    if (!bb.parts.empty()) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                        btCollisionObject::CF_STATIC_OBJECT));
    body.setMassProps(mass, inertia);
    if (wasKinematic) {
      // Bullet derives a kinematic body's velocity from its last move (a teleport reads as a
      // huge speed); a body handed back to the simulation starts at rest.
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.setInterpolationWorldTransform(body.getWorldTransform());
    }
    // A body that was kinematic carries the state that forbids sleep; without this reset it would
    // never come to rest.
    if (wasKinematic || body.getActivationState() == DISABLE_DEACTIVATION)
      body.forceActivationState(ACTIVE_TAG);
  }
  // Brings the world-space inertia in line with the new mass and the current rotation.
  body.updateInertiaTensor();
  // Bullet stores gravity as a force, acceleration times mass, so this has to follow setMassProps.
  // The flag keeps the world from putting its own gravity back when the body is added.
  if (rb.useGravity_ && !rb.isKinematic_) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(toBt(gravity));
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  // Damping per second: Bullet scales velocity by (1 - d)^dt, the drag model by e^(-drag dt).
  body.setDamping(1.0f - std::exp(-rb.drag_), 1.0f - std::exp(-rb.angularDrag_));
  // Each frozen axis gets the factor 0 and each other axis 1: with only FreezePositionY set, the
  // linear factor is (1, 0, 1).
  const unsigned k = rb.constraints_;
  auto free = [k](unsigned bit) { return (k & bit) ? 0.0f : 1.0f; };
  body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                 free(RigidbodyConstraints::FreezePositionY),
                                 free(RigidbodyConstraints::FreezePositionZ)));
  body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                  free(RigidbodyConstraints::FreezeRotationY),
                                  free(RigidbodyConstraints::FreezeRotationZ)));
  // Below 0.1 m/s and 0.1 rad/s a body counts as still, and Bullet may put it to sleep after a
  // while.
  body.setSleepingThresholds(0.1f, 0.1f);
}

// Brings a body up to date in a fixed order: out of the world, new shape, settings, back in.
// Re-adding it also makes Bullet form its pairs afresh.
void PhysicsWorld::Impl::rebuildBody(BodyBinding& bb) {
  removeBodyFromWorld(bb);
  if (bb.partsDirty) {
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = bb.empty.get();
    if (bb.parts.size() == 1 && sameTransform(bb.parts[0]->localPose, btTransform::getIdentity())) {
      shape = bb.parts[0]->shape.get();  // one centred collider needs no compound
    } else if (!bb.parts.empty()) {
      // Children go in by the order of parts; colliderOf and the child update in sync rely on the
      // two indices matching.
      compound = std::make_unique<btCompoundShape>(true, static_cast<int>(bb.parts.size()));
      for (ColliderBinding* part : bb.parts)
        compound->addChildShape(part->localPose, part->shape.get());
      shape = compound.get();
    }
    bb.body->setCollisionShape(shape);
    // Kept until sync ends, like the shapes that unbuild retires.
    if (bb.compound) graveyard.push_back(std::move(bb.compound));
    bb.compound = std::move(compound);
    bb.partsDirty = false;
  }
  applySettings(bb);
  bb.settingsDirty = false;
  addBodyToWorld(bb);
  // The sleep request waits until the body is in the world, as applySettings may just have set it
  // active. A kinematic body keeps the request until it becomes dynamic.
  if (bb.pendingSleep && !bb.rb->isKinematic_) {
    bb.body->setActivationState(ISLAND_SLEEPING);
    bb.pendingSleep = false;
  }
}

// Places the body before a step or a query. A kinematic body follows its Transform, a steered one
// restarts from it at the steering velocity, and a free one stays where the last step left it
// unless something moved it. In all three cases a pending move request takes precedence over the
// Transform.
void PhysicsWorld::Impl::pushBodyPose(BodyBinding& bb, bool updateAabb) {
  btRigidBody& body = *bb.body;
  bool placed = true;
  const Transform* t = bb.rb->transform();
  if (body.isKinematicObject()) {
    const btTransform target(toBt(bb.hasMoveRot ? bb.moveRot : t->rotation()),
                             toBt(bb.hasMovePos ? bb.movePos : t->position()));
    // After the first placement the interpolation pose is left behind on purpose: Bullet derives a
    // kinematic body's velocity from the gap between the two. On the first placement both are set,
    // so appearing in the world does not read as a fast move.
    body.setWorldTransform(target);
    if (!bb.posed) body.setInterpolationWorldTransform(target);
    bb.posed = true;
  } else if (steeredNow(bb)) {
    // The steering owns the Transform: the body starts every step there, at the steering
    // velocity, and what the step does to it is not written back.
    const Vector3 pos = bb.hasMovePos ? bb.movePos : t->position();
    const Quaternion rot = bb.hasMoveRot ? bb.moveRot : t->rotation();
    const btTransform target(toBt(rot), toBt(pos));
    body.setWorldTransform(target);
    body.setInterpolationWorldTransform(target);
    // The linear factor removes the velocity on frozen axes.
    body.setLinearVelocity(toBt(bb.rb->steeringVelocity_) * body.getLinearFactor());
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.activate(true);
    bb.writtenPos = pos;
    bb.writtenRot = rot;
    bb.posed = true;
  } else {
    const Vector3 pos = t->position();
    const Quaternion rot = t->rotation();
    // A free body counts as moved when its Transform differs from the pose last written by more
    // than 1e-5 units or by a tiny turn. Rounding must stay below this, or the body would be woken
    // on every sync.
    const bool moved = sqrMagnitude(pos - bb.writtenPos) > 1e-10f ||
                       std::abs(glm::dot(rot, bb.writtenRot)) < 1.0f - 1e-6f;
    if (!bb.posed || moved || bb.hasMovePos || bb.hasMoveRot) {
      // The Transform was set from outside (or MovePosition asked): the body jumps there.
      const btTransform target(toBt(bb.hasMoveRot ? bb.moveRot : rot),
                               toBt(bb.hasMovePos ? bb.movePos : pos));
      body.setWorldTransform(target);
      body.setInterpolationWorldTransform(target);
      // The first placement does not wake the body, so a sleep request that rebuildBody has just
      // applied survives.
      if (bb.posed) body.activate(true);
      bb.writtenPos = pos;
      bb.writtenRot = rot;
      bb.posed = true;
    } else {
      placed = false;  // where the last step left it
    }
  }
  // The step recomputes every bounding box; a query before it needs the new one now.
  if (updateAabb && placed && bb.inWorld) {
    if (recorder) recorder->aabbUpdated(body);
    world.updateSingleAabb(&body);
  }
}

// Returns true when the collider moved, which makes sync look at it once more next time. Colliders
// that are part of a body have no object of their own and return false.
bool PhysicsWorld::Impl::pushStandalonePose(ColliderBinding& cb, bool updateAabb) {
  if (!cb.object) return false;
  const btTransform pose = colliderWorldPose(*cb.collider);
  if (sameTransform(pose, cb.lastPose)) return false;
  cb.object->setWorldTransform(pose);
  cb.lastPose = pose;
  if (updateAabb) {
    if (recorder) recorder->aabbUpdated(*cb.object);
    world.updateSingleAabb(cb.object.get());
  }
  if (!cb.attached) {
    // A moved static collider is tested against sleeping bodies for one step.
    cb.object->forceActivationState(ACTIVE_TAG);
    // step puts the listed objects back to rest after the simulation.
    woken.push_back(&cb);
  }
  return true;
}

// Brings Bullet in line with the components. Colliders come first because building or removing one
// marks its body as dirty, and the loop over the bodies then rebuilds it. With beforeStep set,
// bounding boxes are not refreshed here, as the step does that itself.
void PhysicsWorld::Impl::sync(bool beforeStep) {
  const bool matrix = matrixDirty;
  matrixDirty = false;
  // Taken before any Transform is read, so a later change has a newer stamp and is not missed.
  const uint64_t stamp = Transform::changeStamp();
  for (auto& owned : colliders) {
    ColliderBinding& cb = *owned;
    Collider& c = *cb.collider;
    // The nearest Rigidbody up the hierarchy carries the collider, if it is in the world.
    if (cb.linkDirty || relinkAll || (cb.link && cb.link->destroyQueued())) {
      cb.link = nearestBody(c.gameObject());
      cb.linkDirty = false;
    }
    Rigidbody* attached = cb.link;
    // A Rigidbody without a binding is not in this world, so the collider is treated as if it had
    // no body.
    if (attached && !attached->binding_) attached = nullptr;
    BodyBinding* body = (attached && !c.isTrigger()) ? attached->binding_ : nullptr;
    const int layer = layerOf(c.gameObject());
    // Fast path for colliders at rest: nothing was edited, the links and layer are the same and
    // the Transform has not changed since the stamp. A collider that changed stays unsettled and
    // goes through the full comparison again next time.
    if (cb.settled && !c.edited_ && cb.built && !cb.dirty && !matrix && attached == cb.attached &&
        c.isTrigger() == cb.trigger && body == cb.body && (body || layer == cb.layer) &&
        c.transform()->unchangedSince(cb.settledStamp))
      continue;
    c.edited_ = false;
    cb.settledStamp = stamp;
    bool settled = true;
    const detail::ShapeKey key = makeKey(c);
    // The layer and the matrix matter here only for standalone colliders; a body's pairs depend on
    // the body's own layer, which the second loop checks.
    const bool changed = cb.dirty || !cb.built || attached != cb.attached ||
                         c.isTrigger() != cb.trigger || body != cb.body || !(key == cb.key) ||
                         (!body && (layer != cb.layer || matrix));
    if (changed) {
      unbuild(cb);
      build(cb, attached, body, key, layer);
      settled = false;
    } else if (cb.body && c.gameObject() != cb.body->rb->gameObject()) {
      // A collider on a child object keeps its place relative to the body.
      const btTransform local = bodyWorldPose(*cb.body->rb).inverse() * colliderWorldPose(c);
      if (!sameTransform(local, cb.localPose)) {
        settled = false;
        cb.localPose = local;
        BodyBinding& bb = *cb.body;
        // The position in parts is also the child index, so an up-to-date compound can be adjusted
        // in place. Without a compound, or with a rebuild already due, the body is marked dirty.
        const auto it = std::find(bb.parts.begin(), bb.parts.end(), &cb);
        if (bb.compound && !bb.partsDirty && it != bb.parts.end())
          bb.compound->updateChildTransform(static_cast<int>(it - bb.parts.begin()), local, true);
        else
          bb.partsDirty = true;
      }
    }
    if (!cb.body && pushStandalonePose(cb, !beforeStep)) settled = false;
    cb.settled = settled;
  }
  for (auto& bb : bodies) {
    const int layer = layerOf(bb->rb->gameObject());
    if (layer != bb->layer || matrix) {
      bb->layer = layer;
      bb->partsDirty = true;  // re-adding the body runs the pair filter again
    }
    // The inWorld test also catches bodies that were just registered.
    if (bb->partsDirty || bb->settingsDirty || !bb->inWorld) rebuildBody(*bb);
    pushBodyPose(*bb, !beforeStep);
    // Saved now because the step overwrites the velocity.
    bb->velocityBeforeStep = toGlm(bb->body->getLinearVelocity());
  }
  relinkAll = false;
  // The bodies whose parts changed have been given new shapes by now, so the retired ones can be
  // freed.
  graveyard.clear();
  noteSynced();
}

// Both counters are read after the sync, so it does not count its own work as a change.
void PhysicsWorld::Impl::noteSynced() {
  syncedStamp = Transform::changeStamp();
  syncedEdits = detail::physicsEdits;
}

// Makes repeated queries cheap: a hundred rays with no edit between them cost one sync at most.
void PhysicsWorld::Impl::syncIfChanged() {
  if (syncedStamp == Transform::changeStamp() && syncedEdits == detail::physicsEdits &&
      !matrixDirty && !relinkAll)
    return;
  sync();
}

// With dt at zero or below nothing is simulated, but the sync, the write-back and the pair report
// still run; bounding boxes are then refreshed by the sync.
void PhysicsWorld::Impl::step(float dt) {
  sync(dt > 0.0f);
  if (dt > 0.0f) {
    if (recorder) recorder->beforeStep(dt);
    // Zero sub-steps tells Bullet to advance by exactly dt in one step, with no time carried over
    // and no interpolated poses.
    world.stepSimulation(dt, 0, dt);
    if (recorder) recorder->afterStep();
  }
  // The object can be gone if the collider was rebuilt as part of a body after it was listed.
  for (ColliderBinding* cb : woken)
    if (cb->object) cb->object->forceActivationState(ISLAND_SLEEPING);
  woken.clear();
  // Transforms are written before the pairs are reported, so the reports find the poses of this
  // step.
  writeBack(dt);
  reportPairs();
}

// Copies the results of the step to the Transforms. Kinematic and steered bodies belong to their
// Transforms, which receive only the requested moves; a sleeping body without a request is left
// alone.
void PhysicsWorld::Impl::writeBack(float dt) {
  for (auto& bb : bodies) {
    if (!bb->inWorld) continue;
    Transform* t = bb->rb->transform();
    if (bb->body->isKinematicObject() || steeredNow(*bb)) {
      if (bb->hasMovePos) t->setPosition(bb->movePos);
      if (bb->hasMoveRot) t->setRotation(bb->moveRot);
    } else if (bb->body->getActivationState() != ISLAND_SLEEPING || bb->hasMovePos ||
               bb->hasMoveRot) {
      const btTransform& pose = bb->body->getWorldTransform();
      t->setPosition(toGlm(pose.getOrigin()));
      t->setRotation(toGlm(pose.getRotation()));
      // Read back from the Transform instead of copied from Bullet: a round trip through parent
      // Transforms can change the last digits, and the next sync would take the difference for a
      // move.
      bb->writtenPos = t->position();
      bb->writtenRot = t->rotation();
    }
    if (bb->rb->knockedBack_) settleKnockBack(*bb, dt);
    // A move request lasts for one step, even for a body that was already at its target.
    bb->hasMovePos = bb->hasMoveRot = false;
  }
}

// A knock-back suspends steering without clearing it, and a kinematic body is never steered.
bool PhysicsWorld::Impl::steeredNow(const BodyBinding& bb) {
  return bb.rb->steered_ && !bb.rb->knockedBack_ && !bb.rb->isKinematic_;
}

// A knocked-back body goes back to its steering once it has been nearly still for a moment
// (long enough that the top of a throw straight up does not count as landing).
void PhysicsWorld::Impl::settleKnockBack(BodyBinding& bb, float dt) {
  Rigidbody& rb = *bb.rb;
  const bool still = bb.body->getActivationState() == ISLAND_SLEEPING ||
                     bb.body->getLinearVelocity().length2() < kSettleSpeed * kSettleSpeed;
  // One fast step resets the count. At the top of a vertical throw under 9.81 m/s² the speed stays
  // below 0.25 m/s for about 0.05 s, half of what is needed.
  rb.restingFor_ = still ? rb.restingFor_ + dt : 0.0f;
  if (rb.restingFor_ < kSettleSeconds) return;
  rb.knockedBack_ = false;
  rb.restingFor_ = 0.0f;
  // Cleared so the body does not dash off at the velocity it was steered with before the knock.
  rb.steeringVelocity_ = Vector3(0.0f);
}

// --- PhysicsWorld --------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float fixedDelta) {
  if (PhysicsRecorder* r = impl_->recorder) {
    r->mark(PhysicsRecorder::Mark::StepBegin);
    impl_->step(fixedDelta);
    // Read again because callbacks during the step may have changed or removed the recorder.
    if ((r = impl_->recorder)) r->mark(PhysicsRecorder::Mark::StepEnd);
    return;
  }
  impl_->step(fixedDelta);
}

void PhysicsWorld::setRecorder(PhysicsRecorder* recorder) {
  impl_->recorder = recorder;
}

// Walks the moved object and all its descendants and marks their colliders, so the next sync
// searches for their body again. The Transform must not be null.
void PhysicsWorld::onParentChanged(Transform* moved) {
  // Colliders under the moved object may have another body above them now.
  ++detail::physicsEdits;
  std::vector<Transform*>& stack = relinkStack_;
  // A member stack instead of recursion: its memory is reused between calls, and a deep hierarchy
  // does not use up the call stack.
  stack.assign(1, moved);
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    for (const auto& comp : t->gameObject()->components())
      if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->binding_)
        c->binding_->linkDirty = true;
    stack.insert(stack.end(), t->children().begin(), t->children().end());
  }
}

// A body that appears or goes can change the nearest body of any collider below it, so the next
// sync searches for all of them again.
void PhysicsWorld::bodyComponentsChanged() {
  impl_->relinkAll = true;
  ++detail::physicsEdits;
}

void PhysicsWorld::onObjectDestroyed(GameObject* object) {
  if (!object) return;
  // Colliders go first, with their exits delivered, while the object's body is still registered.
  for (Collider* c : object->GetComponents<Collider>()) removeCollider(c, true);
  for (Rigidbody* rb : object->GetComponents<Rigidbody>()) removeRigidbody(rb);
}

Vector3 PhysicsWorld::gravity() const {
  return impl_->gravity;
}

void PhysicsWorld::setGravity(const Vector3& value) {
  if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) {
    Log::Warning("Physics.gravity: ignored a non-finite value");
    return;
  }
  // Two copies are kept in step: applySettings reads this one, Bullet the other.
  impl_->gravity = value;
  impl_->world.setGravity(toBt(value));
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Warning("Physics.IgnoreLayerCollision: layers ", a, " and ", b,
                 " must be within 0..31; ignored");
    return;
  }
  auto& m = impl_->collideMask;
  // Both rows are changed so the matrix stays symmetric. Ignoring 3 and 5 clears bit 5 of row 3
  // and bit 3 of row 5.
  if (ignore) {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  } else {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  }
  // Bullet keeps pairs it has already accepted, so the next sync re-adds the objects and has them
  // filtered again.
  impl_->matrixDirty = true;
}

// Layers out of range are reported as not ignored, without a warning.
bool PhysicsWorld::layersIgnored(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !impl_->layersCollide(a, b);
}

// Collects all matching hits along the ray, sorts them and returns either the nearest or the whole
// list. Unusable input and a ray that hits nothing both give an empty list.
std::vector<RaycastHit> PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction,
                                              float maxDistance, int layerMask,
                                              QueryTriggerInteraction triggers, bool nearestOnly) {
  const float len = glm::length(direction);
  if (!std::isfinite(len) || len < 1e-6f || !std::isfinite(origin.x) || !std::isfinite(origin.y) ||
      !std::isfinite(origin.z)) {
    Log::Warning("Physics.Raycast: needs a finite origin and a non-zero direction");
    return {};
  }
  if (std::isnan(maxDistance) || maxDistance <= 0.0f) return {};
  PhysicsRecorder* const recorder = impl_->recorder;
  // The mark comes after the early returns, so each QueryBegin is followed by its QueryEnd.
  if (recorder) recorder->mark(PhysicsRecorder::Mark::QueryBegin);
  impl_->syncIfChanged();
  const float reach = std::min(maxDistance, kMaxRayLength);
  // With a unit direction, reach and hit distances are world units, however long the caller's
  // vector is.
  const Vector3 dir = direction / len;
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + dir * reach);

  struct AllHits : btCollisionWorld::RayResultCallback {
    const Impl* impl = nullptr;
    unsigned mask = 0;
    bool withTriggers = false;
    std::vector<std::pair<float, RaycastHit>> hits;
    // Objects none of whose colliders could be kept below are passed over before the narrow
    // phase: the scenery rays of the occlusion fade cross crowds of units on other layers.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (object->getUserIndex() == detail::kColliderObject)
        return kept(static_cast<const ColliderBinding*>(object->getUserPointer())->collider);
      if (object->getUserIndex() == detail::kBodyObject) {
        for (const ColliderBinding* part :
             static_cast<const BodyBinding*>(object->getUserPointer())->parts)
          if (kept(part->collider)) return true;
        return false;
      }
      return true;
    }
    bool kept(const Collider* c) const {
      // The collider's own layer is tested, not the body's, so parts of one body can be hit or
      // missed separately.
      return c && (withTriggers || !c->isTrigger()) && ((mask >> layerOf(c->gameObject())) & 1u);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
      // For a compound, Bullet reports the child's index in this field. Without shape info, -1
      // makes colliderOf pick the first part.
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = impl->colliderOf(r.m_collisionObject, child);
      // Returning the unchanged fraction drops this hit without shortening the ray.
      if (!kept(c)) return m_closestHitFraction;
      RaycastHit hit;
      hit.collider = c;
      hit.rigidbody = c->attachedRigidbody();
      hit.transform = c->transform();
      const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() *
                                                   r.m_hitNormalLocal;
      hit.normal = glm::normalize(toGlm(n));
      hits.emplace_back(r.m_hitFraction, hit);
      m_collisionObject = r.m_collisionObject;
      return m_closestHitFraction;  // keep looking: every hit is wanted
    }
  } cb;
  cb.impl = impl_.get();
  cb.mask = static_cast<unsigned>(layerMask);
  cb.withTriggers = triggers == QueryTriggerInteraction::Collide;
  if (recorder) recorder->beforeRay(from, to);
  impl_->world.rayTest(from, to, cb);

  // Bullet reports hits in no useful order. The stable sort keeps hits at equal distance in the
  // order they were reported.
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<RaycastHit> out;
  out.reserve(cb.hits.size());
  for (auto& [fraction, hit] : cb.hits) {
    // The fraction runs from 0 at the origin to 1 at the end of the ray: 0.25 with a reach of 40
    // is a distance of 10.
    hit.distance = fraction * reach;
    hit.point = origin + dir * hit.distance;
    out.push_back(hit);
    if (nearestOnly) break;
  }
  if (recorder) recorder->mark(PhysicsRecorder::Mark::QueryEnd);
  return out;
}

void PhysicsWorld::syncTransforms() {
  impl_->syncIfChanged();
}

size_t PhysicsWorld::colliderCount() const {
  return impl_->colliders.size();
}
size_t PhysicsWorld::pairCount() const {
  return impl_->pairs.size();
}

// Only registers the collider; the shape and any collision object are made by the next sync. A
// collider that already has a binding is ignored.
void PhysicsWorld::addCollider(Collider* collider) {
  if (!collider || collider->binding_) return;
  auto cb = std::make_unique<ColliderBinding>();
  cb->collider = collider;
  cb->id = collider->instanceId();
  cb->index = impl_->colliders.size();
  collider->binding_ = cb.get();
  ++detail::physicsEdits;
  impl_->colliders.push_back(std::move(cb));
}

// Unregisters a collider. Its pairs are erased and copied first, and the exit callbacks run last,
// when the lists are consistent again, because game code in them may add or remove colliders.
void PhysicsWorld::removeCollider(Collider* collider, bool deliverExits) {
  if (!collider || !collider->binding_) return;
  Impl& im = *impl_;
  ColliderBinding* cb = collider->binding_;
  std::vector<Impl::Pair> ended;
  im.erasePairsOf(collider, &ended);
  // The woken list holds raw pointers and must lose this one before the binding is freed.
  std::erase(im.woken, cb);
  im.unbuild(*cb);
  const size_t index = cb->index;
  // The last entry fills the gap, so removal does not shift the list: taking out index 1 of 4
  // moves entry 3 to slot 1, and its stored index must follow.
  if (index + 1 != im.colliders.size()) {
    im.colliders[index] = std::move(im.colliders.back());
    im.colliders[index]->index = index;
  }
  im.colliders.pop_back();
  collider->binding_ = nullptr;
  ++detail::physicsEdits;
  if (deliverExits && !shuttingDown() && !ended.empty()) im.deliverExits(ended);
}

void PhysicsWorld::colliderDestroyed(Collider* collider) {
  removeCollider(collider, false);
  impl_->noteDestroyed(collider);
}

// Registers a body with an empty shape and no pose; the next sync adds its parts, settings and
// position and puts it into the world.
void PhysicsWorld::addRigidbody(Rigidbody* rb) {
  if (!rb || rb->binding_) return;
  Impl& im = *impl_;
  auto bb = std::make_unique<BodyBinding>();
  bb->rb = rb;
  bb->index = im.bodies.size();
  bb->empty = std::make_unique<btEmptyShape>();
  const float mass = rb->mass_;
  // No motion state is passed: poses are exchanged by pushBodyPose and writeBack instead.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, bb->empty.get(),
                                                btVector3(mass, mass, mass));
  bb->body = std::make_unique<btRigidBody>(info);
  bb->body->setUserPointer(bb.get());
  bb->body->setUserIndex(detail::kBodyObject);
  bb->body->setLinearVelocity(toBt(rb->velocity_));
  bb->body->setAngularVelocity(toBt(rb->angularVelocity_));
  bb->pendingSleep = rb->sleeping_;
  bb->layer = layerOf(rb->gameObject());
  rb->binding_ = bb.get();
  im.bodies.push_back(std::move(bb));
  ++detail::physicsEdits;
}

void PhysicsWorld::removeRigidbody(Rigidbody* rb) {
  if (!rb || !rb->binding_) return;
  Impl& im = *impl_;
  BodyBinding* bb = rb->binding_;
  // Velocity and sleep state go back to the component, where addRigidbody picks them up if the
  // body is registered again.
  rb->velocity_ = toGlm(bb->body->getLinearVelocity());
  rb->angularVelocity_ = toGlm(bb->body->getAngularVelocity());
  rb->sleeping_ = bb->body->getActivationState() == ISLAND_SLEEPING;
  im.removeBodyFromWorld(*bb);
  // The parts lose their body but stay registered; marked dirty, they are rebuilt by the next
  // sync, alone or under another body.
  for (ColliderBinding* part : bb->parts) {
    part->body = nullptr;
    part->dirty = true;
    part->built = false;
    if (part->shape) im.graveyard.push_back(std::move(part->shape));
  }
  bb->parts.clear();
  // Trigger colliders that moved with this body become static until the next sync.
  for (auto& cb : im.colliders) {
    if (cb->attached == rb) {
      cb->attached = nullptr;
      cb->dirty = true;
    }
  }
  if (bb->compound) im.graveyard.push_back(std::move(bb->compound));
  const size_t index = bb->index;
  // Ownership is taken out of the slot before it is filled again, so the binding lives until the
  // function returns.
  std::unique_ptr<BodyBinding> owned = std::move(im.bodies[index]);
  if (index + 1 != im.bodies.size()) {
    im.bodies[index] = std::move(im.bodies.back());
    im.bodies[index]->index = index;
  }
  im.bodies.pop_back();
  rb->binding_ = nullptr;
  ++detail::physicsEdits;
}

}  // namespace engine
