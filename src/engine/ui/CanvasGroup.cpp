/*
 * Components that hook themselves onto their object's RectTransform in Awake, where the canvas
 * walk finds them, and unhook in OnDestroy. SafeArea registers with the UI system instead and has
 * its anchors set through apply.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/assets/FieldBinder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void CanvasGroup::Awake() {
  RectTransform::Of(gameObject())->canvasGroup = this;
}

void CanvasGroup::OnDestroy() {
  if (auto* rt = GetComponent<RectTransform>(); rt && rt->canvasGroup == this)
    rt->canvasGroup = nullptr;
}

void CanvasGroup::bindFields(FieldBinder& b) {
  b.field("alpha", &CanvasGroup::alpha);
  b.field("interactable", &CanvasGroup::interactable);
  b.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  b.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
  // Walks from the object upwards and the nearest deciding group wins. interactable is tested
  // before ignoreParentGroups, so a disabled group refuses even when it ignores its parents. With
  // no active group, or a null object, the answer is true.
  for (const GameObject* go = object; go; go = go->parentObject()) {
    const auto* rt = go->GetComponent<RectTransform>();
    const CanvasGroup* g = rt ? rt->canvasGroup : nullptr;
    if (!g || !g->isActiveAndEnabled()) continue;
    if (!g->interactable) return false;
    if (g->ignoreParentGroups) return true;
  }
  return true;
}

void UIClipper::Awake() {
  RectTransform::Of(gameObject())->clipper = this;
}

void UIClipper::OnDestroy() {
  if (auto* rt = GetComponent<RectTransform>(); rt && rt->clipper == this) rt->clipper = nullptr;
}

void Mask::bindFields(FieldBinder& b) {
  b.field("showMaskGraphic", &Mask::showMaskGraphic);
}

void SafeArea::Awake() {
  UISystem::get().addSafeArea(this);
}

void SafeArea::OnDestroy() {
  if (auto* ui = UISystem::find()) ui->removeSafeArea(this);
}

void SafeArea::apply(const Rect& safe, int screenWidth, int screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return;
  auto* rt = RectTransform::Of(gameObject());
  // Anchors are fractions of the screen: on 1000 × 2000 pixels, a safe area from y = 100 with
  // height 1800 and full width gives (0, 0.05) to (1, 0.95).
  const Vector2 min{safe.x / float(screenWidth), safe.y / float(screenHeight)};
  const Vector2 max{(safe.x + safe.width) / float(screenWidth),
                    (safe.y + safe.height) / float(screenHeight)};
  // Returns early when already fitted, so the setters aren't called needlessly.
  if (rt->anchorMin() == min && rt->anchorMax() == max && rt->sizeDelta() == Vector2{0.0f}) return;
  rt->setAnchors(min, max);
  rt->setSizeDelta(Vector2{0.0f});
  rt->setAnchoredPosition(Vector2{0.0f});
}

}  // namespace engine
