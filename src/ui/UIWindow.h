#pragma once
#include "engine/core/Component.h"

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
};
