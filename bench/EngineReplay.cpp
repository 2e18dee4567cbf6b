/*
 * Records what the engine asks of Bullet and DetourCrowd during a frame, then replays it through a
 * separate bare physics world and crowd, and times both sides. Recorder hooks append ops in call
 * order and store the engine's result after each step or crowd update. The replay's run takes
 * those ops in the same order, pairs the nth step with the nth stored result and counts the
 * differences. Replayed objects and agents live on from one run to the next, so frames have to be
 * replayed in order by the same replay. A run empties the recorder's lists, ready for the next
 * frame.
 */
#include "EngineReplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletWorld.h"

namespace bench {

namespace {

double since(ReplayClock::time_point t) {
  return std::chrono::duration<double>(ReplayClock::now() - t).count();
}

// A recorder's own time since t0: all of it counts against the frame, and inside a step or
// query it is taken out of the engine's share too.
void charge(double& ownSeconds, double& self, ReplayClock::time_point t0, bool inEngine) {
  const double own = since(t0);
  ownSeconds += own;
  if (inEngine) self += own;
}

// Exact comparison without a tolerance: the smallest change in a pose counts as a write by the
// engine and is recorded.
bool same(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] &&
         a.getBasis()[1] == b.getBasis()[1] && a.getBasis()[2] == b.getBasis()[2];
}

// Fields that exist just on rigid bodies keep their defaults for other collision objects, and
// children stays empty unless the shape is a compound.
ObjectState stateOf(const btCollisionObject& o) {
  ObjectState s;
  s.world = o.getWorldTransform();
  s.interp = o.getInterpolationWorldTransform();
  s.interpLin = o.getInterpolationLinearVelocity();
  s.interpAng = o.getInterpolationAngularVelocity();
  s.collisionFlags = o.getCollisionFlags();
  s.activation = o.getActivationState();
  s.deactivation = o.getDeactivationTime();
  if (const btRigidBody* b = btRigidBody::upcast(&o)) {
    s.body = true;
    s.lin = b->getLinearVelocity();
    s.ang = b->getAngularVelocity();
    s.gravity = b->getGravity();
    s.linFactor = b->getLinearFactor();
    s.angFactor = b->getAngularFactor();
    s.force = b->getTotalForce();
    s.torque = b->getTotalTorque();
    s.invInertia = b->getInvInertiaDiagLocal();
    s.invMass = b->getInvMass();
    s.linDamping = b->getLinearDamping();
    s.angDamping = b->getAngularDamping();
    s.linSleep = b->getLinearSleepingThreshold();
    s.angSleep = b->getAngularSleepingThreshold();
    s.flags = b->getFlags();
  }
  if (o.getCollisionShape()->getShapeType() == COMPOUND_SHAPE_PROXYTYPE)
    if (const auto* c = static_cast<const btCompoundShape*>(o.getCollisionShape()))
      for (int i = 0; i < c->getNumChildShapes(); ++i)
        s.children.push_back(c->getChildTransform(i));
  return s;
}

bool sameState(const ObjectState& a, const ObjectState& b) {
  if (!same(a.world, b.world) || !same(a.interp, b.interp) || a.interpLin != b.interpLin ||
      a.interpAng != b.interpAng || a.collisionFlags != b.collisionFlags ||
      a.activation != b.activation || a.deactivation != b.deactivation ||
      a.children.size() != b.children.size())
    return false;
  for (size_t i = 0; i < a.children.size(); ++i)
    if (!same(a.children[i], b.children[i])) return false;
  // Both states come from the same tracked object, so one body flag is enough. Without a body the
  // remaining fields are defaults and need no comparison.
  if (!a.body) return true;
  return a.lin == b.lin && a.ang == b.ang && a.gravity == b.gravity && a.linFactor == b.linFactor &&
         a.angFactor == b.angFactor && a.force == b.force && a.torque == b.torque &&
         a.invInertia == b.invInertia && a.invMass == b.invMass && a.linDamping == b.linDamping &&
         a.angDamping == b.angDamping && a.linSleep == b.linSleep && a.angSleep == b.angSleep &&
         a.flags == b.flags;
}

// A copy of a shape as the engine built it (the same dimensions and margins to the bit).
void cloneInto(const btCollisionShape* s, ShapeTree& tree) {
  std::unique_ptr<btCollisionShape> out;
  switch (s->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const auto* b = static_cast<const btBoxShape*>(s);
      // The constructor takes extents that include the margin and subtracts it again. Both that
      // and setMargin recompute the inner dimensions with rounding, so the stored dimensions are
      // copied over them last.
      auto box = std::make_unique<btBoxShape>(b->getHalfExtentsWithMargin());
      box->setMargin(b->getMargin());
      box->setImplicitShapeDimensions(b->getImplicitShapeDimensions());
      out = std::move(box);
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE:
      out = std::make_unique<btSphereShape>(static_cast<const btSphereShape*>(s)->getRadius());
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* c = static_cast<const btCapsuleShape*>(s);
      // Bullet's constructor wants the full distance between the two cap centres, while the getter
      // returns half of it: a half height of 0.5 gives h = 1.0.
      const float r = c->getRadius(), h = 2.0f * c->getHalfHeight();
      std::unique_ptr<btCapsuleShape> cap;
      if (c->getUpAxis() == 0)
        cap = std::make_unique<btCapsuleShapeX>(r, h);
      else if (c->getUpAxis() == 2)
        cap = std::make_unique<btCapsuleShapeZ>(r, h);
      else
        cap = std::make_unique<btCapsuleShape>(r, h);
      cap->setImplicitShapeDimensions(c->getImplicitShapeDimensions());
      out = std::move(cap);
      break;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto* c = static_cast<const btCompoundShape*>(s);
      auto compound = std::make_unique<btCompoundShape>(true, c->getNumChildShapes());
      // The slot is reserved before the children are added, so parts[0] of each tree is its root.
      // A compound of two boxes ends up as compound, box, box.
      const size_t at = tree.parts.size();
      tree.parts.push_back(nullptr);  // the root keeps its place
      for (int i = 0; i < c->getNumChildShapes(); ++i) {
        ShapeTree child;
        cloneInto(c->getChildShape(i), child);
        compound->addChildShape(c->getChildTransform(i), child.parts[0].get());
        // The compound holds raw pointers to its children. Moving the unique_ptrs changes who owns
        // a shape but not its address, so those pointers stay valid, and the tree keeps the
        // children alive.
        for (auto& p : child.parts) tree.parts.push_back(std::move(p));
      }
      tree.parts[at] = std::move(compound);
      return;
    }
    default:
      // A shape type without a case above is replayed as an empty shape, which makes no contacts.
      out = std::make_unique<btEmptyShape>();
      break;
  }
  tree.parts.push_back(std::move(out));
}

}  // namespace

