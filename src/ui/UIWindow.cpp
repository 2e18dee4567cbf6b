/*
 * Gives windows their shared life: set up once, then activated and deactivated, with WindowManage
 * told of each step. Awake and show both check isInit, so whichever comes first runs init. An
 * override of init has to call this one, or the flag stays false and the setup runs again.
 */
#include "ui/UIWindow.h"

#include "engine/assets/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "ui/WindowManage.h"
#include "ui/XPButton.h"

void UIWindow::bindFields(engine::FieldBinder& b) {
  b.field("NoStack", &UIWindow::NoStack);
  b.field("IsTop", &UIWindow::IsTop);
}

void UIWindow::Awake() {
  if (!isInit) init();
}

void UIWindow::init() {
  isInit = true;
}

void UIWindow::show() {
  if (!isInit) init();
  WindowManage* manage = WindowManage::Manage();
  gameObject()->SetActive(true);
  if (engine::Transform* parent = transform()->parent()) {
    // Just below the top windows that are shown.
    const int top = manage ? manage->TopWindowNum : 0;
    // With 6 children and 2 top windows shown, the index is 6 - 2 - 1 = 3, just under those at 4
    // and 5. A top window is counted after this step, so it does not make room for itself.
    transform()->SetSiblingIndex(std::max(0, parent->childCount() - top - 1));
  }
  if (!manage) return;
  if (IsTop) ++manage->TopWindowNum;
  if (!NoStack) manage->pushWindow(this);
}

void UIWindow::close() {
  gameObject()->SetActive(false);
  WindowManage* manage = WindowManage::Manage();
  if (!manage) return;
  if (IsTop) --manage->TopWindowNum;
  if (!NoStack) manage->popWindow();
}

engine::Transform* UIWindow::child(const std::string& path) {
  engine::Transform* t = transform()->Find(path);
  if (!t) engine::Log::Warning("window '", gameObject()->name(), "' has no child '", path, "'");
  return t;
}

XPButton* UIWindow::button(const std::string& path, const std::string& method,
                           std::function<void()> fn) {
  XPButton* b = child<XPButton>(path);
  // A missing path is logged twice, by child and here; a child without an XPButton is logged here
  // alone.
  if (b)
    b->addClick(typeName(), method, std::move(fn));
  else
    engine::Log::Warning("window '", gameObject()->name(), "' has no button at '", path, "'");
  return b;
}

std::map<std::string, std::vector<std::string>>& UIWindow::childPaths() {
  static std::map<std::string, std::vector<std::string>> paths;
  return paths;
}
