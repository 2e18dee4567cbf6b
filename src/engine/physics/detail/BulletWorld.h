#pragma once
// Internal to the physics module: the Bullet side of colliders and bodies. Never included by
// public headers.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class Collider;
class Rigidbody;

namespace detail {

inline btVector3 toBt(const Vector3& v) {
  return {v.x, v.y, v.z};
}
inline Vector3 toGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quaternion& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quaternion toGlm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

// Tags in btCollisionObject::getUserIndex, telling what getUserPointer points at.
enum : int { kColliderObject = 1, kBodyObject = 2 };

struct BodyBinding;

// What a collider's Bullet shape was built from; a change rebuilds it.
struct ShapeKey {
  int shape = -1;
  Vector3 dims{0.0f};
  Vector3 center{0.0f};
  Vector3 scale{0.0f};
  bool operator==(const ShapeKey&) const = default;
};

struct ColliderBinding {
  Collider* collider = nullptr;
  uint64_t id = 0;                // the collider's instance id
  size_t index = 0;               // in Impl::colliders
  Rigidbody* attached = nullptr;  // body it moves with, when that body is in the world
  // The nearest Rigidbody component up the hierarchy (in the world or not), kept until the
  // hierarchy or the bodies on it change.
  Rigidbody* link = nullptr;
  bool linkDirty = true;
  // The last sync found nothing to push, at this Transform stamp: until a setting, the
  // hierarchy's poses or the body change, the next finds nothing either.
  bool settled = false;
  uint64_t settledStamp = 0;
  BodyBinding* body = nullptr;  // set when the shape is a child of that body's compound
  bool built = false;
  bool dirty = true;
  bool trigger = false;
  int layer = 0;
  ShapeKey key;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;           // triggers and static colliders stand alone
  btTransform localPose = btTransform::getIdentity();  // pose in the body's frame (parts)
  btTransform lastPose = btTransform::getIdentity();   // last pose pushed (stand-alone)
};

struct BodyBinding {
  Rigidbody* rb = nullptr;
  size_t index = 0;  // in Impl::bodies
  std::unique_ptr<btEmptyShape> empty;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderBinding*> parts;
  bool inWorld = false;
  bool partsDirty = true;
  bool settingsDirty = true;
  bool posed = false;
  bool pendingSleep = false;
  int layer = 0;
  Vector3 writtenPos{0.0f};
  Quaternion writtenRot{1.0f, 0.0f, 0.0f, 0.0f};
  bool hasMovePos = false;
  bool hasMoveRot = false;
  Vector3 movePos{0.0f};
  Quaternion moveRot{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 velocityBeforeStep{0.0f};
};

// What the pair filter knows of one side of a candidate pair.
struct PairSide {
  bool valid = false;        // a collider, or a body with at least one shape
  const void* rb = nullptr;  // the Rigidbody it moves with
  int layer = 0;
  bool trigger = false;
  bool dynamic = false;
};
PairSide pairSide(const btCollisionObject* object);

}  // namespace detail

struct PhysicsWorld::Impl {
  struct PairFilter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };

  // The two colliders' instance ids, smaller first.
  using PairKey = std::pair<uint64_t, uint64_t>;
  // A pair currently reported (trigger overlap or contact). Its colliders are in the world:
  // taking one out removes its pairs.
  struct Pair {
    PairKey key;
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
  };
  // A collider pair with contact points in this step's manifolds.
  struct Found {
    PairKey key;
    detail::ColliderBinding* a = nullptr;
    detail::ColliderBinding* b = nullptr;
    bool trigger = false;
    float minDistance = 0.0f;
    uint32_t firstPoint = 0;  // in `points`, as seen from a
    uint32_t pointCount = 0;
  };
  enum class EventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
  struct Event {
    EventKind kind;
    PairKey key;
    Collider* a;
    Collider* b;
    uint32_t firstPoint;
    uint32_t pointCount;
  };

  Impl();
  ~Impl();

  // Pushes Transform changes into the world; before a step, bounding boxes are left to it.
  void sync(bool beforeStep = false);
  // Before a query: a sync only if something changed since the last one.
  void syncIfChanged();
  void noteSynced();
  void step(float dt);
  void writeBack(float dt);
  static bool steeredNow(const detail::BodyBinding& bb);
  static void settleKnockBack(detail::BodyBinding& bb, float dt);
  void reportPairs();
  void findPairs();
  void mergePairs();
  void deliver(const Event& e);
  void deliverExits(const std::vector<Pair>& ended);
  bool stands(const Event& e) const;
  template <typename Fn>
  void sendTo(Collider* self, unsigned hook, const Event& e, Fn&& fn);
  void noteDestroyed(const Collider* collider);
  static Vector3 velocityOf(const detail::ColliderBinding* cb);
  bool hasPair(const PairKey& key) const;
  void erasePairsOf(const Collider* collider, std::vector<Pair>* endedTriggers);
  detail::ColliderBinding* bindingOf(const btCollisionObject* object, int childIndex) const;

  bool pairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const;
  Collider* colliderOf(const btCollisionObject* object, int childIndex) const;
  bool layersCollide(int a, int b) const { return (collideMask[a] >> b) & 1u; }

  void build(detail::ColliderBinding& cb, Rigidbody* attached, detail::BodyBinding* body,
             const detail::ShapeKey& key, int layer);
  void unbuild(detail::ColliderBinding& cb);
  void rebuildBody(detail::BodyBinding& bb);
  void applySettings(detail::BodyBinding& bb);
  void addBodyToWorld(detail::BodyBinding& bb);
  void removeBodyFromWorld(detail::BodyBinding& bb);
  void pushBodyPose(detail::BodyBinding& bb, bool updateAabb);
  bool pushStandalonePose(detail::ColliderBinding& cb, bool updateAabb);

  PairFilter filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::array<uint32_t, 32> collideMask;
  bool matrixDirty = false;
  bool relinkAll = false;
  // What the world was last synced with: a query syncs again only when either moved.
  uint64_t syncedStamp = 0;
  uint64_t syncedEdits = 0;
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  std::vector<std::unique_ptr<detail::ColliderBinding>> colliders;
  std::vector<std::unique_ptr<detail::BodyBinding>> bodies;
  // Shapes taken out of use; freed at the end of the next sync, once nothing refers to them.
  std::vector<std::unique_ptr<btCollisionShape>> graveyard;
  // Static colliders moved this step, woken for it to meet sleeping bodies.
  std::vector<detail::ColliderBinding*> woken;

  // Pair reporting: flat buffers reused every step.
  std::vector<Pair> pairs;  // sorted by key
  std::vector<Pair> nextPairs;
  std::vector<Found> found;
  std::vector<ContactPoint> points;
  std::vector<Event> events;  // enters, stays and collisions, in key order
  std::vector<Event> exits;   // delivered after them, in key order
  Collision forA, forB;
  // A callback may take colliders out or destroy them: deliveries check again only after
  // `removals` moved, against the pairs and the colliders destroyed meanwhile.
  uint64_t removals = 0;
  uint64_t removalsAtStart = 0;
  int delivering = 0;
  std::vector<const Collider*> destroyed;
  PhysicsRecorder* recorder = nullptr;  // a benchmark's, never the game's
};

}  // namespace engine
