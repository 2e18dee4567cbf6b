/*
 * Turns calls on one agent into flags and requests that NavSystem carries out on the crowd. A new
 * destination is only queued here; the system later gives it a slot and starts the search, and its
 * step writes the Transform. system_ is set by registration and crowdIndex_ is -1 while the agent
 * has no place in the crowd, so the crowd work depends on both.
 */
#include "engine/nav/NavMeshAgent.h"

#include <recastnavigation/DetourCrowd.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavSystem.h"

namespace engine {

namespace {
bool finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
float positive(float v, float fallback, const char* what) {
  if (std::isfinite(v) && v > 0) return v;
  Log::Warning("NavMeshAgent: bad ", what, " ", v, ", using ", fallback);
  return fallback;
}
}  // namespace

// NavSystem keeps raw pointers to the agent in its list, queue and goal groups; unregistering
// removes them. After OnDisable system_ is null, so this does not run twice.
NavMeshAgent::~NavMeshAgent() {
  if (system_) system_->unregisterAgent(this);
}

void NavMeshAgent::OnEnable() {
  Engine::current().system<NavSystem>().registerAgent(this);
}

void NavMeshAgent::OnDisable() {
  if (system_) system_->unregisterAgent(this);
  system_ = nullptr;
  hasDestination_ = false;
  arrived_ = false;
  failed_ = false;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  if (!finite(target)) {
    Log::Warning("NavMeshAgent on '", name(), "': destination is not a finite point");
    return false;
  }
  if (!system_ || crowdIndex_ < 0) {
    Log::Warning("NavMeshAgent on '", name(), "': SetDestination while not on a navigation mesh");
    return false;
  }
  // Asking again for the goal already held needs no new search.
  if (hasDestination_ && !failed_ && glm::distance(target, destination_) < 1e-4f) return true;
  // Queueing comes last because startRequest reads these fields. If the agent is already queued it
  // keeps its place, and the newest destination is used.
  destination_ = target;
  hasDestination_ = true;
  system_->requestDestination(this);
  return true;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  arrived_ = false;
  failed_ = false;
  if (!system_) return;
  system_->dequeue(this);
  system_->leaveGroup(this);
  system_->holdStill(this);
}

bool NavMeshAgent::Warp(const Vector3& position) {
  if (!finite(position)) {
    Log::Warning("NavMeshAgent on '", name(), "': Warp to a point that is not finite");
    return false;
  }
  if (!system_ || !system_->hasNavMesh()) {
    Log::Warning("NavMeshAgent on '", name(), "': Warp without a navigation mesh");
    return false;
  }
  if (!system_->navMesh().FindNearestPoint(position, {2.0f, 4.0f, 2.0f})) {
    Log::Warning("NavMeshAgent on '", name(), "': Warp target (", position.x, ", ", position.y,
                 ", ", position.z, ") is not near the navigation mesh");
    // NavSystem::step also warps an agent whose Transform was moved from outside; this undoes such
    // a move.
    if (crowdIndex_ >= 0) transform()->setPosition(lastWritten_);
    return false;
  }
  // The goal group is kept, but a re-added crowd agent has no move target, so startRequest does
  // not take its early return.
  system_->removeFromCrowd(this);
  if (!system_->addToCrowd(this, position)) return false;
  // The crowd slot is new: the goal has to be asked for again.
  if (hasDestination_) system_->requestDestination(this);
  return true;
}

bool NavMeshAgent::hasPath() const {
  if (!system_ || crowdIndex_ < 0 || !hasDestination_ || failed_ || queued_) return false;
  const int state = system_->targetState(this);
  // An agent held at its goal has a zero-velocity target, so it still counts as having a path.
  return state == DT_CROWDAGENT_TARGET_VALID || state == DT_CROWDAGENT_TARGET_VELOCITY;
}

bool NavMeshAgent::pathPending() const {
  if (queued_) return true;
  if (!system_ || crowdIndex_ < 0 || !hasDestination_) return false;
  const int state = system_->targetState(this);
  return state == DT_CROWDAGENT_TARGET_REQUESTING ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_) return 0.0f;
  // Infinity keeps a test against the stopping distance from taking a pending or failed search for
  // an arrival.
  if (pathPending() || failed_ || !system_) return std::numeric_limits<float>::infinity();
  return system_->remainingDistance(this);
}

Vector3 NavMeshAgent::velocity() const {
  return system_ ? system_->agentVelocity(this) : Vector3{0.0f};
}

void NavMeshAgent::setIsStopped(bool stopped) {
  if (stopped_ == stopped) return;
  // Stored even off the crowd or while queued: startRequest reads it and holds the agent instead
  // of moving it.
  stopped_ = stopped;
  if (!system_ || crowdIndex_ < 0) return;
  if (stopped)
    system_->holdStill(this);
  else if (hasDestination_ && !queued_)
    system_->moveToTarget(this);
}

void NavMeshAgent::setSpeed(float v) {
  // Zero is allowed and makes the agent stand; -2 or NaN also becomes 0, without a warning.
  speed_ = (std::isfinite(v) && v >= 0) ? v : 0.0f;
  if (system_) system_->pushParams(this);
}

void NavMeshAgent::setAcceleration(float v) {
  acceleration_ = (std::isfinite(v) && v >= 0) ? v : 0.0f;
  if (system_) system_->pushParams(this);
}

void NavMeshAgent::setRadius(float v) {
  // Changes the crowd agent only; the mesh stays eroded by the radius it was built with.
  radius_ = positive(v, 0.4f, "radius");
  if (system_) system_->pushParams(this);
}

void NavMeshAgent::setHeight(float v) {
  height_ = positive(v, 1.8f, "height");
  if (system_) system_->pushParams(this);
}

}  // namespace engine
