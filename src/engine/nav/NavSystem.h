#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshAgent;
class NavRecorder;
class Rigidbody;
class Scene;

// The engine's one active navigation mesh and the crowd its agents move in. Each frame (update
// phase, after the components' Update) it starts queued path requests, steps the crowd and
// writes the agents' positions to their Transforms.
//
// Path requests are spread over frames: at most maxPathRequestsPerFrame() new destinations are
// handed to the crowd per frame (default kDefaultMaxPathRequestsPerFrame); the rest wait in
// order, and the crowd's own path queue spreads the searches further.
//
// Agents whose destinations lie within goalShareTolerance() of each other share a goal: each
// gets its own slot on rings around the point, inner rings first, so a group stands round the
// target instead of piling onto it.
class NavSystem : public EngineSystem {
 public:
  static constexpr int kDefaultMaxPathRequestsPerFrame = 8;

  NavSystem();
  ~NavSystem() override;

  // Builds and activates a new mesh; agents already enabled are placed on it again (their
  // destinations are requested anew). On failure the old mesh is dropped and agents stand.
  bool Build(const NavMeshBuildInput& input);
  // Gathers the scene's floors and "Build" obstacles; the mesh is dropped when that scene
  // unloads.
  bool BuildFromScene(const Scene& scene, const NavAgentSettings& agent = {});
  void Clear();
  // True while the active mesh is the one BuildFromScene made of this scene.
  bool isBuiltFrom(const Scene& scene) const { return builtFrom_ == &scene && hasNavMesh(); }

  const NavMesh& navMesh() const { return *mesh_; }
  bool hasNavMesh() const { return mesh_->isValid(); }

  // The point of the mesh nearest `p` (horizontally first), however far off `p` is: where a
  // unit pushed off the mesh or thrown out of the world comes back to. Nothing without a mesh.
  std::optional<Vector3> nearestOnMesh(const Vector3& p) const;
  // `p` if it stands on the mesh (within `tolerance` horizontally), else the nearest mesh point
  // at `p`'s height; `p` itself without a mesh.
  Vector3 keepOnMesh(const Vector3& p, float tolerance = 0.05f) const;

  int maxPathRequestsPerFrame() const { return maxRequestsPerFrame_; }
  void setMaxPathRequestsPerFrame(int n);
  int pendingPathRequests() const { return static_cast<int>(queue_.size()); }
  float goalShareTolerance() const { return goalTolerance_; }
  void setGoalShareTolerance(float meters);
  int agentCount() const { return static_cast<int>(agents_.size()); }
  int crowdCapacity() const;
  // Seconds the last update spent inside DetourCrowd's own step, for profiling against the
  // whole frame of the system.
  double crowdStepSeconds() const { return crowdStepSeconds_; }

  void update(float scaledDelta, float unscaledDelta) override;
  // Benchmarks only: sees every call into DetourCrowd (nullptr: off).
  void setRecorder(NavRecorder* recorder) { recorder_ = recorder; }
  void onSceneUnloading(Scene* scene) override;

 private:
  friend class NavMeshAgent;
  struct Crowd;
  struct GoalGroup;

  void step(float scaledDelta, float unscaledDelta);
  void registerAgent(NavMeshAgent* agent);
  void unregisterAgent(NavMeshAgent* agent);
  bool addToCrowd(NavMeshAgent* agent, const Vector3& position);
  void removeFromCrowd(NavMeshAgent* agent);
  void requestDestination(NavMeshAgent* agent);
  void dequeue(NavMeshAgent* agent);
  void startRequest(NavMeshAgent* agent);
  void moveToTarget(NavMeshAgent* agent);
  void holdStill(NavMeshAgent* agent);
  void leaveGroup(NavMeshAgent* agent);
  GoalGroup* findGroup(int id);
  int assignSlot(GoalGroup& group, NavMeshAgent* agent);
  bool unblock(NavMeshAgent* agent);
  bool addRing(GoalGroup& group);
  void pushParams(NavMeshAgent* agent);
  Rigidbody* bodyOf(NavMeshAgent* agent);
  void releaseBody(NavMeshAgent* agent);
  void releaseBodies();
  void resumeAfterKnockBack(NavMeshAgent* agent);
  bool resetCrowd(int capacity);
  float remainingDistance(const NavMeshAgent* agent) const;
  int targetState(const NavMeshAgent* agent) const;
  Vector3 agentVelocity(const NavMeshAgent* agent) const;

  std::unique_ptr<NavMesh> mesh_;
  std::unique_ptr<Crowd> crowd_;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshAgent*> scratch_;  // copies of agents_ or a request batch, within update
  std::deque<NavMeshAgent*> queue_;
  std::vector<std::unique_ptr<GoalGroup>> groups_;
  int maxRequestsPerFrame_ = kDefaultMaxPathRequestsPerFrame;
  float goalTolerance_ = 0.5f;
  int nextGroupId_ = 1;
  const Scene* builtFrom_ = nullptr;
  double crowdStepSeconds_ = 0.0;
  NavRecorder* recorder_ = nullptr;
};

}  // namespace engine
