#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;

// The pointer as the handlers see it. Positions are screen pixels from the bottom-left.
struct PointerEventData {
  Vector2 position{0.0f};
  Vector2 delta{0.0f};
  Vector2 pressPosition{0.0f};
  Ref<GameObject> pointerEnter;           // the handler object currently under the pointer
  Ref<GameObject> pointerPress;           // what received the press (or would take the click)
  Ref<GameObject> rawPointerPress;        // the graphic hit by the press
  Ref<GameObject> pointerDrag;            // what receives drags
  Ref<GameObject> pointerCurrentRaycast;  // the graphic under the pointer now
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0.0f;
  Camera* pressEventCamera = nullptr;  // null for screen-space canvases
  Camera* enterEventCamera = nullptr;
  bool used = false;
  void Use() { used = true; }
};

// Interfaces a component implements to receive pointer events. The event system sends each to
// the first object from the hit graphic upwards that has a component implementing it.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

namespace ExecuteEvents {
// The first object from `start` upwards with an enabled component implementing H.
template <typename H>
GameObject* GetEventHandler(GameObject* start) {
  for (GameObject* go = start; go; go = go->parentObject()) {
    for (const auto& c : go->components()) {
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return go;
    }
  }
  return nullptr;
}
// Calls `fn` on every enabled component of `target` implementing H; false if there was none.
template <typename H, typename Fn>
bool Execute(GameObject* target, Fn&& fn) {
  if (!target) return false;
  bool any = false;
  // Handlers may add or remove components; walk a copy.
  std::vector<Ref<Component>> list;
  for (const auto& c : target->components()) list.emplace_back(c.get());
  for (auto& ref : list) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<H*>(c)) {
      fn(*h);
      any = true;
    }
  }
  return any;
}
}  // namespace ExecuteEvents

}  // namespace engine
