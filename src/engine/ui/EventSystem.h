#pragma once
#include <vector>

#include "engine/ui/EventHandlers.h"

namespace engine {

class Canvas;
class Graphic;
class UISystem;

struct RaycastResult {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  GameObject* gameObject() const;
};

// Routes the one pointer to the top-most raycast target. Order on a press: potential drag,
// down; on moves: exit/enter as the pointer crosses elements, begin drag once it travelled
// pixelDragThreshold, drag; on release: up (to what got the press), click (when released
// over what got the press), end drag, exit. Drags keep going to their target after the
// pointer leaves it. Elements under a non-interactable CanvasGroup still catch the pointer
// but receive nothing.
class EventSystem {
 public:
  explicit EventSystem(UISystem& ui) : ui_(ui) {}

  float pixelDragThreshold = 10.0f;

  void pointerDown(const Vector2& screen);
  void pointerMove(const Vector2& screen);
  void pointerUp(const Vector2& screen);

  // Everything the pointer may hit at the point, top-most first (lays the canvases out).
  std::vector<RaycastResult> RaycastAll(const Vector2& screen);
  // Whether the pointer is pressed on, or hovering, a UI element.
  bool IsPointerOverGameObject() const { return bool(data_.pointerCurrentRaycast); }
  bool pressed() const { return pressed_; }
  const PointerEventData& pointer() const { return data_; }

 private:
  void updateEnter(GameObject* hit);
  static bool allowed(GameObject* target);
  UISystem& ui_;
  PointerEventData data_;
  Ref<GameObject> lastPress_;  // for counting double clicks
  bool pressed_ = false;
};

}  // namespace engine
