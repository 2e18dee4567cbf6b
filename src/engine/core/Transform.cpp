/*
 * Maintains the parent and child links and derives world placement from local placement on demand.
 * Changes are written to the local values and stamped through touch; worldMatrix compares those
 * stamps up the chain to decide whether its cache still holds. World setters convert through the
 * parent, which is why SetParent reads the world placement before relinking and writes it back
 * afterwards. Watched transforms that change also enter a static list, which takeMoves hands to a
 * reader.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneEdits.h"

namespace engine {

Transform::~Transform() {
  if (movedIn_ == moveRound_) movesLost_ = true;  // the list would point at freed memory
}

void Transform::noteMoved() {
  // Past this many the reader redoes everything anyway; a list nobody reads stops growing.
  constexpr size_t kMaxMoves = 1 << 16;
  // Marked even when the list is full, so touch does not come back here for this transform until
  // the next round.
  movedIn_ = moveRound_;
  if (moved_.size() < kMaxMoves)
    moved_.push_back(this);
  else
    movesLost_ = true;
}

bool Transform::takeMoves(const void* reader, std::vector<Transform*>& out) {
  // Must be read before the state below is reset. A new reader gets false on its first call, since
  // it cannot know what moved earlier.
  const bool complete = !movesLost_ && moveReader_ == reader;
  out.clear();
  out.swap(moved_);
  // A new round makes every movedIn_ mark stale at once, so no transform has to be visited to be
  // listed again.
  ++moveRound_;
  movesLost_ = false;
  moveReader_ = reader;
  return complete;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    Scene* s = gameObject()->scene();
    if (!s) return 0;
    auto it = std::find(s->roots_.begin(), s->roots_.end(), gameObject());
    return it == s->roots_.end() ? 0 : static_cast<int>(it - s->roots_.begin());
  }
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    Scene* s = gameObject()->scene();
    if (!s) return;
    std::erase(s->roots_, gameObject());
    // Clamped after the removal, so the size is the last valid slot: among 4 roots, index 9
    // becomes 3, the end.
    index = std::clamp(index, 0, static_cast<int>(s->roots_.size()));
    s->roots_.insert(s->roots_.begin() + index, gameObject());
    return;
  }
  auto& siblings = parent_->children_;
  std::erase(siblings, this);
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  SetSiblingIndex(1 << 30);
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* current = this;
  size_t start = 0;
  // Empty parts are skipped, so "A//B" and "A/B/" work like "A/B", and an empty path returns this
  // transform.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      const Transform* next = nullptr;
      // The first live child with the name is taken and there is no backtracking: a later sibling
      // of the same name is not searched.
      for (Transform* c : current->children_) {
        if (!c->gameObject()->destroyed() && c->gameObject()->name() == part) {
          next = c;
          break;
        }
      }
      if (!next) return nullptr;
      current = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  // Starts at this transform itself, so it counts as its own child; SetParent relies on that to
  // refuse itself as parent.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::detachFromParent() {
  if (parent_) {
    std::erase(parent_->children_, this);
    parent_ = nullptr;
    touch();
  } else if (Scene* s = gameObject()->scene_) {
    s->removeRoot(gameObject());
  }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  Vector3 worldPos(0.0f);
  Quaternion worldRot(1.0f, 0.0f, 0.0f, 0.0f);
  Vector3 worldScale(1.0f);
  // Read while the old chain is still linked; after the detach these values would come from the
  // local placement alone.
  if (worldPositionStays) {
    worldPos = position();
    worldRot = rotation();
    worldScale = lossyScale();
  }
  // If the new parent is null, the object becomes a root of this scene, or of the active scene
  // when this is null.
  Scene* scene = gameObject()->scene();
  // Only a watched transform has drawn things under it; a renderer that joins later is read
  // with its chain as it is then.
  if (watched_) SceneEdits::note();
  detachFromParent();
  parent_ = newParent;
  // Needed for a former root, because detachFromParent takes a stamp only when there was a parent.
  touch();
  if (newParent) {
    newParent->children_.push_back(this);
    gameObject()->scene_ = nullptr;
  } else {
    (scene ? scene : Engine::current().activeScene())->addRoot(gameObject());
  }
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3(1.0f);
    // Undoes the parent's scale per axis: world 6 under a parent scale of 2 gives local 3. An axis
    // where the parent is 0 keeps the world value, which avoids a division by zero.
    localScale_ = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                          parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                          parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    touch();
  }
  gameObject()->refreshActive(newParent ? newParent->gameObject()->activeInHierarchy() : true);
  if (Engine::hasCurrent()) Engine::current().notifyParentChanged(this);
}

const Matrix4& Transform::worldMatrix() const {
  bool valid = worldStamp_ != 0;
  // With the cache stamped 10, a parent changed at 12 forces a rebuild, while a change at 12
  // outside this chain does not.
  for (const Transform* t = this; valid && t; t = t->parent_) valid = t->version_ <= worldStamp_;
  if (!valid) {
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    if (parent_) {
      // Must run before the next two lines: this call refreshes the parent's cached rotation and
      // scale, which they read directly.
      world_ = parent_->worldMatrix() * local;
      worldRotation_ = parent_->worldRotation_ * localRotation_;
      worldScale_ = parent_->worldScale_ * localScale_;
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
      worldScale_ = localScale_;
    }
    // Stamped with the shared clock rather than version_, so it covers the ancestors too; any
    // later touch gets a higher number.
    worldStamp_ = clock_;
  }
  return world_;
}

Matrix4 Transform::localToWorldMatrix() const {
  return worldMatrix();
}

Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  // Uses the parent's matrix, so reading a position does not rebuild this transform's own cache.
  return parent_->TransformPoint(localPosition_);
}

void Transform::setPosition(const Vector3& world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  touch();
}

Quaternion Transform::rotation() const {
  if (!parent_) return localRotation_;
  // Called for its side effect of bringing worldRotation_ up to date.
  worldMatrix();
  return worldRotation_;
}

void Transform::setRotation(const Quaternion& world) {
  // Removes the parent's turn from the left, matching the product in worldMatrix; normalizing
  // stops rounding errors from building up.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
  touch();
}

Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  worldMatrix();
  return worldScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(worldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

void Transform::LookAt(const Vector3& worldTarget) {
  Vector3 dir = worldTarget - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
  // is.
  if (sqrMagnitude(dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  float yaw = std::atan2(dir.x, dir.z);
  // A positive turn about x tips forward downwards, hence the minus: a target straight above has
  // dir.y 1 and gives -90 degrees. The clamp keeps rounding from pushing asin out of its range.
  float pitch = -std::asin(std::clamp(dir.y, -1.0f, 1.0f));
  setRotation(quatFromEuler(Vector3(glm::degrees(pitch), glm::degrees(yaw), 0.0f)));
}

}  // namespace engine
