#include "engine/nav/NavSystem.h"

#include <recastnavigation/DetourCrowd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshGather.h"
#include "engine/nav/NavRecorder.h"
#include "engine/nav/detail/NavMeshImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr int kInitialCrowdCapacity = 128;
const Vector3 kPlaceExtents{2.0f, 4.0f, 2.0f};
// Below this the agent counts as standing on its target even with no stopping distance.
constexpr float kArrivalEpsilon = 0.05f;
constexpr int kMaxSlotRings = 16;
constexpr float kStuckSeconds = 0.5f;
constexpr int kStuckTriesBeforeHolding = 6;
constexpr float kPi = 3.14159265358979f;

// A knocked-back body this far below the mesh has fallen out of the world.
constexpr float kFallenBelow = 10.0f;

float horizontalDistance(const Vector3& a, const Vector3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

bool finitePoint(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

struct NavSystem::Crowd {
  dtCrowd* crowd = nullptr;
  int capacity = 0;
  ~Crowd() { release(); }
  void release() {
    if (crowd) dtFreeCrowd(crowd);
    crowd = nullptr;
    capacity = 0;
  }
};

struct NavSystem::GoalGroup {
  int id = 0;
  Vector3 anchor{0.0f};  // the destination as asked, for matching later requests
  Vector3 center{0.0f};  // the anchor on the mesh; slot 0
  float spacing = 0.88f;
  float height = 1.8f;
  int rings = 0;
  std::vector<Vector3> slots;
  std::vector<int> slotRing;
  std::vector<NavMeshAgent*> owners;
};

NavSystem::NavSystem() : mesh_(std::make_unique<NavMesh>()), crowd_(std::make_unique<Crowd>()) {}

NavSystem::~NavSystem() {
  for (NavMeshAgent* a : agents_) {
    releaseBody(a);
    a->system_ = nullptr;
    a->crowdIndex_ = -1;
    a->queued_ = false;
    a->groupId_ = 0;
  }
}

void NavSystem::setMaxPathRequestsPerFrame(int n) {
  if (n < 1) {
    Log::Warning("NavSystem: path requests per frame must be at least 1 (got ", n, ")");
    n = 1;
  }
  maxRequestsPerFrame_ = n;
}

void NavSystem::setGoalShareTolerance(float meters) {
  goalTolerance_ = (std::isfinite(meters) && meters >= 0) ? meters : 0.5f;
}

int NavSystem::crowdCapacity() const {
  return crowd_->capacity;
}

bool NavSystem::Build(const NavMeshBuildInput& input) {
  builtFrom_ = nullptr;
  const bool ok = mesh_->Build(input);
  resetCrowd(std::max(crowd_->capacity, kInitialCrowdCapacity));
  return ok;
}

bool NavSystem::BuildFromScene(const Scene& scene, const NavAgentSettings& agent) {
  const bool ok = Build(GatherNavMeshInput(scene, agent));
  if (ok) builtFrom_ = &scene;
  return ok;
}

void NavSystem::onSceneUnloading(Scene* scene) {
  if (scene && scene == builtFrom_) Clear();
}

std::optional<Vector3> NavSystem::nearestOnMesh(const Vector3& p) const {
  if (!mesh_->isValid() || !finitePoint(p)) return std::nullopt;
  if (auto near = mesh_->FindNearestPoint(p, kPlaceExtents)) return near;
  // Farther off: search boxes that grow round the point, over the mesh's whole height, until
  // one reaches the mesh; then once more with a box as wide as that distance, so a nearer
  // polygon just outside the first box's corner is not missed.
  const Vector3 lo = mesh_->boundsMin(), hi = mesh_->boundsMax();
  const Vector3 centre{p.x, (lo.y + hi.y) * 0.5f, p.z};
  const float halfHeight = (hi.y - lo.y) * 0.5f + kPlaceExtents.y;
  const float toBounds = std::hypot(std::max({lo.x - p.x, p.x - hi.x, 0.0f}),
                                    std::max({lo.z - p.z, p.z - hi.z, 0.0f}));
  const float farthest = toBounds + std::hypot(hi.x - lo.x, hi.z - lo.z) + 1.0f;
  for (float r = std::max(kPlaceExtents.x * 2.0f, toBounds + 0.5f);; r *= 2.0f) {
    const float box = std::min(r, farthest);
    if (auto near = mesh_->FindNearestPoint(centre, {box, halfHeight, box})) {
      const float d = horizontalDistance(*near, p) + 0.01f;
      if (d >= box) return near;
      return mesh_->FindNearestPoint(centre, {d, halfHeight, d}).value_or(*near);
    }
    if (box >= farthest) return std::nullopt;
  }
}

Vector3 NavSystem::keepOnMesh(const Vector3& p, float tolerance) const {
  const auto near = nearestOnMesh(p);
  if (!near || horizontalDistance(*near, p) <= tolerance) return p;
  return {near->x, p.y, near->z};
}

void NavSystem::Clear() {
  builtFrom_ = nullptr;
  mesh_->Clear();
  resetCrowd(crowd_->capacity);
}

// Rebuilds the crowd on the current mesh with room for `capacity` agents; agents that were in
// the old crowd are put back where they stood and ask for their paths again.
bool NavSystem::resetCrowd(int capacity) {
  std::vector<std::pair<NavMeshAgent*, Vector3>> placed;
  for (NavMeshAgent* a : agents_) {
    if (a->knockedBack_) {
      // Physics has it; it joins the new crowd where it lands.
      a->crowdIndex_ = -1;
      a->groupId_ = 0;
      a->slot_ = -1;
      continue;
    }
    if (a->crowdIndex_ >= 0 && crowd_->crowd) {
      const dtCrowdAgent* ag = crowd_->crowd->getAgent(a->crowdIndex_);
      placed.emplace_back(a, Vector3{ag->npos[0], ag->npos[1], ag->npos[2]});
    } else {
      placed.emplace_back(a, a->transform()->position());
    }
    a->crowdIndex_ = -1;
    a->groupId_ = 0;
    a->slot_ = -1;
  }
  groups_.clear();
  queue_.clear();
  for (NavMeshAgent* a : agents_) a->queued_ = false;
  crowd_->release();
  if (!mesh_->isValid()) {
    releaseBodies();
    return false;
  }

  // The crowd's neighbour grid has cells of three times this, and a neighbour query takes the
  // first 32 agents of the cells it touches: small cells keep the nearest ones in a dense group.
  const float crowdCellRadius = std::max(0.4f, mesh_->agentSettings().radius);
  crowd_->crowd = dtAllocCrowd();
  if (!crowd_->crowd || !crowd_->crowd->init(capacity, crowdCellRadius, mesh_->impl()->mesh)) {
    Log::Error("NavSystem: could not create a crowd for ", capacity, " agents");
    crowd_->release();
    releaseBodies();
    return false;
  }
  crowd_->capacity = capacity;
  if (dtQueryFilter* filter = crowd_->crowd->getEditableFilter(0)) {
    filter->setIncludeFlags(kNavPolyFlagWalk);
    filter->setExcludeFlags(0);
  }
  // Medium-quality velocity sampling: good enough to part a crowd, cheap for hundreds.
  dtObstacleAvoidanceParams params = *crowd_->crowd->getObstacleAvoidanceParams(0);
  params.adaptiveDivs = 5;
  params.adaptiveRings = 3;
  params.adaptiveDepth = 2;
  crowd_->crowd->setObstacleAvoidanceParams(0, &params);
  if (recorder_)
    recorder_->crowdCreated(*crowd_->crowd, capacity, crowdCellRadius, mesh_->impl()->mesh);

  for (auto& [a, pos] : placed) {
    if (!a->isActiveAndEnabled()) continue;
    if (addToCrowd(a, pos) && a->hasDestination_) requestDestination(a);
  }
  return true;
}

void NavSystem::registerAgent(NavMeshAgent* agent) {
  if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
  agent->system_ = this;
  agent->componentsSeen_ = 0;  // look the body up again
  if (agent->crowdIndex_ < 0 && mesh_->isValid()) addToCrowd(agent, agent->transform()->position());
}

void NavSystem::unregisterAgent(NavMeshAgent* agent) {
  dequeue(agent);
  leaveGroup(agent);
  removeFromCrowd(agent);
  releaseBody(agent);
  agents_.erase(std::remove(agents_.begin(), agents_.end(), agent), agents_.end());
}

Rigidbody* NavSystem::bodyOf(NavMeshAgent* agent) {
  const size_t count = agent->gameObject()->components().size();
  if (count != agent->componentsSeen_) {
    Rigidbody* rb = agent->GetComponent<Rigidbody>();
    if (Rigidbody* old = agent->body_.get(); old && old != rb) old->setSteered(false);
    agent->body_ = rb;
    agent->componentsSeen_ = count;
  }
  return agent->body_.get();
}

void NavSystem::releaseBody(NavMeshAgent* agent) {
  if (Rigidbody* rb = agent->body_.get()) rb->setSteered(false);
  agent->body_.reset();
  agent->componentsSeen_ = 0;
  agent->knockedBack_ = false;
}

// Without a crowd no agent steers: physics has every body.
void NavSystem::releaseBodies() {
  for (NavMeshAgent* a : agents_) {
    if (Rigidbody* rb = a->body_.get()) rb->setSteered(false);
    a->knockedBack_ = false;
  }
}

// The body has landed: the agent takes over from there and walks on to its goal.
void NavSystem::resumeAfterKnockBack(NavMeshAgent* agent) {
  agent->knockedBack_ = false;
  Vector3 landed = agent->transform()->position() - Vector3{0, agent->baseOffset_, 0};
  removeFromCrowd(agent);
  // Landed off the mesh (thrown over an edge, pushed into a corner the mesh keeps clear of):
  // it comes back to the nearest point of the mesh, or it would stand where nothing reaches.
  if (!mesh_->FindNearestPoint(landed, kPlaceExtents))
    if (const auto back = nearestOnMesh(landed)) {
      Log::Info("NavMeshAgent on '", agent->name(), "' landed off the navigation mesh at (",
                landed.x, ", ", landed.y, ", ", landed.z, "); back to (", back->x, ", ", back->y,
                ", ", back->z, ")");
      landed = *back;
    }
  if (!addToCrowd(agent, landed)) return;  // logged; off the mesh it stays physics'
  agent->arrived_ = false;
  agent->stuckTime_ = 0.0f;
  if (!agent->hasDestination_ || agent->queued_ || agent->failed_) return;
  if (agent->groupId_ == 0)
    requestDestination(agent);  // the crowd was rebuilt meanwhile: find a slot again
  else if (!agent->stopped_)
    moveToTarget(agent);
}

void NavSystem::pushParams(NavMeshAgent* agent) {
  if (agent->crowdIndex_ < 0 || !crowd_->crowd) return;
  dtCrowdAgentParams p{};
  p.radius = agent->radius_;
  p.height = agent->height_;
  p.maxAcceleration = agent->acceleration_;
  p.maxSpeed = agent->speed_;
  // Short enough that a packed group stays under the neighbour query's cap.
  p.collisionQueryRange = p.radius * 4.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 0.5f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  crowd_->crowd->updateAgentParameters(agent->crowdIndex_, &p);
  if (recorder_) recorder_->paramsUpdated(agent->crowdIndex_, p);
}

bool NavSystem::addToCrowd(NavMeshAgent* agent, const Vector3& position) {
  if (!crowd_->crowd) return false;
  auto snapped = mesh_->FindNearestPoint(position, kPlaceExtents);
  if (!snapped) {
    Log::Warning("NavMeshAgent on '", agent->name(), "' is not near the navigation mesh at (",
                 position.x, ", ", position.y, ", ", position.z, ")");
    return false;
  }
  int inCrowd = 0;
  for (NavMeshAgent* a : agents_)
    if (a->crowdIndex_ >= 0) ++inCrowd;
  if (inCrowd >= crowd_->capacity) {
    if (!resetCrowd(crowd_->capacity * 2)) return false;
    if (agent->crowdIndex_ >= 0) return true;  // the rebuilt crowd took it in already
  }

  dtCrowdAgentParams p{};
  p.radius = agent->radius_;
  p.height = agent->height_;
  p.maxAcceleration = agent->acceleration_;
  p.maxSpeed = agent->speed_;
  const float pos[3] = {snapped->x, snapped->y, snapped->z};
  const int idx = crowd_->crowd->addAgent(pos, &p);
  if (idx < 0) {
    Log::Error("NavSystem: the crowd refused agent '", agent->name(), "'");
    return false;
  }
  agent->crowdIndex_ = idx;
  if (recorder_) recorder_->agentAdded(idx, pos, p);
  pushParams(agent);
  const Vector3 placedAt = *snapped + Vector3{0.0f, agent->baseOffset_, 0.0f};
  agent->transform()->setPosition(placedAt);
  agent->lastWritten_ = placedAt;
  return true;
}

void NavSystem::removeFromCrowd(NavMeshAgent* agent) {
  if (agent->crowdIndex_ >= 0 && crowd_->crowd) {
    if (recorder_) recorder_->agentRemoved(agent->crowdIndex_);
    crowd_->crowd->removeAgent(agent->crowdIndex_);
  }
  agent->crowdIndex_ = -1;
}

void NavSystem::requestDestination(NavMeshAgent* agent) {
  if (!agent->queued_) {
    agent->queued_ = true;
    queue_.push_back(agent);
  }
}

void NavSystem::dequeue(NavMeshAgent* agent) {
  if (!agent->queued_) return;
  queue_.erase(std::remove(queue_.begin(), queue_.end(), agent), queue_.end());
  agent->queued_ = false;
}

NavSystem::GoalGroup* NavSystem::findGroup(int id) {
  if (id == 0) return nullptr;
  for (auto& g : groups_)
    if (g->id == id) return g.get();
  return nullptr;
}

void NavSystem::leaveGroup(NavMeshAgent* agent) {
  GoalGroup* g = findGroup(agent->groupId_);
  agent->groupId_ = 0;
  const int slot = agent->slot_;
  agent->slot_ = -1;
  if (!g) return;
  if (slot >= 0 && slot < static_cast<int>(g->owners.size()) && g->owners[slot] == agent)
    g->owners[slot] = nullptr;
  for (NavMeshAgent* o : g->owners)
    if (o) return;
  groups_.erase(std::remove_if(groups_.begin(), groups_.end(),
                               [g](const std::unique_ptr<GoalGroup>& p) { return p.get() == g; }),
                groups_.end());
}

// One more ring of slots round the centre, about `spacing` apart, each on the mesh and in
// straight sight of the centre (no slot behind a wall). False when no more rings are allowed.
bool NavSystem::addRing(GoalGroup& g) {
  if (g.rings >= kMaxSlotRings) return false;
  const int k = ++g.rings;
  const float r = static_cast<float>(k) * g.spacing;
  const int n = static_cast<int>(std::floor(2.0f * kPi * static_cast<float>(k)));
  const float offset = (k % 2) ? 0.5f : 0.0f;  // stagger rings so slots do not line up
  const Vector3 ext{g.spacing * 0.5f, g.height, g.spacing * 0.5f};
  for (int i = 0; i < n; ++i) {
    const float angle = (static_cast<float>(i) + offset) * 2.0f * kPi / static_cast<float>(n);
    const Vector3 p = g.center + Vector3{std::cos(angle) * r, 0.0f, std::sin(angle) * r};
    auto snapped = mesh_->FindNearestPoint(p, ext);
    if (!snapped || horizontalDistance(*snapped, p) > g.spacing * 0.35f) continue;
    NavMeshHit hit;
    const float reach = horizontalDistance(g.center, *snapped);
    if (mesh_->Raycast(g.center, *snapped, hit) && hit.distance < reach * 0.98f) continue;
    bool crowded = false;
    for (const Vector3& s : g.slots)
      if (horizontalDistance(s, *snapped) < g.spacing * 0.9f) {
        crowded = true;
        break;
      }
    if (crowded) continue;
    g.slots.push_back(*snapped);
    g.slotRing.push_back(k);
    g.owners.push_back(nullptr);
  }
  return true;
}

// The free slot of the innermost ring that has one, nearest the agent; -1 if the rings ran out.
int NavSystem::assignSlot(GoalGroup& g, NavMeshAgent* agent) {
  const Vector3 from = agent->transform()->position();
  for (;;) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(g.slots.size()); ++i) {
      if (g.owners[i]) continue;
      if (best < 0 || g.slotRing[i] < g.slotRing[best] ||
          (g.slotRing[i] == g.slotRing[best] &&
           horizontalDistance(g.slots[i], from) < horizontalDistance(g.slots[best], from)))
        best = i;
    }
    if (best >= 0) {
      g.owners[best] = agent;
      return best;
    }
    if (!addRing(g)) return -1;
  }
}