// --- recording -----------------------------------------------------------------------------

PhysicsRecorderImpl::PhysicsRecorderImpl(engine::Engine& world) : engine_(world) {
  auto& impl = world.system<engine::PhysicsWorld>().impl();
  world_ = &impl.world;
  // The layer table is taken once, here, and each replay run reads this copy.
  collideMask = impl.collideMask;
  // What is in the world already goes in first, in the world's order.
  const auto& array = world_->getCollisionObjectArray();
  // Objects already present get ids from 0 upwards in array order. This happens before the hook is
  // installed, so ops for them start with an Add.
  for (int i = 0; i < array.size(); ++i) added(*array[i]);
  world.system<engine::PhysicsWorld>().setRecorder(this);
}

PhysicsRecorderImpl::~PhysicsRecorderImpl() {
  // The engine must not keep a pointer to a destroyed recorder. The physics system may already be
  // gone, hence the lookup that can return null.
  if (auto* w = engine_.findSystem<engine::PhysicsWorld>()) w->setRecorder(nullptr);
}

int PhysicsRecorderImpl::idOf(const btCollisionObject* o) const {
  // An object that was not added through this recorder yields -1, which then appears as its id in
  // the contact list.
  const auto it = tracked_.find(o);
  return it == tracked_.end() ? -1 : it->second.id;
}

