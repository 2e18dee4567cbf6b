// Trigger and collision callbacks of the physics world: the step's contact manifolds are read
// into flat buffers reused from step to step, merged with the sorted list of pairs the last step
// reported, and delivered in collider-id order.
#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRecorder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine {

using detail::ColliderBinding;
using detail::toGlm;

namespace {

// A solid pair counts as touching from this separation on; the margin keeps a resting body
// from flickering in and out of contact.
constexpr float kContactOffset = 0.01f;
constexpr int kMaxManifoldPoints = 4;  // Bullet keeps at most this many per manifold

}  // namespace

Vector3 PhysicsWorld::Impl::velocityOf(const ColliderBinding* cb) {
  const Rigidbody* rb = cb ? cb->attached : nullptr;
  return (rb && rb->binding_) ? rb->binding_->velocityBeforeStep : Vector3(0.0f);
}

ColliderBinding* PhysicsWorld::Impl::bindingOf(const btCollisionObject* object,
                                               int childIndex) const {
  if (object->getUserIndex() == detail::kColliderObject)
    return static_cast<ColliderBinding*>(object->getUserPointer());
  if (object->getUserIndex() == detail::kBodyObject) {
    const auto* bb = static_cast<const detail::BodyBinding*>(object->getUserPointer());
    if (bb->parts.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(bb->parts.size())) childIndex = 0;
    return bb->parts[static_cast<size_t>(childIndex)];
  }
  return nullptr;
}

void PhysicsWorld::Impl::reportPairs() {
  findPairs();
  mergePairs();
  ++delivering;
  removalsAtStart = removals;
  if (recorder) recorder->mark(PhysicsRecorder::Mark::DeliverBegin);
  for (const Event& e : events) deliver(e);
  for (const Event& e : exits) deliver(e);
  if (recorder) recorder->mark(PhysicsRecorder::Mark::DeliverEnd);
  if (--delivering == 0) destroyed.clear();
}

// Every collider pair with contact points, once, sorted by key; solid pairs keep their points.
void PhysicsWorld::Impl::findPairs() {
  found.clear();
  points.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = std::min(m->getNumContacts(), kMaxManifoldPoints);
    if (n == 0) continue;
    // A compound body's parts share one manifold: each point names its own pair of colliders.
    ColliderBinding* side0[kMaxManifoldPoints];
    ColliderBinding* side1[kMaxManifoldPoints];
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      side0[j] = bindingOf(m->getBody0(), pt.m_index0);
      side1[j] = bindingOf(m->getBody1(), pt.m_index1);
    }
    bool done[kMaxManifoldPoints] = {};
    for (int j = 0; j < n; ++j) {
      ColliderBinding* c0 = side0[j];
      ColliderBinding* c1 = side1[j];
      if (done[j] || !c0 || !c1 || c0 == c1) continue;
      const uint64_t id0 = c0->id;
      const uint64_t id1 = c1->id;
      const bool swap = id0 > id1;
      Found f;
      f.key = swap ? PairKey{id1, id0} : PairKey{id0, id1};
      f.a = swap ? c1 : c0;
      f.b = swap ? c0 : c1;
      f.trigger = c0->trigger || c1->trigger;
      f.minDistance = std::numeric_limits<float>::max();
      f.firstPoint = static_cast<uint32_t>(points.size());
      for (int k = j; k < n; ++k) {
        if (done[k] || side0[k] != c0 || side1[k] != c1) continue;
        done[k] = true;
        const btManifoldPoint& pt = m->getContactPoint(k);
        f.minDistance = std::min(f.minDistance, pt.getDistance());
        if (f.trigger) continue;
        const Vector3 normalOnB = toGlm(pt.m_normalWorldOnB);  // points from body1 to body0
        ContactPoint cp;
        cp.point = (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f;
        cp.normal = swap ? -normalOnB : normalOnB;
        cp.separation = pt.getDistance();
        cp.thisCollider = f.a->collider;
        cp.otherCollider = f.b->collider;
        points.push_back(cp);
      }
      f.pointCount = static_cast<uint32_t>(points.size()) - f.firstPoint;
      found.push_back(f);
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Found& x, const Found& y) { return x.key < y.key; });
  // One pair of colliders has one manifold; should Bullet ever keep two, the first one's
  // points stand for both.
  size_t kept = 0;
  for (size_t i = 0; i < found.size(); ++i) {
    if (kept > 0 && found[kept - 1].key == found[i].key)
      found[kept - 1].minDistance = std::min(found[kept - 1].minDistance, found[i].minDistance);
    else
      found[kept++] = found[i];
  }
  found.resize(kept);
}