// An agent that cannot get to its slot (others stand in the way) trades for the slot, taken
// or free, that cuts the group's summed squared walk the most: usually the slot of whoever
// stands between it and its goal, who then steps inwards and may trade on in turn. Squares,
// because for agents queued in a line plain distances do not change with a trade. Each trade
// makes the sum smaller, so the group settles.
bool NavSystem::unblock(NavMeshAgent* agent) {
  GoalGroup* g = findGroup(agent->groupId_);
  if (!g || agent->slot_ < 0) return false;
  const Vector3 pa = agent->transform()->position();
  const Vector3& sa = g->slots[agent->slot_];
  float bestGain = 0.25f;
  int best = -1;
  for (int i = 0; i < static_cast<int>(g->slots.size()); ++i) {
    if (i == agent->slot_) continue;
    NavMeshAgent* other = g->owners[i];
    const Vector3& si = g->slots[i];
    auto sq = [](const Vector3& a, const Vector3& b) {
      const float d = horizontalDistance(a, b);
      return d * d;
    };
    float gain = sq(pa, sa) - sq(pa, si);
    if (other) {
      const Vector3 pb = other->transform()->position();
      gain += sq(pb, si) - sq(pb, sa);
    }
    if (gain > bestGain) {
      bestGain = gain;
      best = i;
    }
  }
  if (best < 0) return false;
  NavMeshAgent* other = g->owners[best];
  g->owners[agent->slot_] = other;
  g->owners[best] = agent;
  if (other) {
    other->slot_ = agent->slot_;
    other->target_ = sa;
    other->stuckTime_ = 0.0f;
    if (!other->stopped_ && !other->queued_) moveToTarget(other);
  }
  agent->slot_ = best;
  agent->target_ = g->slots[best];
  moveToTarget(agent);
  return true;
}