// Computes the engine's share as the length of a step or query minus self_, which collects
// callback time and the recorder's own work. A 5 ms step with 2 ms of callbacks and 0.5 ms of
// recording adds 2.5 ms to engineSeconds.
void PhysicsRecorderImpl::mark(Mark m) {
  const auto now = ReplayClock::now();
  switch (m) {
    case Mark::StepBegin:
      stepBegin_ = now;
      self_ = 0;
      inStep_ = true;
      break;
    case Mark::StepEnd:
      engineSeconds += std::chrono::duration<double>(now - stepBegin_).count() - self_;
      inStep_ = false;
      break;
    case Mark::DeliverBegin:
      deliverBegin_ = now;
      inDeliver_ = true;
      break;
    case Mark::DeliverEnd:
      // Callbacks are the game's work.
      self_ += std::chrono::duration<double>(now - deliverBegin_).count();
      inDeliver_ = false;
      break;
    case Mark::QueryBegin:
      // A query made inside a step is already covered by the step's span. Resetting self_ here
      // would lose what the step has collected so far, and QueryEnd skips its own sum for the same
      // reason.
      if (!inStep_) self_ = 0;
      queryBegin_ = now;
      inQuery_ = true;
      break;
    case Mark::QueryEnd:
      if (!inStep_)
        engineSeconds += std::chrono::duration<double>(now - queryBegin_).count() - self_;
      inQuery_ = false;
      break;
  }
}

void PhysicsRecorderImpl::added(const btCollisionObject& o) {
  const auto t0 = ReplayClock::now();
  PhysicsOp op;
  op.kind = PhysicsOp::Add;
  // Ids are not reused: an object that is removed and added again gets a new one, so an id names
  // one lifetime of an object.
  op.id = nextId_++;
  op.state = stateOf(o);
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  // The filter values are read from the broadphase proxy, which an object has once it is in the
  // world. Without a proxy both are 0.
  op.group = proxy ? proxy->m_collisionFilterGroup : 0;
  op.mask = proxy ? proxy->m_collisionFilterMask : 0;
  const engine::detail::PairSide side = engine::detail::pairSide(&o);
  op.valid = side.valid;
  op.trigger = side.trigger;
  op.rb = side.rb;
  op.layer = side.layer;
  // Read before the list grows, so it is the index of the new entry. The replay clears the list
  // after each run, so indices count from 0 again in the next frame.
  op.shapeIndex = static_cast<int>(shapes.size());
  shapes.emplace_back();
  cloneInto(o.getCollisionShape(), shapes.back());
  // The state is copied as the baseline for later comparisons, which has to happen before op is
  // moved into the list.
  tracked_[&o] = {op.id, op.state};
  ops.push_back(std::move(op));
  // During callback delivery the time is not added to self_, because DeliverEnd puts that whole
  // span there and it would be subtracted twice.
  charge(ownSeconds, self_, t0, (inStep_ || inQuery_) && !inDeliver_);
}

void PhysicsRecorderImpl::aabbUpdated(const btCollisionObject& o) {
  const auto t0 = ReplayClock::now();
  // The pose it is refreshed for goes first.
  const auto it = tracked_.find(&o);
  if (it != tracked_.end()) {
    ObjectState now = stateOf(o);
    // A Set is recorded just when something changed, but the Aabb op follows in either case, since
    // the engine did refresh the box.
    if (!sameState(now, it->second.last)) {
      PhysicsOp set;
      set.kind = PhysicsOp::Set;
      set.id = it->second.id;
      set.state = now;
      it->second.last = std::move(now);
      ops.push_back(std::move(set));
    }
    PhysicsOp op;
    op.kind = PhysicsOp::Aabb;
    op.id = it->second.id;
    ops.push_back(std::move(op));
  }
  charge(ownSeconds, self_, t0, (inStep_ || inQuery_) && !inDeliver_);
}

void PhysicsRecorderImpl::removing(const btCollisionObject& o) {
  const auto t0 = ReplayClock::now();
  const auto it = tracked_.find(&o);
  if (it != tracked_.end()) {
    PhysicsOp op;
    op.kind = PhysicsOp::Remove;
    op.id = it->second.id;
    ops.push_back(std::move(op));
    // The map is keyed by address, and a later object can be allocated at the same one, so the
    // entry has to go with the object.
    tracked_.erase(it);
  }
  charge(ownSeconds, self_, t0, (inStep_ || inQuery_) && !inDeliver_);
}

