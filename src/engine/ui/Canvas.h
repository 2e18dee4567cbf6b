#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/DrawList.h"

namespace engine {

class FieldBinder;
class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// The root of a UI tree. Screen space: its rectangle is the screen at the reference resolution
// (720 × 1280 by default, the scale matching width, height or between them), UI units are
// reference pixels. World space: its rectangle sits at its transform in the world, in units of
// the transform's scale; with faceCamera it turns to the camera (life bars over units).
//
// A canvas under another canvas is part of that one (drawn in hierarchy order).
class Canvas : public Component {
 public:
  const char* typeName() const override { return "Canvas"; }
  void Awake() override;
  void OnDestroy() override;
  static void bindFields(FieldBinder& b);

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;     // higher draws later (on top) and is hit first
  Ref<Camera> worldCamera;  // world space; the main camera when empty
  bool faceCamera = true;   // world space: billboard

  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{720.0f, 1280.0f};
  float matchWidthOrHeight = 0.0f;  // 0 width, 1 height, between: logarithmic blend
  float constantScaleFactor = 1.0f;

  // The scale from UI units to screen pixels for the given screen (screen space).
  float scaleFactorFor(int screenWidth, int screenHeight) const;
  float scaleFactor() const { return scaleFactor_; }
  bool isRootCanvas() const;
  RectTransform* rectTransform();
  Camera* eventCamera() const;  // null for screen space

  // Layout, then screen placement, clips and draw order of everything below (SafeArea
  // rectangles are fitted by the UI system first).
  void updateLayout(int screenWidth, int screenHeight);
  // Appends the canvas's geometry (after updateLayout).
  void emit(DrawList& out);
  // Graphics under the screen point that the pointer may hit, top-most first (after
  // updateLayout).
  void raycast(const Vector2& screen, std::vector<Graphic*>& hits) const;
  // Graphics in drawing order from the last updateLayout.
  const std::vector<Graphic*>& drawOrder() const { return drawOrder_; }

 private:
  struct Visit;
  void visit(RectTransform* rt, Visit& state);
  float scaleFactor_ = 1.0f;
  std::vector<Graphic*> drawOrder_;
  std::vector<UIVertex> scratch_;
};

}  // namespace engine