void NavSystem::startRequest(NavMeshAgent* agent) {
  agent->queued_ = false;
  if (agent->crowdIndex_ < 0 || !agent->hasDestination_) return;

  GoalGroup* group = findGroup(agent->groupId_);
  const bool sameGoal = group &&
                        horizontalDistance(group->anchor, agent->destination_) <= goalTolerance_ &&
                        std::fabs(group->anchor.y - agent->destination_.y) <= agent->height_;
  if (sameGoal && !agent->failed_ && !agent->stopped_) {
    // The goal moved within the tolerance (a follower re-aiming at its leader every frame):
    // the slot and the path in hand still serve.
    const int state = targetState(agent);
    if (state == DT_CROWDAGENT_TARGET_VALID || state == DT_CROWDAGENT_TARGET_REQUESTING ||
        state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
        state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH ||
        (state == DT_CROWDAGENT_TARGET_VELOCITY && agent->arrived_))
      return;
  }
  agent->arrived_ = false;
  agent->failed_ = false;
  agent->stuckTries_ = 0;
  if (!sameGoal) {
    leaveGroup(agent);
    group = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (auto& g : groups_) {
      const float d = horizontalDistance(g->anchor, agent->destination_);
      if (d <= goalTolerance_ && d < bestDistance &&
          std::fabs(g->anchor.y - agent->destination_.y) <= agent->height_) {
        bestDistance = d;
        group = g.get();
      }
    }
    if (!group) {
      auto center = mesh_->FindNearestPoint(agent->destination_, kPlaceExtents);
      if (!center) {
        Log::Warning("NavMeshAgent on '", agent->name(), "': destination (", agent->destination_.x,
                     ", ", agent->destination_.y, ", ", agent->destination_.z,
                     ") is not near the navigation mesh");
        agent->failed_ = true;
        holdStill(agent);
        return;
      }
      auto g = std::make_unique<GoalGroup>();
      g->id = nextGroupId_++;
      g->anchor = agent->destination_;
      g->center = *center;
      g->spacing = 2.5f * std::max(agent->radius_, mesh_->agentSettings().radius);
      g->height = std::max(agent->height_, 1.0f);
      g->slots.push_back(*center);
      g->slotRing.push_back(0);
      g->owners.push_back(nullptr);
      group = g.get();
      groups_.push_back(std::move(g));
    }
    agent->groupId_ = group->id;
    agent->slot_ = assignSlot(*group, agent);
  }
  agent->target_ = agent->slot_ >= 0 ? group->slots[agent->slot_] : group->center;
  if (agent->stopped_)
    holdStill(agent);
  else
    moveToTarget(agent);
}