// What the engine wrote since Bullet last left each object, in the world's order.
void PhysicsRecorderImpl::snapshotAll() {
  const auto& array = world_->getCollisionObjectArray();
  for (int i = 0; i < array.size(); ++i) {
    const btCollisionObject* o = array[i];
    auto it = tracked_.find(o);
    // Untracked objects have no id the replay could resolve, so nothing is recorded for them.
    if (it == tracked_.end()) continue;
    ObjectState now = stateOf(*o);
    if (sameState(now, it->second.last)) continue;
    PhysicsOp op;
    op.kind = PhysicsOp::Set;
    op.id = it->second.id;
    op.state = now;
    it->second.last = std::move(now);
    ops.push_back(std::move(op));
  }
}

void PhysicsRecorderImpl::beforeStep(float dt) {
  const auto t0 = ReplayClock::now();
  // The pending writes must stand before the Step op, otherwise the replay would simulate from the
  // previous state.
  snapshotAll();
  PhysicsOp op;
  op.kind = PhysicsOp::Step;
  op.dt = dt;
  ops.push_back(std::move(op));
  charge(ownSeconds, self_, t0, true);
}

// Stores the engine's contacts and the positions of its dynamic bodies for PhysicsReplay::check,
// then makes the state Bullet left behind the new baseline.
void PhysicsRecorderImpl::afterStep() {
  const auto t0 = ReplayClock::now();
  StepOutcome out;
  btDispatcher* d = world_->getDispatcher();
  for (int i = 0; i < d->getNumManifolds(); ++i) {
    const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    int a = idOf(m->getBody0()), b = idOf(m->getBody1());
    // Neither the order of bodies in a manifold nor that of the manifolds has to match in the
    // replay. Ordering the ids and sorting the list makes them comparable: bodies 7 and 3 with two
    // points become {3, 7, 2}.
    if (a > b) std::swap(a, b);
    out.contacts.push_back({a, b, m->getNumContacts()});
  }
  std::sort(out.contacts.begin(), out.contacts.end());
  const auto& array = world_->getCollisionObjectArray();
  for (int i = 0; i < array.size(); ++i) {
    auto it = tracked_.find(array[i]);
    if (it == tracked_.end()) continue;
    // Without this new baseline the next snapshot would take Bullet's own movement for engine
    // writes. The Set ops would then overwrite the replay's results and hide any drift.
    it->second.last = stateOf(*array[i]);
    const btRigidBody* b = btRigidBody::upcast(array[i]);
    if (b && !b->isStaticOrKinematicObject())
      out.positions.emplace_back(it->second.id, b->getWorldTransform().getOrigin());
  }
  outcomes.push_back(std::move(out));
  charge(ownSeconds, self_, t0, true);
}

void PhysicsRecorderImpl::beforeRay(const btVector3& from, const btVector3& to) {
  const auto t0 = ReplayClock::now();
  // What a ray sees moved since the step came with the bounding boxes refreshed for it; the
  // rest of the writes go in before the next step.
  PhysicsOp op;
  op.kind = PhysicsOp::Ray;
  op.from = from;
  op.to = to;
  ops.push_back(std::move(op));
  charge(ownSeconds, self_, t0, true);
}

// --- replay --------------------------------------------------------------------------------

PhysicsReplay::PhysicsReplay() {
  // The filter finds each object's side through this pointer. Once installed, the callback
  // replaces Bullet's group and mask test for pairs.
  filter_.replay = this;
  broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
  world_.setGravity(btVector3(0, -9.81f, 0));
}

PhysicsReplay::~PhysicsReplay() {
  // The world holds raw pointers, and objects_ is destroyed before world_ because it is declared
  // later. Objects therefore leave the world first.
  for (auto& o : objects_)
    if (o.object) world_.removeCollisionObject(o.object.get());
}

