#pragma once
// What the physics world asks of Bullet, seen from outside: a benchmark records it and replays
// it through Bullet alone. The world calls a recorder only while one is set (never in the game),
// so the cost when off is one null check per call site.

class btCollisionObject;
class btVector3;

namespace engine {

class PhysicsRecorder {
 public:
  enum class Mark {
    StepBegin,     // a fixed step starts (before the sync)
    StepEnd,       // the fixed step is over, callbacks delivered
    DeliverBegin,  // trigger and collision callbacks start (game code runs until DeliverEnd)
    DeliverEnd,
    QueryBegin,  // a ray query starts (before its sync)
    QueryEnd,
  };
  virtual ~PhysicsRecorder() = default;
  virtual void mark(Mark m) = 0;
  // An object just went into the Bullet world / is about to leave it.
  virtual void added(const btCollisionObject& object) = 0;
  virtual void removing(const btCollisionObject& object) = 0;
  // The object's bounding box is about to be refreshed outside a step (for a query).
  virtual void aabbUpdated(const btCollisionObject& object) = 0;
  // The world's state is about to be stepped by dt / ray-tested from `from` to `to`.
  virtual void beforeStep(float dt) = 0;
  virtual void afterStep() = 0;
  virtual void beforeRay(const btVector3& from, const btVector3& to) = 0;
};

}  // namespace engine