void NavSystem::moveToTarget(NavMeshAgent* agent) {
  if (agent->crowdIndex_ < 0 || !crowd_->crowd) return;
  if (agent->knockedBack_) {
    holdStill(agent);  // it walks on once it lands
    return;
  }
  const float center[3] = {agent->target_.x, agent->target_.y, agent->target_.z};
  const float ext[3] = {0.5f, 2.0f, 0.5f};
  float pos[3];
  const dtPolyRef ref = mesh_->impl()->nearest(center, ext, pos);
  if (ref && recorder_) recorder_->moveTarget(agent->crowdIndex_, ref, pos);
  if (!ref || !crowd_->crowd->requestMoveTarget(agent->crowdIndex_, ref, pos)) {
    agent->failed_ = true;
    holdStill(agent);
    return;
  }
  agent->arrived_ = false;
}

void NavSystem::holdStill(NavMeshAgent* agent) {
  if (agent->crowdIndex_ < 0 || !crowd_->crowd) return;
  const float zero[3] = {0.0f, 0.0f, 0.0f};
  if (recorder_) recorder_->moveVelocity(agent->crowdIndex_, zero);
  crowd_->crowd->requestMoveVelocity(agent->crowdIndex_, zero);
}

int NavSystem::targetState(const NavMeshAgent* agent) const {
  if (agent->crowdIndex_ < 0 || !crowd_->crowd) return DT_CROWDAGENT_TARGET_NONE;
  return crowd_->crowd->getAgent(agent->crowdIndex_)->targetState;
}