// The engine's pair rule on the replay's own view of each object.
bool PhysicsReplay::Filter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                    btBroadphaseProxy* p1) const {
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const Side& a = replay->objects_[static_cast<size_t>(o0->getUserIndex())].side;
  const Side& b = replay->objects_[static_cast<size_t>(o1->getUserIndex())].side;
  if (!a.valid || !b.valid) return false;
  // rb is compared as an identity and not dereferenced: colliders of one rb do not collide with
  // each other, while two null values do not count as equal.
  if (a.rb && a.rb == b.rb) return false;
  // Takes the row of the first layer and the bit of the second: layers 2 and 5 test bit 5 of
  // collideMask_[2]. Bullet may pass a pair either way round, so the table has to be symmetric.
  if (!((replay->collideMask_[a.layer] >> b.layer) & 1u)) return false;
  // A pair with a trigger needs an rb on at least one side; whether either one is dynamic does not
  // matter.
  if (a.trigger || b.trigger) return a.rb || b.rb;
  // The kinematic flag is read from the live object, so a Set that changes it counts in later pair
  // tests.
  const bool da = btRigidBody::upcast(o0) && !o0->isKinematicObject();
  const bool db = btRigidBody::upcast(o1) && !o1->isKinematicObject();
  return da || db;
}

// Writes a recorded state to a replay object. With fresh set, every property is written; otherwise
// the costlier setters run just when their value differs.
void PhysicsReplay::apply(btCollisionObject& o, const ObjectState& s, bool fresh) {
  if (btRigidBody* b = btRigidBody::upcast(&o)) {
    if (fresh || b->getInvMass() != s.invMass || b->getInvInertiaDiagLocal() != s.invInertia) {
      const btVector3& ii = s.invInertia;
      // The state holds inverses, but the setter takes mass and inertia: an inverse mass of 0.5
      // becomes 2. Zero stays zero, which Bullet reads as immovable.
      b->setMassProps(s.invMass != 0 ? 1.0f / s.invMass : 0.0f,
                      btVector3(ii.x() != 0 ? 1.0f / ii.x() : 0, ii.y() != 0 ? 1.0f / ii.y() : 0,
                                ii.z() != 0 ? 1.0f / ii.z() : 0));
    }
    if (fresh || b->getLinearFactor() != s.linFactor) b->setLinearFactor(s.linFactor);
    if (fresh || b->getAngularFactor() != s.angFactor) b->setAngularFactor(s.angFactor);
    // setMassProps sets or clears the static flag according to the mass, so the recorded flags
    // have to be written after it.
    o.setCollisionFlags(s.collisionFlags);
    // Bullet stores gravity as a force scaled by the mass, so the mass must be in place by now.
    if (fresh || b->getGravity() != s.gravity) b->setGravity(s.gravity);
    if (fresh || b->getLinearDamping() != s.linDamping || b->getAngularDamping() != s.angDamping)
      b->setDamping(s.linDamping, s.angDamping);
    b->setSleepingThresholds(s.linSleep, s.angSleep);
    b->setFlags(s.flags);
    b->setLinearVelocity(s.lin);
    b->setAngularVelocity(s.ang);
    if (fresh || b->getTotalForce() != s.force || b->getTotalTorque() != s.torque) {
      // The apply calls add to the running totals, so the old ones are cleared first.
      b->clearForces();
      b->applyCentralForce(s.force);
      b->applyTorque(s.torque);
    }
  } else {
    o.setCollisionFlags(s.collisionFlags);
  }
  o.setWorldTransform(s.world);
  o.setInterpolationWorldTransform(s.interp);
  o.setInterpolationLinearVelocity(s.interpLin);
  o.setInterpolationAngularVelocity(s.interpAng);
  // The plain setter refuses to leave the states that disable deactivation or simulation; the
  // forced one takes any recorded state.
  o.forceActivationState(s.activation);
  o.setDeactivationTime(s.deactivation);
  // The world-space inertia depends on the orientation, so it is recomputed after the new
  // transform is set.
  if (btRigidBody* b = btRigidBody::upcast(&o)) b->updateInertiaTensor();
  if (!s.children.empty())
    if (auto* c = dynamic_cast<btCompoundShape*>(o.getCollisionShape()))
      for (int i = 0; i < c->getNumChildShapes() && i < static_cast<int>(s.children.size()); ++i)
        if (!same(c->getChildTransform(i), s.children[static_cast<size_t>(i)]))
          c->updateChildTransform(i, s.children[static_cast<size_t>(i)], true);
}

