#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

class XPButton;

namespace engine {
class FieldBinder;
}

// Base of every screen and dialog. A window is made once, on its first request, and lives
// for the rest of the run; show and close only activate and deactivate it.
class UIWindow : public engine::Component {
 public:
  const char* typeName() const override { return "UIWindow"; }
  static void bindFields(engine::FieldBinder& b);

  bool NoStack = false;  // neither pushed when shown nor popping when closed
  bool IsTop = false;    // drawn above the other windows while shown
  bool isInit = false;

  void Awake() override;
  virtual void init();
  virtual void show();
  virtual void close();

  // The child at a fixed path under the window; logged when the template lacks it.
  engine::Transform* child(const std::string& path);
  template <typename T>
  T* child(const std::string& path) {
    engine::Transform* t = child(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }
  // The button at `path`, with `method` of this window added as its receiver.
  XPButton* button(const std::string& path, const std::string& method, std::function<void()> fn);

  // The child paths each window class asks its template for (the data check reads them).
  static std::map<std::string, std::vector<std::string>>& childPaths();
};
