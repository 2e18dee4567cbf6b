#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"

namespace engine {

class Graphic;
class Canvas;
class CanvasGroup;
class UIClipper;
class LayoutGroup;
class ContentSizeFitter;
class LayoutElement;
class MeshEffect;

// The rectangle of a UI object inside its parent's rectangle: anchors (fractions of the parent
// rectangle, min and max corner), pivot (fraction of the own rectangle), size delta (size beyond
// what the anchors span) and anchored position (the pivot's offset from the anchor reference
// point). The object's Transform stays the truth for position, rotation and scale: its local
// position is the pivot's offset from the parent's pivot, so moving the Transform (tweens do)
// moves the rectangle, and the anchored position is derived from it.
//
// Sits beside the Transform on the same object; Of(object) finds or adds it.
class RectTransform : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  const char* typeName() const override { return "RectTransform"; }
  void Awake() override;
  void OnDestroy() override;

  static RectTransform* Of(GameObject* object);
  static void bindFields(class FieldBinder& b);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(const Vector2& v);
  void setAnchorMax(const Vector2& v);
  void setAnchors(const Vector2& min, const Vector2& max);
  // Keeps the anchored position, so the rectangle moves around the new pivot.
  void setPivot(const Vector2& v);
  void setSizeDelta(const Vector2& v) { sizeDelta_ = v; }

  Vector2 anchoredPosition() const;
  void setAnchoredPosition(const Vector2& p);
  // Offsets of the lower-left and upper-right corners from their anchors.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void setOffsetMin(const Vector2& v);
  void setOffsetMax(const Vector2& v);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Places the rectangle at an inset from one parent edge with a size, anchoring it there.
  enum class Edge { Left, Right, Top, Bottom };
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The rectangle in local coordinates (origin at the pivot), from the current parent size.
  Rect rect() const;
  Vector2 size() const;
  // The same from the parent's size when that is known already (a layout pass walking down).
  Vector2 sizeWithin(const Vector2& parentSize) const;
  Rect rectOfSize(const Vector2& size) const;
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 out[4]) const;
  void GetLocalCorners(Vector3 out[4]) const;

  RectTransform* parentRect() const;
  // The RectTransforms of the children, in child order (null for a child without one);
  // cached, so layout and drawing passes do not search components every frame.
  const std::vector<RectTransform*>& childRects();

  // Where the parent's rectangle puts this one's anchor reference point, relative to the
  // parent's pivot. Layout keeps the local position in step when the parent changes size.
  Vector2 anchorReference() const;
  // Keeps the anchored position while the parent's rectangle changed size (layout pass).
  void refreshAnchorOffset();
  // The same with the parent's rectangle given (it must be parentRect()'s).
  void refreshAnchorOffset(const Rect& parentRect);

  // Components that draw or shape this rectangle, registered by themselves when they wake.
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  CanvasGroup* canvasGroup = nullptr;
  UIClipper* clipper = nullptr;
  LayoutGroup* layoutGroup = nullptr;
  ContentSizeFitter* sizeFitter = nullptr;
  LayoutElement* layoutElement = nullptr;
  std::vector<MeshEffect*> effects;

  // Filled by the canvas each layout pass: the local-to-screen mapping of this rectangle as
  // a 2D affine (screen = m * local + t), and whether that is valid (world canvases behind the
  // camera are not).
  struct ScreenMap {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
    bool valid = false;
    Vector2 apply(const Vector2& p) const {
      return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    bool invert(const Vector2& screen, Vector2& local) const;
  };
  const ScreenMap& screenMap() const { return screenMap_; }
  void setScreenMap(const ScreenMap& m) { screenMap_ = m; }

  // Also from the last layout pass: the clip applying to this rectangle's own graphic, the
  // combined group alpha, whether the pointer may hit it.
  struct FrameState {
    bool clipped = false;
    struct {
      float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    } clip;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
  };
  FrameState frame;

  // Layout sizes along an axis, from the last layout pass (LayoutRebuilder).
  float layoutMin[2] = {0, 0};
  float layoutPreferred[2] = {0, 0};
  float layoutFlexible[2] = {0, 0};

  // Size given to the root rectangle of a canvas (its parent size is the screen).
  void setRootSize(const Vector2& size) {
    isRoot_ = true;
    rootSize_ = size;
  }

 private:
  Vector2 parentSize() const;
  Vector2 referenceIn(const Rect& parentRect) const;
  void applyReference(const Vector2& ref);
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  Vector2 appliedReference_{0.0f, 0.0f};  // anchor reference the local position was set against
  bool referenceKnown_ = false;
  bool isRoot_ = false;
  Vector2 rootSize_{0.0f};
  ScreenMap screenMap_;
  mutable Ref<RectTransform> parentCache_;
  mutable Transform* parentCacheFor_ = nullptr;
  std::vector<Transform*> childTransforms_;
  std::vector<Ref<RectTransform>> childRefs_;
  std::vector<RectTransform*> childRects_;
};

// Screen point <-> rectangle point conversions (the joystick and the edge pointers use them).
// `camera` is null for screen-space canvases.
namespace RectTransformUtility {
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screen,
                                        const Camera* camera, Vector2& local);
bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screen,
                                  const Camera* camera = nullptr);
Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world);
}  // namespace RectTransformUtility

}  // namespace engine