// Runs each op once and returns the time spent, with the checks after steps left out. Shapes are
// moved out of the recorder, so a recorded frame can be replayed just once.
double PhysicsReplay::run(PhysicsRecorderImpl& rec) {
  collideMask_ = rec.collideMask;
  size_t outcome = 0;
  double seconds = 0;
  auto t0 = ReplayClock::now();
  for (PhysicsOp& op : rec.ops) {
    switch (op.kind) {
      case PhysicsOp::Add: {
        if (objects_.size() <= static_cast<size_t>(op.id))
          objects_.resize(static_cast<size_t>(op.id) + 1);
        Object& obj = objects_[static_cast<size_t>(op.id)];
        obj.shape = std::move(rec.shapes[static_cast<size_t>(op.shapeIndex)]);
        btCollisionShape* shape = obj.shape.parts[0].get();
        obj.side = {op.valid, op.trigger, op.rb, op.layer};
        if (op.state.body) {
          // Mass 0 is a placeholder that apply replaces. With no motion state, the pose is written
          // straight to the body.
          btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
          obj.object = std::make_unique<btRigidBody>(info);
        } else {
          obj.object = std::make_unique<btCollisionObject>();
          obj.object->setCollisionShape(shape);
        }
        // Adding an object can already run the pair filter, which uses this index to look up its
        // side. Index and side must be set before the add.
        obj.object->setUserIndex(op.id);
        apply(*obj.object, op.state, true);
        if (auto* b = btRigidBody::upcast(obj.object.get()))
          world_.addRigidBody(b, op.group, op.mask);
        else
          world_.addCollisionObject(obj.object.get(), op.group, op.mask);
        break;
      }
      case PhysicsOp::Remove: {
        Object& obj = objects_[static_cast<size_t>(op.id)];
        if (auto* b = btRigidBody::upcast(obj.object.get()))
          world_.removeRigidBody(b);
        else
          world_.removeCollisionObject(obj.object.get());
        // The object is freed after the world has let go of it and before its shape. The empty
        // slot stays, so the ids of other objects still fit.
        obj.object.reset();
        obj.shape.parts.clear();
        break;
      }
      case PhysicsOp::Set: {
        btCollisionObject* o = objects_[static_cast<size_t>(op.id)].object.get();
        apply(*o, op.state, false);
        break;
      }
      case PhysicsOp::Aabb:
        world_.updateSingleAabb(objects_[static_cast<size_t>(op.id)].object.get());
        break;
      case PhysicsOp::Step: {
        // With zero substeps allowed, Bullet advances by exactly op.dt in a single step and
        // neither accumulates nor interpolates time.
        world_.stepSimulation(op.dt, 0, op.dt);
        // What contact delivery has to read: every manifold's points.
        long points = 0;
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i)
          points += dispatcher_.getManifoldByIndexInternal(i)->getNumContacts();
        contactPoints += points;
        // The clock stops before the check and restarts after it, so comparing results does not
        // count as replay time.
        seconds += since(t0);
        if (outcome < rec.outcomes.size()) check(rec.outcomes[outcome++]);
        t0 = ReplayClock::now();
        break;
      }
      case PhysicsOp::Ray: {
        struct AllHits : btCollisionWorld::RayResultCallback {
          std::vector<std::pair<float, const btCollisionObject*>>* hits;
          bool needsCollision(btBroadphaseProxy*) const override { return true; }
          btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
            hits->emplace_back(r.m_hitFraction, r.m_collisionObject);
            m_collisionObject = r.m_collisionObject;
            // The closest fraction is returned without being lowered, so a near hit does not cut
            // off those behind it and the ray reports all its hits.
            return m_closestHitFraction;
          }
        } cb;
        hits_.clear();
        cb.hits = &hits_;
        world_.rayTest(op.from, op.to, cb);
        // Nearest hit first; hits at the same fraction keep the order in which Bullet reported
        // them.
        std::stable_sort(hits_.begin(), hits_.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        rayHits += static_cast<long>(hits_.size());
        break;
      }
    }
  }
  seconds += since(t0);
  rec.ops.clear();
  rec.outcomes.clear();
  rec.shapes.clear();
  return seconds;
}

