/*
 * Derives a rectangle from its anchors, pivot and sizeDelta_ relative to the parent rectangle, and
 * keeps the Transform's local position in step. The anchored position is not stored: it is the
 * local position minus a reference point in the parent, remembered in appliedReference_. When the
 * parent's rectangle changes, refreshAnchorOffset has to run to move the local position along.
 * Sizes are computed on request by walking up to the root, while parent and child lookups are
 * cached.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/assets/FieldBinder.h"

namespace engine {

RectTransform* RectTransform::Of(GameObject* object) {
  if (!object) return nullptr;
  if (auto* rt = object->GetComponent<RectTransform>()) return rt;
  return object->AddComponent<RectTransform>();
}

// A rectangle nobody placed yet (a template gave no anchoredPosition) reads its Transform's
// local position as the anchored position, so an element anchored to a corner starts there.
void RectTransform::Awake() {
  // A known reference means a position was already set or refreshed, and reading it back from the
  // Transform would overwrite it.
  if (referenceKnown_) return;
  const Vector3 p = transform()->localPosition();
  setAnchoredPosition({p.x, p.y});
}

void RectTransform::OnDestroy() {
  graphic = nullptr;
  canvas = nullptr;
  canvasGroup = nullptr;
  clipper = nullptr;
  layoutGroup = nullptr;
  sizeFitter = nullptr;
  layoutElement = nullptr;
  effects.clear();
}

void RectTransform::bindFields(FieldBinder& b) {
  // These write the fields directly, unlike the public setters, which also move the Transform to
  // preserve the anchored position.
  auto vec2 = [](auto apply) {
    return [apply](Component& comp, const nlohmann::json& j, FieldContext& ctx) {
      auto* self = dynamic_cast<RectTransform*>(&comp);
      Vector2 v{0.0f};
      std::string err;
      if (!self || !fields::readValue(j, v, err)) {
        ctx.error(err.empty() ? "not a RectTransform" : err);
        return false;
      }
      apply(*self, v);
      return true;
    };
  };
  b.custom("anchorMin", vec2([](RectTransform& r, Vector2 v) { r.anchorMin_ = v; }));
  b.custom("anchorMax", vec2([](RectTransform& r, Vector2 v) { r.anchorMax_ = v; }));
  b.custom("pivot", vec2([](RectTransform& r, Vector2 v) { r.pivot_ = v; }));
  b.custom("sizeDelta", vec2([](RectTransform& r, Vector2 v) { r.sizeDelta_ = v; }));
  // The anchored position needs the parent, which exists only once the tree is built.
  b.custom("anchoredPosition", [](Component& comp, const nlohmann::json& j, FieldContext& ctx) {
    Vector2 v{0.0f};
    std::string err;
    if (!fields::readValue(j, v, err)) {
      ctx.error(err);
      return false;
    }
    Ref<Component> guard(&comp);
    ctx.defer([guard, v](FieldContext&) {
      if (auto* self = dynamic_cast<RectTransform*>(guard.get())) self->setAnchoredPosition(v);
    });
    return true;
  });
}

// The cache is tied to the parent Transform, so reparenting invalidates it. A null result is
// looked up again on each call, so a rectangle added to the parent later is found.
RectTransform* RectTransform::parentRect() const {
  Transform* p = transform()->parent();
  if (!p) return nullptr;
  if (p == parentCacheFor_) {
    if (RectTransform* cached = parentCache_.get()) return cached;
  }
  parentCacheFor_ = p;
  parentCache_ = p->GetComponent<RectTransform>();
  return parentCache_.get();
}

// Entries match the Transform's children index by index, with null where a child has no rectangle.
// The returned vector is the cache itself, so a rebuild during a loop over it would invalidate the
// loop.
const std::vector<RectTransform*>& RectTransform::childRects() {
  const auto& kids = transform()->children();
  bool rebuild = kids != childTransforms_;
  if (!rebuild) {
    for (size_t i = 0; i < kids.size(); ++i) {
      RectTransform* rt = childRefs_[i].get();
      // A child that lost its rectangle, or one without a rectangle that may have got one.
      if (!rt) rt = kids[i]->GetComponent<RectTransform>();
      if (rt != childRects_[i]) {
        rebuild = true;
        break;
      }
    }
  }
  if (rebuild) {
    childTransforms_ = kids;
    childRefs_.clear();
    childRects_.clear();
    for (Transform* t : kids) {
      RectTransform* rt = t->GetComponent<RectTransform>();
      childRefs_.emplace_back(rt);
      childRects_.push_back(rt);
    }
  }
  return childRects_;
}

Vector2 RectTransform::parentSize() const {
  if (isRoot_) return Vector2{0.0f};
  if (const RectTransform* p = parentRect()) return p->size();
  return Vector2{0.0f};
}

Vector2 RectTransform::size() const {
  if (isRoot_) return rootSize_;
  return sizeWithin(parentSize());
}

// Anchors that meet make sizeDelta_ the whole size; spread anchors add a share of the parent: 200
// * (0.75 - 0.25) + 20 = 120.
Vector2 RectTransform::sizeWithin(const Vector2& ps) const {
  if (isRoot_) return rootSize_;
  return ps * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
  return rectOfSize(size());
}

// The origin is the pivot: a size of 100 with pivot 0.5 starts at -50.
Rect RectTransform::rectOfSize(const Vector2& s) const {
  return Rect{-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::anchorReference() const {
  if (isRoot_) return Vector2{0.0f};
  const RectTransform* p = parentRect();
  if (!p) return Vector2{0.0f};
  return referenceIn(p->rect());
}

// The point where an anchored position of zero lies, in the parent's space. The pivot picks a
// place between the anchors: for a parent from -100 to 100, anchors 0 and 1 and pivot 0.25 give
// -50.
Vector2 RectTransform::referenceIn(const Rect& pr) const {
  const Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return Vector2{pr.x + pr.width * anchor.x, pr.y + pr.height * anchor.y};
}

void RectTransform::refreshAnchorOffset() {
  applyReference(anchorReference());
}

void RectTransform::refreshAnchorOffset(const Rect& parentRect) {
  applyReference(isRoot_ ? Vector2{0.0f} : referenceIn(parentRect));
}

// Shifts by the change alone, so the anchored position survives: if the reference moves from 100
// to 150, x goes from 110 to 160 and stays 10 away. The first call has nothing to compare with and
// only records.
void RectTransform::applyReference(const Vector2& ref) {
  if (referenceKnown_ && ref != appliedReference_) {
    Vector3 p = transform()->localPosition();
    p.x += ref.x - appliedReference_.x;
    p.y += ref.y - appliedReference_.y;
    transform()->setLocalPosition(p);
  }
  appliedReference_ = ref;
  referenceKnown_ = true;
}

Vector2 RectTransform::anchoredPosition() const {
  const Vector3 p = transform()->localPosition();
  // The local position was built on the last applied reference. Using the current one after a
  // parent resize would give a false offset until the refresh.
  const Vector2 ref = referenceKnown_ ? appliedReference_ : anchorReference();
  return Vector2{p.x, p.y} - ref;
}

void RectTransform::setAnchoredPosition(const Vector2& a) {
  appliedReference_ = anchorReference();
  referenceKnown_ = true;
  Vector3 p = transform()->localPosition();
  p.x = appliedReference_.x + a.x;
  p.y = appliedReference_.y + a.y;
  transform()->setLocalPosition(p);
}

// The position must be read before the anchor changes, as the reference depends on it, and is then
// applied to the new reference. setAnchorMax, setPivot and setAnchors follow the same order.
void RectTransform::setAnchorMin(const Vector2& v) {
  const Vector2 a = anchoredPosition();
  anchorMin_ = v;
  setAnchoredPosition(a);
}

void RectTransform::setAnchorMax(const Vector2& v) {
  const Vector2 a = anchoredPosition();
  anchorMax_ = v;
  setAnchoredPosition(a);
}

void RectTransform::setPivot(const Vector2& v) {
  const Vector2 a = anchoredPosition();
  pivot_ = v;
  setAnchoredPosition(a);
}

void RectTransform::setAnchors(const Vector2& min, const Vector2& max) {
  const Vector2 a = anchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  setAnchoredPosition(a);
}

Vector2 RectTransform::offsetMin() const {
  return anchoredPosition() - sizeDelta_ * pivot_;
}

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (Vector2{1.0f} - pivot_);
}

// Moves the lower-left corner and leaves the upper-right one in place: with pivot 0.5, a delta of
// 10 takes 10 off the size and moves the position by 5. setOffsetMax mirrors this.
void RectTransform::setOffsetMin(const Vector2& v) {
  const Vector2 delta = v - offsetMin();
  sizeDelta_ -= delta;
  setAnchoredPosition(anchoredPosition() + delta * (Vector2{1.0f} - pivot_));
}

void RectTransform::setOffsetMax(const Vector2& v) {
  const Vector2 delta = v - offsetMax();
  sizeDelta_ += delta;
  setAnchoredPosition(anchoredPosition() + delta * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
  const int i = static_cast<int>(axis);
  const Vector2 ps = parentSize();
  // Solves sizeWithin for sizeDelta_: a size of 300 in a parent of 200 with anchors 0 and 1 needs
  // 100.
  sizeDelta_[i] = value - ps[i] * (anchorMax_[i] - anchorMin_[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float value) {
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  // Read before the anchors change, so that the other axis keeps its anchored position.
  const Vector2 keep = anchoredPosition();
  Vector2 aMin = anchorMin_, aMax = anchorMax_;
  aMin[axis] = anchor;
  aMax[axis] = anchor;
  anchorMin_ = aMin;
  anchorMax_ = aMax;
  sizeDelta_[axis] = value;
  Vector2 pos = keep;
  // The y axis points up, so an inset from the top or right is negative: inset 10, size 40 and
  // pivot 0.5 give -10 - 20 = -30.
  pos[axis] = end ? -inset - value * (1.0f - pivot_[axis]) : inset + value * pivot_[axis];
  setAnchoredPosition(pos);
}

// Corners run clockwise from the lower left.
void RectTransform::GetLocalCorners(Vector3 out[4]) const {
  const Rect r = rect();
  out[0] = {r.x, r.y, 0};
  out[1] = {r.x, r.y + r.height, 0};
  out[2] = {r.x + r.width, r.y + r.height, 0};
  out[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  GetLocalCorners(out);
  const Matrix4 m = transform()->localToWorldMatrix();
  for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(out[i], 1.0f));
}

bool RectTransform::ScreenMap::invert(const Vector2& screen, Vector2& local) const {
  // Inverts x = a * lx + c * ly + tx, y = b * lx + d * ly + ty. A determinant near zero means the
  // map flattens the rectangle, and no single local point exists.
  const float det = a * d - b * c;
  if (!valid || std::abs(det) < 1e-12f) return false;
  const float x = screen.x - tx, y = screen.y - ty;
  local = {(d * x - c * y) / det, (-b * x + a * y) / det};
  return true;
}

namespace RectTransformUtility {

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screen,
                                        const Camera* camera, Vector2& local) {
  if (!rect) return false;
  // A valid screen map decides alone: if it can't be inverted the call fails without trying the
  // camera.
  if (rect->screenMap().valid) return rect->screenMap().invert(screen, local);
  if (camera) {
    // Intersect the camera ray with the rectangle's plane.
    const Ray ray = camera->ScreenPointToRay(Vector3(screen, 0.0f));
    const Transform* t = rect->transform();
    const Vector3 normal = t->rotation() * Vector3(0, 0, 1);
    const float denom = glm::dot(normal, ray.direction);
    // The ray runs along the plane and never meets it; below, a negative distance means the plane
    // lies behind the ray's origin.
    if (std::abs(denom) < 1e-6f) return false;
    const float dist = glm::dot(t->position() - ray.origin, normal) / denom;
    if (dist < 0) return false;
    const Vector3 p = t->InverseTransformPoint(ray.GetPoint(dist));
    local = {p.x, p.y};
    return true;
  }
  // Screen-space canvases put world positions in screen pixels.
  const Vector3 p = rect->transform()->InverseTransformPoint(Vector3(screen, 0.0f));
  local = {p.x, p.y};
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screen,
                                  const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
  const Rect r = rect->rect();
  // All four edges are inclusive, so a point on the border shared by two rectangles is inside
  // both.
  return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world) {
  if (!camera) return Vector2{world.x, world.y};
  const Vector3 s = camera->WorldToScreenPoint(world);
  return Vector2{s.x, s.y};
}

}  // namespace RectTransformUtility
}  // namespace engine
