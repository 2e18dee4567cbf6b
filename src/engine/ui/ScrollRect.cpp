/*
 * Moves a content rectangle inside a viewport by changing its anchored position. The drag handlers
 * place the content straight from the pointer, while step, run from LateUpdate, glides to a chosen
 * page, pulls back from an edge or coasts on velocity_. Both rely on viewBounds_ and
 * contentBounds_, measured in the viewport's space, so updateBounds has to run before offsetFor is
 * asked for a correction. During a drag step samples the velocity that the release then uses, and
 * it ends by telling listeners about changes.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldBinder.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Critically damped spring towards target; speed carries over between calls. The fraction
// approximates e^-x, so long frames stay stable. From rest, a gap of 100 with smoothTime 0.1 and
// dt 0.016 shrinks to about 95.9. dt must be above zero.
float smoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // A result past the target is pinned to it with zero speed, so the spring cannot swing back and
  // forth.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    speed = (out - target) / dt;
  }
  return out;
}

}  // namespace

void ScrollRect::bindFields(FieldBinder& b) {
  b.field("content", &ScrollRect::content);
  b.field("viewport", &ScrollRect::viewport);
  b.field("horizontal", &ScrollRect::horizontal);
  b.field("vertical", &ScrollRect::vertical);
  b.field("movementType", &ScrollRect::movementType);
  b.field("elasticity", &ScrollRect::elasticity);
  b.field("inertia", &ScrollRect::inertia);
  b.field("decelerationRate", &ScrollRect::decelerationRate);
  b.field("pageWidth", &ScrollRect::pageWidth);
  b.field("flickSpeed", &ScrollRect::flickSpeed);
}

RectTransform* ScrollRect::view() {
  if (RectTransform* v = viewport.get()) return v;
  return RectTransform::Of(gameObject());
}

// Damps overshoot: it grows ever more slowly and stays below viewSize. For a view of 100, an
// overshoot of 100 shows as about 35.5. The sign of `over` is kept.
float ScrollRect::rubber(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1.0f - 1.0f / (std::abs(over) * 0.55f / viewSize + 1.0f)) * viewSize *
         (over < 0 ? -1.0f : 1.0f);
}

void ScrollRect::updateBounds() {
  RectTransform* v = view();
  RectTransform* c = content.get();
  const Rect vr = v->rect();
  viewBounds_ = {{vr.x, vr.y}, {vr.x + vr.width, vr.y + vr.height}};
  if (!c) {
    contentBounds_ = viewBounds_;
    return;
  }
  // Content corners in the viewport's space.
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  // Starts inside out, so the first corner sets both ends. Taking the extremes of four corners
  // gives an upright box even for rotated content.
  Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
  for (const Vector3& w : corners) {
    const Vector3 p = v->transform()->InverseTransformPoint(w);
    b.min = glm::min(b.min, Vector2{p.x, p.y});
    b.max = glm::max(b.max, Vector2{p.x, p.y});
  }
  // Content smaller than the view behaves as if it filled it, around its pivot.
  const Vector2 viewSize = viewBounds_.size();
  // With a vertical pivot of 1 all the excess goes below, so short content rests against the top
  // edge.
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = viewSize[axis] - (b.max[axis] - b.min[axis]);
    if (excess > 0) {
      const float pivot = c->pivot()[axis];
      b.min[axis] -= excess * pivot;
      b.max[axis] += excess * (1.0f - pivot);
    }
  }
  contentBounds_ = b;
}

// The correction that closes the gap left at an edge once the content has moved by delta from its
// last measured bounds. With a view of 0..100, content of 0..300 and a delta of 20, the result is
// -20. Content is at least as large as the view here, so one axis cannot have gaps at both ends.
Vector2 ScrollRect::offsetFor(const Vector2& delta) const {
  Vector2 offset{0.0f};
  if (movementType == MovementType::Unrestricted) return offset;
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !horizontal : !vertical) continue;
    const float min = contentBounds_.min[axis] + delta[axis];
    const float max = contentBounds_.max[axis] + delta[axis];
    if (min > viewBounds_.min[axis] + 1e-3f)
      offset[axis] = viewBounds_.min[axis] - min;
    else if (max < viewBounds_.max[axis] - 1e-3f)
      offset[axis] = viewBounds_.max[axis] - max;
  }
  return offset;
}

// Moves only along enabled axes and measures again after a move, keeping contentBounds_ in step
// with the position.
void ScrollRect::setContentPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  const Vector2 now = c->anchoredPosition();
  if (!horizontal) p.x = now.x;
  if (!vertical) p.y = now.y;
  if (p != now) {
    c->setAnchoredPosition(p);
    updateBounds();
  }
}

bool ScrollRect::localCursor(const PointerEventData& e, Vector2& out) {
  return RectTransformUtility::ScreenPointToLocalPointInRectangle(view(), e.position,
                                                                  e.pressEventCamera, out);
}

// A press stops coasting, but a page glide goes on until a drag really begins.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
  velocity_ = Vector2{0.0f};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!content) return;
  updateBounds();
  // From the press point, so the content stays under the finger across the drag threshold.
  PointerEventData press = e;
  press.position = e.pressPosition;
  // Without a valid start point dragging_ stays false, and OnDrag then ignores the gesture.
  if (!localCursor(press, pointerStart_)) return;
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
  targetPage_ = -1;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content) return;
  Vector2 cursor;
  if (!localCursor(e, cursor)) return;
  updateBounds();
  // Computed from the start of the drag rather than the previous event, so errors and edge
  // corrections do not add up.
  Vector2 pos = contentStart_ + (cursor - pointerStart_);
  const Vector2 offset = offsetFor(pos - content->anchoredPosition());
  // Puts the content exactly on the edge; the elastic case then gives back part of the overshoot.
  // An offset of -100 in a view of 100 ends about 35.5 units past the edge.
  pos += offset;
  if (movementType == MovementType::Elastic) {
    const Vector2 viewSize = viewBounds_.size();
    if (offset.x != 0) pos.x -= rubber(offset.x, viewSize.x);
    if (offset.y != 0) pos.y -= rubber(offset.y, viewSize.y);
  }
  setContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
  dragging_ = false;
  if (pageWidth > 0 && horizontal && content) {
    const float x = content->anchoredPosition().x;
    // Content moves left as pages go up, so a negative velocity means the next page. With
    // pageWidth 400 and x at -500 the page is 1.25: a fast flick left gives 2, a fast flick right
    // or a slow release gives 1.
    float page = -x / pageWidth;
    if (velocity_.x < -flickSpeed)
      page = std::ceil(page);
    else if (velocity_.x > flickSpeed)
      page = std::floor(page);
    else
      page = std::round(page);
    ScrollToPage(int(page), true);
  }
}

int ScrollRect::pageCount() {
  if (pageWidth <= 0 || !content) return 1;
  updateBounds();
  const float w = content->rect().width;
  // At least 1, so the clamps to pageCount() - 1 keep a valid range.
  return std::max(1, int(std::lround(w / pageWidth)));
}

int ScrollRect::currentPage() {
  if (pageWidth <= 0 || !content) return 0;
  // During a glide the destination counts as current, so asking for the page after it twice in a
  // row advances two pages.
  if (targetPage_ >= 0) return targetPage_;
  return std::clamp(int(std::lround(-content->anchoredPosition().x / pageWidth)), 0,
                    pageCount() - 1);
}

void ScrollRect::ScrollToPage(int page, bool animate) {
  if (pageWidth <= 0 || !content) return;
  page = std::clamp(page, 0, pageCount() - 1);
  velocity_ = Vector2{0.0f};
  if (!animate) {
    targetPage_ = -1;
    Vector2 p = content->anchoredPosition();
    p.x = -float(page) * pageWidth;
    setContentPosition(p);
    return;
  }
  // Only records the goal; step does the moving, starting from rest.
  targetPage_ = page;
  pageSpeed_ = 0.0f;
}

Vector2 ScrollRect::normalizedPosition() {
  updateBounds();
  Vector2 out{0.0f};
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    // With nothing hidden the division below would be by zero, so the answer is just one end or
    // the other.
    if (hidden <= 1e-4f) {
      out[axis] = viewBounds_.min[axis] > contentBounds_.min[axis] ? 1.0f : 0.0f;
      continue;
    }
    out[axis] = (viewBounds_.min[axis] - contentBounds_.min[axis]) / hidden;
  }
  return out;
}

void ScrollRect::setNormalized(float value, int axis) {
  if (!content) return;
  updateBounds();
  const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  // Inverse of normalizedPosition: with 200 units hidden, 0.25 puts the content's lower edge 50
  // units before the view's. The value is not clamped.
  const float wantedMin = viewBounds_.min[axis] - value * hidden;
  Vector2 p = content->anchoredPosition();
  p[axis] += wantedMin - contentBounds_.min[axis];
  // Unlike a drag, code may move an axis the user cannot.
  if (p != content->anchoredPosition()) {
    content->setAnchoredPosition(p);
    updateBounds();
  }
  velocity_[axis] = 0;
}

void ScrollRect::setNormalizedPosition(const Vector2& v) {
  setNormalized(v.x, 0);
  setNormalized(v.y, 1);
}

void ScrollRect::LateUpdate() {
  step(Time::unscaledDeltaTime());
}

// Does nothing for dt of zero or less, since the motion below divides by it. Layout is rebuilt
// first because the bounds depend on the content's current size.
void ScrollRect::step(float dt) {
  RectTransform* c = content.get();
  if (!c || dt <= 0) return;
  LayoutRebuilder::ForceRebuildLayoutImmediate(c);
  updateBounds();
  Vector2 pos = c->anchoredPosition();
  const Vector2 offset = offsetFor(Vector2{0.0f});
  if (!dragging_ && targetPage_ >= 0) {
    const float target = -float(targetPage_) * pageWidth;
    pos.x = smoothDamp(pos.x, target, pageSpeed_, std::max(elasticity, 0.05f), dt);
    // The spring only creeps up on its target, so the last half unit is snapped to end the glide.
    if (std::abs(pos.x - target) < 0.5f) {
      pos.x = target;
      targetPage_ = -1;
    }
    velocity_ = Vector2{0.0f};
    setContentPosition(pos);
  } else if (!dragging_ && (offset != Vector2{0.0f} || velocity_ != Vector2{0.0f})) {
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && offset[axis] != 0) {
        float speed = velocity_[axis];
        // The spring takes over the coasting speed, so content flung past an edge slows and
        // returns without a jerk.
        pos[axis] = smoothDamp(pos[axis], pos[axis] + offset[axis], speed, elasticity, dt);
        if (std::abs(speed) < 1) speed = 0;
        velocity_[axis] = speed;
      } else if (inertia) {
        // The rate is what remains after one second, whatever the frame rate: at 0.135 a speed of
        // 1000 drops to 135.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
        pos[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0;
      }
    }
    // The content has not moved yet, so the bounds still match `before` and the whole step can be
    // corrected at once.
    if (movementType == MovementType::Clamped) {
      const Vector2 before = c->anchoredPosition();
      pos += offsetFor(pos - before);
    }
    setContentPosition(pos);
  }
  // Blends in the latest speed, 16% of it at dt 0.016, so one uneven frame does not decide a
  // flick. It needs prevPosition_ from the previous step and so comes before the update below.
  if (dragging_ && inertia) {
    const Vector2 v = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = velocity_ + (v - velocity_) * std::min(dt * 10.0f, 1.0f);
  }
  const Vector2 now = c->anchoredPosition();
  if (!havePrev_ || now != prevPosition_ || viewBounds_.min != prevView_.min ||
      viewBounds_.max != prevView_.max || contentBounds_.min != prevContent_.min ||
      contentBounds_.max != prevContent_.max) {
    // The first step only records a baseline. `now` was read before the listeners run, so content
    // moved by one of them is reported in the next step.
    if (havePrev_) onValueChanged.Invoke(normalizedPosition());
    prevPosition_ = now;
    prevView_ = viewBounds_;
    prevContent_ = contentBounds_;
    havePrev_ = true;
  }
}

}  // namespace engine