void PhysicsReplay::check(const StepOutcome& engine) {
  // Counted up first and not reset between runs, so firstMismatchStep is numbered from 1 across
  // all frames; -1 there means no mismatch so far.
  ++steps;
  contacts_.clear();
  for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    int a = m->getBody0()->getUserIndex(), b = m->getBody1()->getUserIndex();
    if (a > b) std::swap(a, b);
    contacts_.push_back({a, b, m->getNumContacts()});
  }
  std::sort(contacts_.begin(), contacts_.end());
  for (const auto& c : engine.contacts) engineContactPoints += c[2];
  // Contacts must match exactly in ids and number of points, so one point more or less makes the
  // step a mismatch.
  if (contacts_ != engine.contacts) ++contactMismatches;
  double worst = 0;
  for (const auto& [id, at] : engine.positions) {
    const btCollisionObject* o = objects_[static_cast<size_t>(id)].object.get();
    if (!o) continue;
    worst =
        std::max(worst, static_cast<double>((o->getWorldTransform().getOrigin() - at).length()));
  }
  maxPositionError = std::max(maxPositionError, worst);
  // Positions may differ by up to 1e-4: a worst distance of 0.00005 passes, 0.0002 counts. A step
  // with both kinds of difference raises both counters.
  if (worst > 1e-4 || contacts_ != engine.contacts) {
    if (firstMismatchStep < 0) firstMismatchStep = steps;
  }
  if (worst > 1e-4) ++positionMismatches;
}

// --- navigation ----------------------------------------------------------------------------

void NavRecorderImpl::updateBegin() {
  begin_ = ReplayClock::now();
  self_ = 0;
}

void NavRecorderImpl::updateEnd() {
  // self_ holds the time afterCrowdUpdate spent copying positions, which is not the engine's work.
  engineSeconds += since(begin_) - self_;
}

void NavRecorderImpl::crowdCreated(const dtCrowd& crowd, int capacity, float cellRadius,
                                   const dtNavMesh* mesh) {
  // A new crowd replaces the old one whole: what was asked of the old one and not replayed yet
  // no longer matters (and its mesh may be gone).
  ops.clear();
  outcomes.clear();
  NavOp op;
  op.kind = NavOp::Create;
  op.capacity = capacity;
  op.cellRadius = cellRadius;
  op.mesh = mesh;
  // Query filter 0 and avoidance set 0 are the ones carried over to the replay's crowd; the
  // parameters are copied, so they do not depend on the old crowd.
  op.include = crowd.getFilter(0)->getIncludeFlags();
  op.exclude = crowd.getFilter(0)->getExcludeFlags();
  op.avoidance = *crowd.getObstacleAvoidanceParams(0);
  ops.push_back(op);
}

void NavRecorderImpl::agentAdded(int index, const float* position,
                                 const dtCrowdAgentParams& params) {
  NavOp op;
  op.kind = NavOp::AddAgent;
  op.index = index;
  op.params = params;
  // Copies three floats, so the caller's pointer must refer to at least that many.
  std::memcpy(op.pos, position, sizeof op.pos);
  ops.push_back(op);
}

void NavRecorderImpl::agentRemoved(int index) {
  NavOp op;
  op.kind = NavOp::RemoveAgent;
  op.index = index;
  ops.push_back(op);
}

void NavRecorderImpl::paramsUpdated(int index, const dtCrowdAgentParams& params) {
  NavOp op;
  op.kind = NavOp::Params;
  op.index = index;
  op.params = params;
  ops.push_back(op);
}

void NavRecorderImpl::moveTarget(int index, dtPolyRef ref, const float* position) {
  NavOp op;
  op.kind = NavOp::Target;
  op.index = index;
  op.ref = ref;
  std::memcpy(op.pos, position, sizeof op.pos);
  ops.push_back(op);
}

