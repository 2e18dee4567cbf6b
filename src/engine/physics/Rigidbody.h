#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace detail {
struct BodyBinding;
}

enum class ForceMode {
  Force,          // continuous, scaled by mass and the step
  Acceleration,   // continuous, ignores mass
  Impulse,        // instant, scaled by mass
  VelocityChange  // instant, ignores mass
};

// Bits for Rigidbody::setConstraints.
struct RigidbodyConstraints {
  enum : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };
};

// A simulated body for the colliders on its object and its children. Dynamic bodies are moved
// by the physics step and write their pose back to the Transform; setting the Transform of a
// dynamic body teleports it. Kinematic bodies follow their Transform (or MovePosition) every
// step and push dynamic bodies without being pushed.
//
// A dynamic body can be steered (by the NavMeshAgent on its object): the steering owns the
// Transform, and each step places the body there moving at the steering velocity, so it pushes
// what is in its way and reports its contacts, while the step writes nothing back. A push from
// outside (AddForce, or a velocity set) is a knock-back: the simulation owns body and Transform
// until the body has come to rest, then the steering takes over from where it landed.
class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;
  // The one address typeName() returns: comparing it finds a Rigidbody among components
  // without a dynamic_cast.
  static constexpr char kTypeName[] = "Rigidbody";
  const char* typeName() const override { return kTypeName; }

  float mass() const { return mass_; }
  void setMass(float value);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool value);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool value);
  float drag() const { return drag_; }
  void setDrag(float value);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float value);
  unsigned constraints() const { return constraints_; }
  void setConstraints(unsigned bits);

  Vector3 velocity() const;
  void setVelocity(const Vector3& value);
  Vector3 angularVelocity() const;  // radians per second
  void setAngularVelocity(const Vector3& value);

  // The body's pose as the physics world holds it.
  Vector3 position() const;
  Quaternion rotation() const;

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // Moves the body to the pose at the next physics step (a kinematic body sweeps there and
  // pushes what is in the way; a dynamic one is placed there keeping its velocity).
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  bool isSteered() const { return steered_; }
  void setSteered(bool steered);
  void setSteeringVelocity(const Vector3& velocity);
  const Vector3& steeringVelocity() const { return steeringVelocity_; }
  // Steered, and handed to the simulation by a push that has not settled yet.
  bool isKnockedBack() const { return knockedBack_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  unsigned constraints_ = RigidbodyConstraints::None;
  // Kept while the body is out of the world (not yet enabled, or disabled).
  Vector3 velocity_{0.0f};
  Vector3 angularVelocity_{0.0f};
  bool sleeping_ = false;
  bool steered_ = false;
  bool knockedBack_ = false;
  float restingFor_ = 0.0f;  // seconds a knocked-back body has been nearly still
  Vector3 steeringVelocity_{0.0f};
  detail::BodyBinding* binding_ = nullptr;

  void knockBack();
};

}  // namespace engine
