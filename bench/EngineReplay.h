#pragma once
// The floor of a battle frame: what the engine asked of Bullet and DetourCrowd during the frame
// (objects and their shapes, the state written to them, adds and removes, steps, ray queries;
// crowd set-up, agents, targets, parameters and updates), recorded through the engine's
// recorder hooks and replayed frame by frame through a bare Bullet world and a bare dtCrowd in
// the same process. Each replayed step is checked against the engine's: the same contact
// pairs and points, the same body positions, the same agent positions.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/nav/NavRecorder.h"
#include "engine/physics/PhysicsRecorder.h"

namespace engine {
class Engine;
}

namespace bench {

using ReplayClock = std::chrono::steady_clock;

// What the engine can write to one Bullet object between the library's own operations.
struct ObjectState {
  btTransform world = btTransform::getIdentity(), interp = btTransform::getIdentity();
  btVector3 interpLin{0, 0, 0}, interpAng{0, 0, 0};
  int collisionFlags = 0, activation = 0;
  float deactivation = 0;
  bool body = false;
  btVector3 lin{0, 0, 0}, ang{0, 0, 0}, gravity{0, 0, 0}, linFactor{1, 1, 1}, angFactor{1, 1, 1};
  btVector3 force{0, 0, 0}, torque{0, 0, 0}, invInertia{0, 0, 0};
  float invMass = 0, linDamping = 0, angDamping = 0, linSleep = 0, angSleep = 0;
  int flags = 0;
  std::vector<btTransform> children;  // a compound's child poses
};

// One thing the engine did to Bullet, in order.
struct PhysicsOp {
  enum Kind : uint8_t { Add, Remove, Set, Aabb, Step, Ray } kind = Add;
  int id = -1;
  ObjectState state;                        // Add, Set
  const btCollisionShape* shape = nullptr;  // Add: cloned when recorded
  int shapeIndex = -1;                      // Add: in PhysicsRecorderImpl::shapes
  int group = 0, mask = 0;                  // Add
  float dt = 0;                             // Step
  btVector3 from{0, 0, 0}, to{0, 0, 0};     // Ray
  // Add: the pair filter's view of the object (its `dynamic` is read live).
  bool valid = false, trigger = false;
  const void* rb = nullptr;
  int layer = 0;
};

// The engine's outcome of one step, to check the replay against.
struct StepOutcome {
  std::vector<std::array<int, 3>> contacts;          // (id, id, points), sorted
  std::vector<std::pair<int, btVector3>> positions;  // dynamic bodies
};

struct ShapeTree {
  std::vector<std::unique_ptr<btCollisionShape>> parts;  // [0] is the root
};

class PhysicsRecorderImpl final : public engine::PhysicsRecorder {
 public:
  explicit PhysicsRecorderImpl(engine::Engine& world);
  ~PhysicsRecorderImpl() override;
  void mark(Mark m) override;
  void added(const btCollisionObject& object) override;
  void removing(const btCollisionObject& object) override;
  void aabbUpdated(const btCollisionObject& object) override;
  void beforeStep(float dt) override;
  void afterStep() override;
  void beforeRay(const btVector3& from, const btVector3& to) override;

  // The frame's ops and outcomes; cleared by the replay once done.
  std::vector<PhysicsOp> ops;
  std::vector<StepOutcome> outcomes;
  std::vector<ShapeTree> shapes;  // clones made at Add, moved out by the replay
  // Seconds of the engine's own physics this frame (steps and queries, callbacks and this
  // recorder's own work left out).
  double engineSeconds = 0;
  double ownSeconds = 0;  // all of this recorder's own work this frame
  std::array<uint32_t, 32> collideMask{};

 private:
  struct Tracked {
    int id;
    ObjectState last;
  };
  void snapshotAll();
  int idOf(const btCollisionObject* o) const;
  engine::Engine& engine_;
  btDiscreteDynamicsWorld* world_ = nullptr;
  std::unordered_map<const btCollisionObject*, Tracked> tracked_;
  int nextId_ = 0;
  ReplayClock::time_point stepBegin_, deliverBegin_, queryBegin_;
  double self_ = 0;  // own seconds inside the current step or query
  bool inStep_ = false, inDeliver_ = false, inQuery_ = false;
};

class PhysicsReplay {
 public:
  PhysicsReplay();
  ~PhysicsReplay();
  // Replays the recorded frame; returns its seconds. Checks after each step.
  double run(PhysicsRecorderImpl& rec);
  // Steps whose contacts / positions differed from the engine's, of all steps replayed.
  int steps = 0, contactMismatches = 0, positionMismatches = 0;
  double maxPositionError = 0;
  int firstMismatchStep = -1;
  long contactPoints = 0, engineContactPoints = 0;
  long rayHits = 0;

 private:
  struct Side {
    bool valid = false, trigger = false;
    const void* rb = nullptr;
    int layer = 0;
  };
  struct Filter : btOverlapFilterCallback {
    PhysicsReplay* replay = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };
  struct Object {
    std::unique_ptr<btCollisionObject> object;
    ShapeTree shape;
    Side side;
  };
  void apply(btCollisionObject& o, const ObjectState& s, bool fresh);
  void check(const StepOutcome& engine);
  std::array<uint32_t, 32> collideMask_{};
  Filter filter_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  std::vector<Object> objects_;  // by id
  std::vector<std::pair<float, const btCollisionObject*>> hits_;
  std::vector<std::array<int, 3>> contacts_;
};

// --- navigation ----------------------------------------------------------------------------

struct NavOp {
  enum Kind : uint8_t {
    Create,
    AddAgent,
    RemoveAgent,
    Params,
    Target,
    Velocity,
    Update
  } kind = Create;
  int index = -1;
  dtCrowdAgentParams params{};
  float pos[3] = {0, 0, 0};
  dtPolyRef ref = 0;
  float dt = 0;
  int capacity = 0;
  float cellRadius = 0;
  const dtNavMesh* mesh = nullptr;
  unsigned short include = 0, exclude = 0;
  dtObstacleAvoidanceParams avoidance{};
};

class NavRecorderImpl final : public engine::NavRecorder {
 public:
  void updateBegin() override;
  void updateEnd() override;
  void crowdCreated(const dtCrowd& crowd, int capacity, float cellRadius,
                    const dtNavMesh* mesh) override;
  void agentAdded(int index, const float* position, const dtCrowdAgentParams& params) override;
  void agentRemoved(int index) override;
  void paramsUpdated(int index, const dtCrowdAgentParams& params) override;
  void moveTarget(int index, dtPolyRef ref, const float* position) override;
  void moveVelocity(int index, const float* velocity) override;
  void beforeCrowdUpdate(float dt) override;
  void afterCrowdUpdate(const dtCrowd& crowd) override;

  std::vector<NavOp> ops;
  // Agent positions after each crowd update (index, x, y, z), to check the replay against.
  std::vector<std::vector<std::array<float, 4>>> outcomes;
  double engineSeconds = 0;  // the navigation system's whole update this frame
  double ownSeconds = 0;

 private:
  ReplayClock::time_point begin_;
  double self_ = 0;
};

class NavReplay {
 public:
  ~NavReplay();
  double run(NavRecorderImpl& rec);
  int updates = 0, mismatches = 0, agentsChecked = 0;
  double maxError = 0;

 private:
  dtCrowd* crowd_ = nullptr;
};

}  // namespace bench
