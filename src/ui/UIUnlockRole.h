/*
 * Declares the window that presents an unlocked role; show takes the role's record and a callback
 * that windowClose runs.
 */
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Subscription.h"
#include "ui/UIWindow.h"

struct DCharacter;
class UIAnimation;

// Announces a role won by clearing a level, and unlocks it (once).
class UIUnlockRole : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIUnlockRole";
  const char* typeName() const override { return WindowName; }

  static constexpr const char* AnimationPath = "window";
  static constexpr const char* ClosePath = "window/CloseBtn";
  static constexpr const char* TipPath = "window/TipView/UnlockTip";
  static constexpr const char* PicturePath = "window/RawImage";
  static std::vector<const char*> paths();

  void init() override;
  using UIWindow::show;
  // Does nothing while the window is already active, so neither the role nor the callback is
  // replaced.
  void show(DCharacter* data, std::function<void()> callBack);
  void windowClose();

 private:
  void showTip();

  UIAnimation* animation = nullptr;
  engine::Transform* tip = nullptr;
  engine::Transform* picture = nullptr;
  // Set just while a role that was locked at show is on display; null otherwise, which also tells
  // the language handler to leave the tip alone.
  DCharacter* unlocked = nullptr;
  std::function<void()> callBack;
  std::vector<engine::Subscription> subscriptions;
};
