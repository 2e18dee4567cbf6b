#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "ui/WindowManage.h"

class UIWindow;

// Opens a window by its class name, the way a player would first see it, without the caller
// knowing the class: the screenshot tool and the developer commands use it. Each window's
// registration adds its opener (registerWindow below), so new windows need no other edit.
namespace WindowOpeners {

// Makes (or reuses) the window and shows it; nullptr when it cannot be made.
using Opener = std::function<UIWindow*()>;

// A later opener for the same name replaces the earlier one (a window that needs arguments
// registers a plain opener first, then its own).
void add(const std::string& name, Opener opener);
bool has(const std::string& name);
// nullptr for an unknown name or a window that cannot be made (logged).
UIWindow* open(const std::string& name);
// Every registered name, sorted.
std::vector<std::string> names();

// The window's own show(), through the window manager.
template <typename T>
UIWindow* showPlain() {
  WindowManage* manage = WindowManage::Manage();
  T* window = manage ? manage->getWindow<T>() : nullptr;
  if (window) window->show();
  return window;
}

}  // namespace WindowOpeners

// Registers a window class for templates under its WindowName and adds its opener (its plain
// show(), unless one is given).
template <typename T>
void registerWindow(WindowOpeners::Opener opener = {}) {
  engine::ComponentRegistry::Register<T>(T::WindowName);
  WindowOpeners::add(T::WindowName, opener ? std::move(opener) : &WindowOpeners::showPlain<T>);
}
