#pragma once
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/DrawList.h"

namespace engine {

class Canvas;
class EventSystem;
class SafeArea;

// The UI of one engine: its canvases, the pointer input, the frame's draw list.
//
// Frame: in the render phase (before the renderer, which has order 1000) every enabled canvas
// lays itself out. The draw list of all canvases is rebuilt when it is first asked for after
// that (a headless frame asks for none), back to front: world-space canvases first (projected
// with their camera), then screen-space canvases by sorting order, each in hierarchy order. A
// renderer draws `drawList()` after the 3D scene.
//
// Input: the platform calls pointerDown/pointerMove/pointerUp with screen pixels (origin at
// the bottom-left, y up); the event system routes them at once. One pointer: a second press
// while one is held is ignored, as with multi-touch off.
class UISystem : public EngineSystem {
 public:
  static UISystem& get();   // of the current engine, created on first use
  static UISystem* find();  // nullptr if nothing asked for it yet

  int order() const override { return 990; }
  void render() override;

  // The safe area in screen pixels (notches); the whole screen unless the platform says so.
  void setSafeArea(const Rect& pixels);
  Rect safeArea() const;

  // Lays out every root canvas at the current screen size (input and buildFrame do this).
  void layoutAll();
  // Lays out every canvas and rebuilds the draw list now.
  const DrawList& buildFrame();
  // The draw list as of now: rebuilt if a frame was laid out since it was last built.
  const DrawList& drawList() const;

  void pointerDown(const Vector2& screen);
  void pointerMove(const Vector2& screen);
  void pointerUp(const Vector2& screen);

  EventSystem& eventSystem();
  const std::vector<Canvas*>& canvases() const { return canvases_; }

  // Canvases sorted back to front, as drawn and (reversed) as hit-tested.
  std::vector<Canvas*> canvasesInOrder() const;

  // Registration, by Canvas and SafeArea themselves.
  void addCanvas(Canvas* canvas);
  void removeCanvas(Canvas* canvas);
  void addSafeArea(SafeArea* area);
  void removeSafeArea(SafeArea* area);

  UISystem();
  ~UISystem() override;

 private:
  void applySafeAreas(int width, int height);
  std::vector<Canvas*> canvases_;
  std::vector<SafeArea*> safeAreas_;
  DrawList drawList_;
  bool listStale_ = false;
  Rect safeArea_{0, 0, 0, 0};
  bool safeAreaSet_ = false;
  std::unique_ptr<EventSystem> eventSystem_;
};

}  // namespace engine