// Walks the found pairs and the last step's pairs side by side, both sorted by key.
void PhysicsWorld::Impl::mergePairs() {
  nextPairs.clear();
  events.clear();
  exits.clear();
  auto exitOf = [&](const Pair& p) {
    if (p.trigger) exits.push_back({EventKind::TriggerExit, p.key, p.a, p.b, 0, 0});
  };
  size_t i = 0;
  for (const Found& f : found) {
    while (i < pairs.size() && pairs[i].key < f.key) exitOf(pairs[i++]);
    const Pair* prior = (i < pairs.size() && pairs[i].key == f.key) ? &pairs[i++] : nullptr;
    // A pair whose kind changed (a collider became a trigger, or stopped being one) starts anew.
    const bool had = prior && prior->trigger == f.trigger;
    // Solid pairs hold while Bullet keeps their manifold, so a resting body enters once.
    const bool touching =
        f.trigger ? f.minDistance <= 0.0f : (had || f.minDistance <= kContactOffset);
    if (prior && !(touching && had && f.trigger)) exitOf(*prior);
    if (!touching) continue;
    Collider* a = f.a->collider;
    Collider* b = f.b->collider;
    nextPairs.push_back({f.key, a, b, f.trigger});
    if (f.trigger)
      events.push_back({had ? EventKind::TriggerStay : EventKind::TriggerEnter, f.key, a, b, 0, 0});
    else if (!had)
      events.push_back({EventKind::CollisionEnter, f.key, a, b, f.firstPoint, f.pointCount});
  }
  while (i < pairs.size()) exitOf(pairs[i++]);
  pairs.swap(nextPairs);
}

bool PhysicsWorld::Impl::hasPair(const PairKey& key) const {
  const auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const Pair& p, const PairKey& k) { return p.key < k; });
  return it != pairs.end() && it->key == key;
}

// Still to be delivered: an earlier callback may have ended the pair (its exit went out then)
// or destroyed one of its colliders.
bool PhysicsWorld::Impl::stands(const Event& e) const {
  if (removals == removalsAtStart) return true;
  for (const Collider* c : destroyed)
    if (c == e.a || c == e.b) return false;
  return e.kind == EventKind::TriggerExit || hasPair(e.key);
}

// Every component of the collider's object that takes the callback, while the event stands (a
// component's callback may end it; the rest of the object then gets no stale enter or stay).
template <typename Fn>
void PhysicsWorld::Impl::sendTo(Collider* self, unsigned hook, const Event& e, Fn&& fn) {
  if (!stands(e)) return;
  GameObject* go = self->gameObject();
  if (!go) return;
  const auto& components = go->components();
  const size_t n = components.size();  // components added by a callback wait for the next
  for (size_t i = 0; i < n; ++i) {
    Component* comp = components[i].get();
    if (!(comp->physicsHooks() & hook) || comp->destroyQueued()) continue;
    if (!stands(e)) return;
    fn(comp);
  }
}

void PhysicsWorld::Impl::deliver(const Event& e) {
  Collider* a = e.a;
  Collider* b = e.b;
  switch (e.kind) {
    case EventKind::TriggerEnter:
      sendTo(a, Component::kTriggerHooks, e, [&](Component* c) { c->OnTriggerEnter(b); });
      sendTo(b, Component::kTriggerHooks, e, [&](Component* c) { c->OnTriggerEnter(a); });
      break;
    case EventKind::TriggerStay:
      sendTo(a, Component::kTriggerHooks, e, [&](Component* c) { c->OnTriggerStay(b); });
      sendTo(b, Component::kTriggerHooks, e, [&](Component* c) { c->OnTriggerStay(a); });
      break;
    case EventKind::TriggerExit:
      sendTo(a, Component::kTriggerHooks, e, [&](Component* c) { c->OnTriggerExit(b); });
      sendTo(b, Component::kTriggerHooks, e, [&](Component* c) { c->OnTriggerExit(a); });
      break;
    case EventKind::CollisionEnter: {
      if (!stands(e)) return;
      // Both colliders are in the world while the pair stands.
      const ColliderBinding* ca = a->binding_;
      const ColliderBinding* cb = b->binding_;
      auto fill = [&](Collision& col, const ColliderBinding* self, const ColliderBinding* other,
                      bool flip) {
        col.collider = other->collider;
        col.rigidbody = other->attached;
        col.gameObject = other->collider->gameObject();
        col.transform = other->collider->transform();
        col.relativeVelocity = velocityOf(other) - velocityOf(self);
        col.contacts.assign(points.begin() + e.firstPoint,
                            points.begin() + e.firstPoint + e.pointCount);
        if (flip)
          for (ContactPoint& cp : col.contacts) {
            cp.normal = -cp.normal;
            std::swap(cp.thisCollider, cp.otherCollider);
          }
      };
      fill(forA, ca, cb, false);
      fill(forB, cb, ca, true);
      sendTo(a, Component::kCollisionHooks, e, [&](Component* c) { c->OnCollisionEnter(forA); });
      sendTo(b, Component::kCollisionHooks, e, [&](Component* c) { c->OnCollisionEnter(forB); });
      break;
    }
  }
}

void PhysicsWorld::Impl::erasePairsOf(const Collider* collider, std::vector<Pair>* endedTriggers) {
  std::erase_if(pairs, [&](const Pair& p) {
    if (p.a != collider && p.b != collider) return false;
    if (p.trigger && endedTriggers) endedTriggers->push_back(p);
    return true;
  });
  ++removals;
}

// Exits of pairs ended outside the step (a collider disabled or destroyed), delivered at once.
void PhysicsWorld::Impl::deliverExits(const std::vector<Pair>& endedPairs) {
  ++delivering;
  const uint64_t savedStart = removalsAtStart;
  removalsAtStart = removals;
  for (const Pair& p : endedPairs) deliver({EventKind::TriggerExit, p.key, p.a, p.b, 0, 0});
  removalsAtStart = savedStart;
  if (--delivering == 0) destroyed.clear();
}

void PhysicsWorld::Impl::noteDestroyed(const Collider* collider) {
  if (delivering == 0) return;
  destroyed.push_back(collider);
  ++removals;
}

}  // namespace engine