void NavRecorderImpl::moveVelocity(int index, const float* velocity) {
  NavOp op;
  op.kind = NavOp::Velocity;
  op.index = index;
  // A velocity travels in pos, and the kind of the op tells the replay how to read it.
  std::memcpy(op.pos, velocity, sizeof op.pos);
  ops.push_back(op);
}

void NavRecorderImpl::beforeCrowdUpdate(float dt) {
  NavOp op;
  op.kind = NavOp::Update;
  op.dt = dt;
  ops.push_back(op);
}

void NavRecorderImpl::afterCrowdUpdate(const dtCrowd& crowd) {
  const auto t0 = ReplayClock::now();
  std::vector<std::array<float, 4>> out;
  for (int i = 0; i < crowd.getAgentCount(); ++i) {
    // getAgent is not a const method in Detour although it just reads, hence the cast.
    const dtCrowdAgent* a = const_cast<dtCrowd&>(crowd).getAgent(i);
    // The slot index is stored as a float beside the position, which is exact for indices up to
    // 2^24.
    if (a && a->active) out.push_back({static_cast<float>(i), a->npos[0], a->npos[1], a->npos[2]});
  }
  outcomes.push_back(std::move(out));
  charge(ownSeconds, self_, t0, true);
}

NavReplay::~NavReplay() {
  if (crowd_) dtFreeCrowd(crowd_);
}

// Works like the physics replay, with checks outside the timed spans. The first op ever replayed
// must be a Create, because the other kinds use crowd_ without a null check.
double NavReplay::run(NavRecorderImpl& rec) {
  size_t outcome = 0;
  double seconds = 0;
  auto t0 = ReplayClock::now();
  for (const NavOp& op : rec.ops) {
    switch (op.kind) {
      case NavOp::Create:
        if (crowd_) dtFreeCrowd(crowd_);
        crowd_ = dtAllocCrowd();
        // The new crowd walks on the engine's own mesh and does not own it, so that mesh must
        // outlive its use here.
        crowd_->init(op.capacity, op.cellRadius, const_cast<dtNavMesh*>(op.mesh));
        crowd_->getEditableFilter(0)->setIncludeFlags(op.include);
        crowd_->getEditableFilter(0)->setExcludeFlags(op.exclude);
        crowd_->setObstacleAvoidanceParams(0, &op.avoidance);
        break;
      case NavOp::AddAgent:
        // Later ops address agents by slot, so the same adds must land in the same slots. Another
        // index, or -1 from a full crowd, counts as a mismatch.
        if (crowd_->addAgent(op.pos, &op.params) != op.index) ++mismatches;
        break;
      case NavOp::RemoveAgent:
        crowd_->removeAgent(op.index);
        break;
      case NavOp::Params:
        crowd_->updateAgentParameters(op.index, &op.params);
        break;
      case NavOp::Target:
        crowd_->requestMoveTarget(op.index, op.ref, op.pos);
        break;
      case NavOp::Velocity:
        crowd_->requestMoveVelocity(op.index, op.pos);
        break;
      case NavOp::Update: {
        crowd_->update(op.dt, nullptr);
        seconds += since(t0);
        ++updates;
        if (outcome < rec.outcomes.size()) {
          bool differs = false;
          for (const auto& a : rec.outcomes[outcome]) {
            const dtCrowdAgent* ag = crowd_->getAgent(static_cast<int>(a[0]));
            const double e = std::hypot(ag->npos[0] - a[1], ag->npos[1] - a[2], ag->npos[2] - a[3]);
            maxError = std::max(maxError, e);
            // An agent differs if it is inactive here or more than 1e-4 away. However many differ,
            // the update adds one mismatch.
            differs = differs || !ag->active || e > 1e-4;
            ++agentsChecked;
          }
          if (differs) ++mismatches;
          ++outcome;
        }
        t0 = ReplayClock::now();
        break;
      }
    }
  }
  // Adds the ops after the last update, or the whole run if there was none.
  seconds += since(t0);
  rec.ops.clear();
  rec.outcomes.clear();
  return seconds;
}

}  // namespace bench
