#pragma once
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "frame/BaseManage.h"

class UIWindow;

// A window class: its type and the class name its template is found by.
struct WindowType {
  std::type_index type = std::type_index(typeid(void));
  std::string name;
};

// Makes a new window of a class (the game entry's loader); nullptr when it cannot.
using WindowLoader = std::function<UIWindow*(const WindowType&)>;

// One instance per window class, made through the loader on first request, and the stack of
// open stacked windows: opening one hides the one below, closing it shows that one again.
class WindowManage : public BaseManage<WindowManage> {
 public:
  const char* typeName() const override { return "WindowManage"; }

  int TopWindowNum = 0;

  void setWindowLoader(WindowLoader loader) { windowLoader = std::move(loader); }
  bool hasWindowLoader() const { return static_cast<bool>(windowLoader); }

  UIWindow* getWindow(const WindowType& type);
  // Every window class names itself with `static constexpr const char* WindowName`.
  template <typename T>
  static WindowType windowType() {
    return {std::type_index(typeid(T)), T::WindowName};
  }
  template <typename T>
  T* getWindow() {
    return dynamic_cast<T*>(getWindow(windowType<T>()));
  }

  void pushWindow(UIWindow* window);
  void popWindow();
  void hideWindow();
  bool closeCurrentWindow();

  // The shown stacked windows, bottom first (tests and the checkers read it).
  std::vector<UIWindow*> stack() const;
  UIWindow* currentWindow() const;

 private:
  std::map<std::type_index, engine::Ref<UIWindow>> loadWindowDic;
  std::vector<engine::Ref<UIWindow>> showStack;
  WindowLoader windowLoader;
};
