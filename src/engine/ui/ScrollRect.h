#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/CallbackList.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class FieldBinder;
class RectTransform;

// A scroll view: its content moves inside the viewport by drags, with inertia after the
// release and an elastic pull back when dragged past the edges (or a hard clamp). The
// position is also read and written normalised (0 left/bottom .. 1 right/top). With
// pageWidth > 0 the horizontal movement settles on whole pages (content x = -page ×
// pageWidth), a flick going to the next page, as level lists do. Runs on unscaled time, so it
// scrolls in a paused battle too.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  const char* typeName() const override { return "ScrollRect"; }
  static void bindFields(FieldBinder& b);

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // this object's rectangle when empty
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float pageWidth = 0.0f;
  float flickSpeed = 300.0f;  // units per second that turn a release into a page change
  CallbackList<Vector2> onValueChanged;

  Vector2 velocity() const { return velocity_; }
  void setVelocity(const Vector2& v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2{0.0f}; }
  bool dragging() const { return dragging_; }

  Vector2 normalizedPosition();
  void setNormalizedPosition(const Vector2& v);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void setHorizontalNormalizedPosition(float v) { setNormalized(v, 0); }
  void setVerticalNormalizedPosition(float v) { setNormalized(v, 1); }

  // Pages (pageWidth > 0).
  int currentPage();
  int pageCount();
  void ScrollToPage(int page, bool animate = true);

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void LateUpdate() override;
  // One step of the motion by `dt` seconds (LateUpdate uses the unscaled frame time).
  void step(float dt);

 private:
  struct Bounds {
    Vector2 min{0.0f}, max{0.0f};
    Vector2 size() const { return max - min; }
  };
  RectTransform* view();
  void updateBounds();
  Vector2 offsetFor(const Vector2& delta) const;
  void setContentPosition(Vector2 p);
  void setNormalized(float v, int axis);
  bool localCursor(const PointerEventData& e, Vector2& out);
  static float rubber(float overStretch, float viewSize);

  Bounds viewBounds_, contentBounds_;
  Vector2 velocity_{0.0f};
  bool dragging_ = false;
  Vector2 pointerStart_{0.0f};
  Vector2 contentStart_{0.0f};
  Vector2 prevPosition_{0.0f};
  Bounds prevView_, prevContent_;
  bool havePrev_ = false;
  int targetPage_ = -1;
  float pageSpeed_ = 0.0f;
};

}  // namespace engine