Vector3 NavSystem::agentVelocity(const NavMeshAgent* agent) const {
  if (agent->crowdIndex_ < 0 || !crowd_->crowd) return Vector3{0.0f};
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(agent->crowdIndex_);
  return {ag->vel[0], ag->vel[1], ag->vel[2]};
}

float NavSystem::remainingDistance(const NavMeshAgent* agent) const {
  if (agent->crowdIndex_ < 0 || !crowd_->crowd || !agent->hasDestination_)
    return agent->hasDestination_ ? std::numeric_limits<float>::infinity() : 0.0f;
  const dtCrowdAgent* ag = crowd_->crowd->getAgent(agent->crowdIndex_);
  const Vector3 pos{ag->npos[0], ag->npos[1], ag->npos[2]};
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
    return glm::distance(pos, agent->target_);
  float sum = 0.0f;
  Vector3 prev = pos;
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vector3 c{ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]};
    sum += glm::distance(prev, c);
    prev = c;
  }
  // Corners stop at the crowd's look-ahead; the rest is at least the straight line.
  if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
    sum += glm::distance(prev, agent->target_);
  return sum;
}

void NavSystem::update(float scaledDelta, float unscaledDelta) {
  if (NavRecorder* r = recorder_) {
    r->updateBegin();
    step(scaledDelta, unscaledDelta);
    r->updateEnd();
    return;
  }
  step(scaledDelta, unscaledDelta);
}

