/*
 * Turns raw press, move and release positions into handler calls on UI objects. Each of the three
 * entry points raycasts the screen, takes the first hit, and stores the outcome in the shared
 * data_ that handlers receive, with updateEnter keeping the hover chain in step. A press picks the
 * click and drag targets that later moves and the release use, so pointerUp must follow
 * pointerDown before another press is accepted. Handlers may destroy objects, so targets are kept
 * in data_ and fetched again between steps.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

GameObject* RaycastResult::gameObject() const {
  return graphic ? graphic->gameObject() : nullptr;
}

// A null target counts as not allowed, so callers can pass lookups straight in.
bool EventSystem::allowed(GameObject* target) {
  return target && CanvasGroup::AllowsInteraction(target);
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screen) {
  ui_.layoutAll();
  std::vector<RaycastResult> out;
  auto canvases = ui_.canvasesInOrder();
  std::vector<Graphic*> hits;
  // Walked backwards so that the last canvas in order comes first in the result; callers take
  // front() as the top-most hit.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    hits.clear();
    (*it)->raycast(screen, hits);
    for (Graphic* g : hits) out.push_back({g, *it});
  }
  return out;
}

// Moves the hover chain from the old target to the new one without touching shared ancestors.
// Going from child B to child C of the same parent A exits B and enters C, while A hears nothing.
// With a null hit there is no common ancestor, so the exits run up to the root.
void EventSystem::updateEnter(GameObject* hit) {
  GameObject* old = data_.pointerEnter.get();
  if (old == hit) return;
  // Exit what is no longer under the pointer, innermost first, up to the common ancestor.
  GameObject* common = nullptr;
  for (GameObject* a = old; a && !common; a = a->parentObject())
    for (GameObject* b = hit; b; b = b->parentObject())
      if (a == b) {
        common = a;
        break;
      }
  for (GameObject* go = old; go && go != common; go = go->parentObject()) {
    // Skips just this object: an ancestor outside the blocking group still gets its exit.
    if (!allowed(go)) continue;
    ExecuteEvents::Execute<IPointerExitHandler>(go, [&](auto& h) { h.OnPointerExit(data_); });
  }
  data_.pointerEnter = hit;
  std::vector<GameObject*> entered;
  for (GameObject* go = hit; go && go != common; go = go->parentObject()) entered.push_back(go);
  // The list was gathered from the hit upwards, so reading it in reverse enters parents before
  // their children.
  for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
    if (!allowed(*it)) continue;
    ExecuteEvents::Execute<IPointerEnterHandler>(*it, [&](auto& h) { h.OnPointerEnter(data_); });
  }
}

void EventSystem::pointerDown(const Vector2& screen) {
  if (pressed_) return;  // one pointer
  pressed_ = true;
  data_.position = screen;
  data_.delta = Vector2{0.0f};
  data_.pressPosition = screen;
  data_.used = false;
  data_.dragging = false;
  data_.eligibleForClick = true;
  data_.useDragThreshold = true;
  auto hits = RaycastAll(screen);
  GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject();
  Camera* cam = hits.empty() ? nullptr : hits.front().canvas->eventCamera();
  data_.pointerCurrentRaycast = hit;
  data_.rawPointerPress = hit;
  data_.pressEventCamera = cam;
  data_.enterEventCamera = cam;
  updateEnter(hit);
  data_.pointerPress = nullptr;
  data_.pointerDrag = nullptr;
  // A blocked or empty press leaves both targets null but pressed_ set, so the release sends no
  // up, click or end drag and merely clears the state.
  if (!hit || !allowed(hit)) return;

  // Handlers may destroy what they are on; everything after them goes through references.
  const Ref<GameObject> hitRef(hit);
  // The nearest down handler gets the press. Without one, the click handler is remembered instead,
  // so an object that only handles clicks can still match in pointerUp.
  Ref<GameObject> press = ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit);
  if (press) {
    ExecuteEvents::Execute<IPointerDownHandler>(press.get(),
                                                [&](auto& h) { h.OnPointerDown(data_); });
  } else {
    press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  }
  if (!hitRef) return;
  hit = hitRef.get();
  const float now = Time::unscaledTime();
  // Counts presses of the same target less than 0.3 s apart, measured from press to press in
  // unscaled time. Presses at 1.0, 1.2 and 1.6 s give counts 1, 2 and 1.
  if (press && press.get() == lastPress_.get() && now - data_.clickTime < 0.3f)
    ++data_.clickCount;
  else
    data_.clickCount = 1;
  data_.clickTime = now;
  data_.pointerPress = press.get();
  lastPress_ = press.get();
  GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  data_.pointerDrag = drag;
  if (drag)
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, [&](auto& h) { h.OnInitializePotentialDrag(data_); });
}

void EventSystem::pointerMove(const Vector2& screen) {
  // Must come before position is overwritten, since it is the step from the previous position.
  data_.delta = screen - data_.position;
  data_.position = screen;
  auto hits = RaycastAll(screen);
  GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject();
  data_.pointerCurrentRaycast = hit;
  if (!hits.empty()) data_.enterEventCamera = hits.front().canvas->eventCamera();
  if (!pressed_) {
    updateEnter(hit);
    return;
  }
  updateEnter(hit);
  GameObject* drag = data_.pointerDrag.get();
  if (!drag || !allowed(drag)) return;
  if (!data_.dragging) {
    const Vector2 d = screen - data_.pressPosition;
    // Compares squared lengths to avoid a root. With the default of 10, a travel of (6, 7) gives
    // 85 < 100 and waits; (6, 8) gives 100 and starts the drag.
    if (data_.useDragThreshold && glm::dot(d, d) < pixelDragThreshold * pixelDragThreshold) return;
    ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(data_); });
    data_.dragging = true;
    // A drag is no click, unless the drag target is the pressed object itself.
    if (data_.pointerPress.get() != drag) data_.eligibleForClick = false;
  }
  // Fetched again because OnBeginDrag may have destroyed the target. The move that begins a drag
  // also delivers its first OnDrag.
  if (GameObject* target = data_.pointerDrag.get())
    ExecuteEvents::Execute<IDragHandler>(target, [&](auto& h) { h.OnDrag(data_); });
}

void EventSystem::pointerUp(const Vector2& screen) {
  if (!pressed_) return;
  data_.delta = screen - data_.position;
  data_.position = screen;
  auto hits = RaycastAll(screen);
  GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject();
  data_.pointerCurrentRaycast = hit;
  GameObject* press = data_.pointerPress.get();
  if (press && allowed(press))
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(data_); });
  // The click goes out only if the object under the release resolves to the same handler that took
  // the press, so sliding off a button before letting go cancels it.
  GameObject* clickTarget =
      hit ? ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit) : nullptr;
  if (press && press == clickTarget && data_.eligibleForClick && allowed(press))
    ExecuteEvents::Execute<IPointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(data_); });
  // No allowed() check here: a drag that has begun gets its end even if its group was blocked
  // meanwhile.
  if (GameObject* drag = data_.pointerDrag.get(); drag && data_.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(drag, [&](auto& h) { h.OnEndDrag(data_); });
  data_.dragging = false;
  data_.pointerPress = nullptr;
  data_.rawPointerPress = nullptr;
  data_.pointerDrag = nullptr;
  // Cleared before the exits below, so exit handlers already see pressed() as false.
  pressed_ = false;
  // A finger lifted leaves whatever it was over.
  updateEnter(nullptr);
  data_.pointerCurrentRaycast = nullptr;
}

}  // namespace engine
