/*
 * Keeps one window per class and a stack of the open ones. UIWindow::show and UIWindow::close
 * drive pushWindow and popWindow, so a window that keeps out of the stack does so by its own
 * NoStack flag. Both containers hold references that turn empty when a window is destroyed, and
 * the methods here skip or replace such entries.
 */
#include "ui/WindowManage.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "ui/UIAnimation.h"
#include "ui/UIWindow.h"

UIWindow* WindowManage::getWindow(const WindowType& type) {
  auto it = loadWindowDic.find(type.type);
  // An entry whose window was destroyed counts as absent, and the loader makes a new one.
  if (it != loadWindowDic.end() && it->second) return it->second.get();
  if (!windowLoader) return nullptr;
  UIWindow* made = windowLoader(type);
  if (!made) {
    engine::Log::Warning("window '", type.name, "' could not be made");
    return nullptr;
  }
  loadWindowDic[type.type] = made;
  return made;
}

void WindowManage::pushWindow(UIWindow* window) {
  if (!window) return;
  const bool onStack =
      std::any_of(showStack.begin(), showStack.end(),
                  [&](const engine::Ref<UIWindow>& w) { return w.get() == window; });
  if (onStack) return;
  // Deactivated directly and not through close, which would pop it from the stack.
  if (UIWindow* top = currentWindow()) top->gameObject()->SetActive(false);
  showStack.emplace_back(window);
}

void WindowManage::popWindow() {
  if (showStack.empty()) return;
  // Takes the last entry, whichever window is closing. If the entry below was destroyed, it goes
  // too and the next living window is shown.
  showStack.pop_back();
  // Windows destroyed with their scene drop out of the stack unseen.
  while (!showStack.empty() && !showStack.back()) showStack.pop_back();
  if (UIWindow* top = currentWindow()) {
    top->transform()->SetAsLastSibling();
    top->gameObject()->SetActive(true);
  }
}

void WindowManage::hideWindow() {
  for (auto& w : showStack)
    if (w) w->gameObject()->SetActive(false);
  showStack.clear();
}

bool WindowManage::closeCurrentWindow() {
  UIWindow* top = currentWindow();
  if (!top) return false;
  if (top->transform()->childCount() > 0)
    if (auto* anim = top->transform()->GetChild(0)->GetComponent<UIAnimation>()) anim->close();
  // Virtual, so a window's own closing work runs; the pop comes from UIWindow::close.
  top->close();
  return true;
}

std::vector<UIWindow*> WindowManage::stack() const {
  std::vector<UIWindow*> out;
  for (auto& w : showStack)
    if (w) out.push_back(w.get());
  return out;
}

UIWindow* WindowManage::currentWindow() const {
  for (auto it = showStack.rbegin(); it != showStack.rend(); ++it)
    if (*it) return it->get();
  return nullptr;
}
