#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Position, rotation and scale of an object, relative to its parent, and the ordered list of
// its children. Every GameObject has exactly one, created with it.
class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;
  const char* typeName() const override { return "Transform"; }

  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world placement (the default); false keeps the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();

  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Finds a descendant by a path of child names such as "GameScenes/Enemys"; inactive
  // children count. nullptr if any step is missing.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* ancestor) const;

  const Vector3& localPosition() const { return localPosition_; }
  void setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    touch();
  }
  const Quaternion& localRotation() const { return localRotation_; }
  void setLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    touch();
  }
  const Vector3& localScale() const { return localScale_; }
  void setLocalScale(const Vector3& s) {
    localScale_ = s;
    touch();
  }
  Vector3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(const Vector3& e) {
    localRotation_ = quatFromEuler(e);
    touch();
  }

  Vector3 position() const;
  void setPosition(const Vector3& world);
  Quaternion rotation() const;
  void setRotation(const Quaternion& world);
  Vector3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vector3& e) { setRotation(quatFromEuler(e)); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * kForward; }
  Vector3 up() const { return rotation() * kUp; }
  Vector3 right() const { return rotation() * kRight; }
  void LookAt(const Vector3& worldTarget);
  void Translate(const Vector3& worldDelta) { setPosition(position() + worldDelta); }
  void Rotate(const Vector3& eulerDegrees) {
    setLocalRotation(localRotation_ * quatFromEuler(eulerDegrees));
  }

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const {
    return glm::inverse(rotation()) * world;
  }

  // The stamp of the latest change to any Transform: equal stamps, nothing moved between.
  static uint64_t changeStamp() { return clock_; }
  // Neither this Transform nor any above it changed after `stamp` (a changeStamp() value).
  bool unchangedSince(uint64_t stamp) const {
    for (const Transform* t = this; t; t = t->parent_)
      if (t->version_ > stamp) return false;
    return true;
  }

  // A watched transform reports its changes to one list, so a reader (the renderer) learns
  // what moved without visiting every transform it draws; a change moves what is under it too.
  void watch() { watched_ = true; }
  // Swaps the watched transforms changed since the last call into `out` (each once). False
  // when the list is not the whole story (another reader took the last one, it overflowed, or
  // one of them was destroyed): then anything may have moved and `out` must not be read.
  static bool takeMoves(const void* reader, std::vector<Transform*>& out);

 private:
  friend class GameObject;
  friend class Engine;
  void detachFromParent();
  // Every change of the local placement or the parent takes a fresh stamp of one clock; a
  // cached world matrix holds while no transform on its way to the root is newer than it.
  void touch() {
    version_ = ++clock_;
    if (watched_ && movedIn_ != moveRound_) noteMoved();
  }
  void noteMoved();
  const Matrix4& worldMatrix() const;

  static inline uint64_t clock_ = 0;
  static inline std::vector<Transform*> moved_;
  static inline uint32_t moveRound_ = 1;  // one per takeMoves
  static inline bool movesLost_ = false;
  static inline const void* moveReader_ = nullptr;
  bool watched_ = false;
  uint32_t movedIn_ = 0;  // the round in whose list this one is
  uint64_t version_ = ++clock_;
  mutable uint64_t worldStamp_ = 0;  // the clock when world_ was computed; 0: never
  mutable Matrix4 world_{1.0f};
  // Cached with world_, from the same products up the chain.
  mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vector3 worldScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0.0f};
  Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 localScale_{1.0f};
};

}  // namespace engine