void NavSystem::step(float scaledDelta, float /*unscaledDelta*/) {
  dtCrowd* crowd = crowd_->crowd;
  if (!crowd) return;

  scratch_.assign(agents_.begin(), agents_.end());  // kept buffer: no allocation per frame
  for (NavMeshAgent* a : scratch_) {
    Rigidbody* rb = bodyOf(a);
    if (rb && rb->isKnockedBack()) {
      // Physics owns the object until it lands; the agent stands and keeps its goal.
      if (!a->knockedBack_) {
        a->knockedBack_ = true;
        holdStill(a);
      }
      // Fallen through the floor: it would fall for good and never land.
      if (a->transform()->position().y < mesh_->boundsMin().y - kFallenBelow) {
        rb->setVelocity(Vector3(0.0f));
        rb->setSteered(true);  // ends the knock-back
        resumeAfterKnockBack(a);
      }
      continue;
    }
    if (a->knockedBack_) {
      resumeAfterKnockBack(a);
      continue;
    }
    if (a->crowdIndex_ < 0) {
      if (rb && rb->isSteered()) rb->setSteered(false);  // off the mesh: physics moves it
      continue;
    }
    if (rb && !rb->isSteered()) rb->setSteered(true);
    // A Transform moved from outside since our last write is a teleport.
    const Vector3 now = a->transform()->position();
    if (glm::distance(now, a->lastWritten_) > 1e-3f) a->Warp(now - Vector3{0, a->baseOffset_, 0});
  }

  // New destinations, a few per frame; within a batch, agents nearer their goal pick slots
  // first so the inner ring fills from the front of the group.
  const int n = std::min<int>(maxRequestsPerFrame_, static_cast<int>(queue_.size()));
  std::vector<NavMeshAgent*>& batch = scratch_;
  batch.assign(queue_.begin(), queue_.begin() + n);
  queue_.erase(queue_.begin(), queue_.begin() + n);
  // A stable insertion sort: a batch is a handful, and std::stable_sort would allocate.
  auto farther = [](NavMeshAgent* x, NavMeshAgent* y) {
    return horizontalDistance(x->transform()->position(), x->destination_) >
           horizontalDistance(y->transform()->position(), y->destination_);
  };
  for (size_t i = 1; i < batch.size(); ++i)
    for (size_t j = i; j > 0 && farther(batch[j - 1], batch[j]); --j)
      std::swap(batch[j - 1], batch[j]);
  for (NavMeshAgent* a : batch) startRequest(a);

  // Stop inside the stopping distance; walk back if pushed well out of it.
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0 || !a->hasDestination_ || a->queued_ || a->stopped_ || a->failed_ ||
        a->knockedBack_)
      continue;
    const float stopAt = std::max(a->stoppingDistance_, kArrivalEpsilon);
    if (!a->arrived_) {
      if (targetState(a) == DT_CROWDAGENT_TARGET_VALID && remainingDistance(a) <= stopAt) {
        holdStill(a);
        a->arrived_ = true;
        a->holdDistance_ = stopAt;
      }
    } else {
      const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex_);
      const Vector3 pos{ag->npos[0], ag->npos[1], ag->npos[2]};
      if (horizontalDistance(pos, a->target_) > a->holdDistance_ + 2.0f * a->radius_ + 0.2f) {
        moveToTarget(a);
      }
    }
  }

  if (scaledDelta > 0) {
    const auto started = std::chrono::steady_clock::now();
    if (recorder_) recorder_->beforeCrowdUpdate(scaledDelta);
    crowd->update(scaledDelta, nullptr);
    crowdStepSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (recorder_) recorder_->afterCrowdUpdate(*crowd);
  }

  // Held up on the way to a shared goal for a while: try trading slots.
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0 || !a->hasDestination_ || a->queued_ || a->stopped_ || a->failed_ ||
        a->knockedBack_ || a->arrived_ || a->groupId_ == 0 ||
        targetState(a) != DT_CROWDAGENT_TARGET_VALID) {
      a->stuckTime_ = 0.0f;
      continue;
    }
    const float v = glm::length(agentVelocity(a));
    a->stuckTime_ = v < 0.25f * a->speed_ ? a->stuckTime_ + scaledDelta : 0.0f;
    if (a->stuckTime_ >= kStuckSeconds) {
      a->stuckTime_ = 0.0f;
      // No better slot, and the own one is a step away or stays out of reach: this is as
      // close as the group lets it get. Pushing on would only squeeze the others together.
      // Trades are counted too: two agents can keep trading back and forth as they shuffle.
      if (++a->stuckTries_ < kStuckTriesBeforeHolding && unblock(a)) {
      } else if (a->stuckTries_ >= kStuckTriesBeforeHolding ||
                 remainingDistance(a) <=
                     std::max(a->stoppingDistance_, kArrivalEpsilon) + 2.0f * a->radius_ + 0.1f) {
        holdStill(a);
        a->arrived_ = true;
        a->holdDistance_ = std::max(horizontalDistance(a->transform()->position(), a->target_),
                                    std::max(a->stoppingDistance_, kArrivalEpsilon));
        a->stuckTries_ = 0;
      }
    }
  }

  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0 || a->knockedBack_) continue;
    const dtCrowdAgent* ag = crowd->getAgent(a->crowdIndex_);
    const Vector3 pos{ag->npos[0], ag->npos[1] + a->baseOffset_, ag->npos[2]};
    a->transform()->setPosition(pos);
    a->lastWritten_ = pos;
    if (Rigidbody* rb = a->body_.get()) rb->setSteeringVelocity({ag->vel[0], 0.0f, ag->vel[2]});
    if (a->updateRotation_ && scaledDelta > 0) {
      const float vx = ag->vel[0], vz = ag->vel[2];
      if (vx * vx + vz * vz > 0.01f) {
        const float want = std::atan2(vx, vz) * 180.0f / kPi;
        const float have = a->transform()->eulerAngles().y;
        float delta = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;
        const float step = a->angularSpeed_ * scaledDelta;
        delta = std::clamp(delta, -step, step);
        a->transform()->setRotation(quatFromEuler({0.0f, have + delta, 0.0f}));
      }
    }
  }
}

}  // namespace engine
