#pragma once
// Internal to the physics module: the Bullet side of colliders and bodies. Never included by
// public headers.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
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
  size_t index = 0;               // in Impl::colliders
  Rigidbody* attached = nullptr;  // body it moves with, when that body is in the world
  BodyBinding* body = nullptr;    // set when the shape is a child of that body's compound
  bool built = false;
  bool dirty = true;
  bool trigger = false;
  bool awake = false;  // a static collider woken for one step after a move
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

}  // namespace detail

struct PhysicsWorld::Impl {
  struct PairFilter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };

  // A pair currently reported (trigger overlap or contact), keyed by the colliders' ids.
  struct Pair {
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger = false;
  };
  using PairKey = std::pair<uint64_t, uint64_t>;
  struct PairHash {
    size_t operator()(const PairKey& k) const {
      return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
    }
  };

  Impl();
  ~Impl();

  void sync();
  void step(float dt);
  void writeBack(float dt);
  static bool steeredNow(const detail::BodyBinding& bb);
  static void settleKnockBack(detail::BodyBinding& bb, float dt);
  void reportPairs();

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
  void pushBodyPose(detail::BodyBinding& bb);
  void pushStandalonePose(detail::ColliderBinding& cb);

  PairFilter filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::array<uint32_t, 32> collideMask;
  bool matrixDirty = false;
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  std::vector<std::unique_ptr<detail::ColliderBinding>> colliders;
  std::vector<std::unique_ptr<detail::BodyBinding>> bodies;
  // Shapes taken out of use; freed at the end of the next sync, once nothing refers to them.
  std::vector<std::unique_ptr<btCollisionShape>> graveyard;
  std::unordered_map<PairKey, Pair, PairHash> pairs;
};

}  // namespace engine
