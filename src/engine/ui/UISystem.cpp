/*
 * Keeps the registered canvases and safe areas, lays them out each frame and produces the draw
 * list on demand. render() only lays out and marks the list stale; drawList() then rebuilds it at
 * the first request. The canvases and areas are held as plain pointers, so they must be removed
 * before they are destroyed. Pointer input goes straight to the event system.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace engine {

UISystem& UISystem::get() {
  return Engine::current().system<UISystem>();
}

UISystem* UISystem::find() {
  return Engine::hasCurrent() ? Engine::current().findSystem<UISystem>() : nullptr;
}

UISystem::UISystem() : eventSystem_(std::make_unique<EventSystem>(*this)) {}
// Defined here, where EventSystem is complete, as unique_ptr needs for deleting it.
UISystem::~UISystem() = default;

EventSystem& UISystem::eventSystem() {
  return *eventSystem_;
}

// Adding a canvas twice keeps one entry at its first position, which decides ties in
// canvasesInOrder.
void UISystem::addCanvas(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
    canvases_.push_back(canvas);
}

void UISystem::removeCanvas(Canvas* canvas) {
  std::erase(canvases_, canvas);
}

void UISystem::addSafeArea(SafeArea* area) {
  if (std::find(safeAreas_.begin(), safeAreas_.end(), area) == safeAreas_.end())
    safeAreas_.push_back(area);
}

void UISystem::removeSafeArea(SafeArea* area) {
  std::erase(safeAreas_, area);
}

void UISystem::applySafeAreas(int width, int height) {
  const Rect safe = safeArea();
  for (SafeArea* a : safeAreas_)
    if (a->isActiveAndEnabled()) a->apply(safe, width, height);
}

void UISystem::setSafeArea(const Rect& pixels) {
  safeArea_ = pixels;
  safeAreaSet_ = true;
}

// Until setSafeArea is called this follows the current screen size.
Rect UISystem::safeArea() const {
  if (safeAreaSet_) return safeArea_;
  return Rect{0, 0, float(Screen::width()), float(Screen::height())};
}

std::vector<Canvas*> UISystem::canvasesInOrder() const {
  std::vector<Canvas*> out;
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  // World canvases first (under the overlay), then by sorting order; registration order
  // breaks ties.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    // A world canvas with order 5 still comes before an overlay canvas with order 0; the sorting
    // order counts only within the same kind.
    const bool aw = a->renderMode == RenderMode::WorldSpace;
    const bool bw = b->renderMode == RenderMode::WorldSpace;
    if (aw != bw) return aw;
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

void UISystem::layoutAll() {
  const int w = Screen::width(), h = Screen::height();
  // Safe areas are applied before the canvases lay out, so the layout sees their result.
  applySafeAreas(w, h);
  for (Canvas* c : canvasesInOrder()) c->updateLayout(w, h);
}

const DrawList& UISystem::buildFrame() {
  listStale_ = false;
  drawList_.clear();
  drawList_.screenWidth = Screen::width();
  drawList_.screenHeight = Screen::height();
  applySafeAreas(drawList_.screenWidth, drawList_.screenHeight);
  for (Canvas* c : canvasesInOrder()) {
    c->updateLayout(drawList_.screenWidth, drawList_.screenHeight);
    c->emit(drawList_);
  }
  return drawList_;
}

void UISystem::render() {
  layoutAll();
  listStale_ = true;
}

// The returned reference is to the one member list, which the next rebuild overwrites.
const DrawList& UISystem::drawList() const {
  // Building the list is most of the UI's frame; headless nothing asks for it.
  if (listStale_) return const_cast<UISystem*>(this)->buildFrame();
  return drawList_;
}

void UISystem::pointerDown(const Vector2& screen) {
  eventSystem_->pointerDown(screen);
}
void UISystem::pointerMove(const Vector2& screen) {
  eventSystem_->pointerMove(screen);
}
void UISystem::pointerUp(const Vector2& screen) {
  eventSystem_->pointerUp(screen);
}

}  // namespace engine
