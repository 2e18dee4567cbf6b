#pragma once
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class NavSystem;
class Rigidbody;

// Moves its object over the engine's navigation mesh as a member of the crowd. Disabling the
// component takes it out of the crowd (it stands where it is and forgets its destination).
// Each frame the agent's mesh position (y from the mesh, plus baseOffset) is written to the
// Transform; moving the Transform from outside teleports the agent there.
//
// A dynamic Rigidbody on the same object is steered by the agent (see Rigidbody): it follows
// the agent and pushes what is in the way. A knock-back hands the object to physics; the agent
// stands meanwhile, keeping its destination, and walks on from where the body comes to rest.
class NavMeshAgent : public Component {
 public:
  NavMeshAgent() = default;
  ~NavMeshAgent() override;
  const char* typeName() const override { return "NavMeshAgent"; }

  void OnEnable() override;
  void OnDisable() override;

  // Starts moving towards `target` (the path is searched within a few frames). False if the
  // agent is not on a mesh.
  bool SetDestination(const Vector3& target);
  // Forgets the destination and stands.
  void ResetPath();
  // Moves straight to the mesh point nearest `position`, dropping the path. False (agent left
  // where it was) if no mesh point is near.
  bool Warp(const Vector3& position);

  const Vector3& destination() const { return destination_; }
  // The point the agent actually walks to: its slot when it shares a goal with others.
  const Vector3& steeringTarget() const { return target_; }
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  // Knocked back: physics moves the object until it lands.
  bool isKnockedBack() const { return knockedBack_; }
  bool hasPath() const;
  bool pathPending() const;
  // Along the path to the steering target; infinity while the path is pending or unknown.
  float remainingDistance() const;
  Vector3 velocity() const;

  bool isStopped() const { return stopped_; }
  void setIsStopped(bool stopped);

  float speed() const { return speed_; }
  void setSpeed(float v);
  float acceleration() const { return acceleration_; }
  void setAcceleration(float v);
  float angularSpeed() const { return angularSpeed_; }  // degrees per second
  void setAngularSpeed(float v) { angularSpeed_ = v < 0 ? 0 : v; }
  float radius() const { return radius_; }
  void setRadius(float v);
  float height() const { return height_; }
  void setHeight(float v);
  float stoppingDistance() const { return stoppingDistance_; }
  void setStoppingDistance(float v) { stoppingDistance_ = v < 0 ? 0 : v; }
  float baseOffset() const { return baseOffset_; }
  void setBaseOffset(float v) { baseOffset_ = v; }
  bool updateRotation() const { return updateRotation_; }
  void setUpdateRotation(bool v) { updateRotation_ = v; }

 private:
  friend class NavSystem;
  NavSystem* system_ = nullptr;
  int crowdIndex_ = -1;
  bool hasDestination_ = false;
  bool queued_ = false;
  bool arrived_ = false;
  bool failed_ = false;
  bool stopped_ = false;
  bool knockedBack_ = false;
  // The Rigidbody it steers, looked up again when the object's components change.
  Ref<Rigidbody> body_;
  size_t componentsSeen_ = 0;
  Vector3 destination_{0.0f};
  Vector3 target_{0.0f};
  Vector3 lastWritten_{0.0f};
  int groupId_ = 0;  // shared goal in NavSystem, 0 when none
  int slot_ = -1;
  float stuckTime_ = 0.0f;
  int stuckTries_ = 0;
  float holdDistance_ = 0.0f;  // from the target when it stopped; pushed further, it walks

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float radius_ = 0.4f;
  float height_ = 1.8f;
  float stoppingDistance_ = 0.0f;
  float baseOffset_ = 0.0f;
  bool updateRotation_ = true;
};

}  // namespace engine
