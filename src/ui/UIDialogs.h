#pragma once
#include <functional>

#include "engine/core/Subscription.h"
#include "engine/routine/Routine.h"
#include "ui/UIWindow.h"

class UIAnimation;
namespace engine {
class TextElement;
}

// Pauses a battle; continue, or leave to the hub.
class UIPause : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIPause";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* ContinuePath = "Continue";
  static constexpr const char* MenuPath = "Menu";

  void init() override;
  void show() override;
  void windowClose();
  void returnMenu();
};

// Asks whether to leave the application.
class UIQuitgame : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIQuitgame";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* AnimationPath = "window";
  static constexpr const char* OkPath = "window/Bg/OK";
  static constexpr const char* NoPath = "window/Bg/NO";

  void init() override;
  void show() override;
  void quitGame();
  void windowClose();

 private:
  UIAnimation* animation = nullptr;
  engine::Subscription closeSubscription;
};

// Offers to revive the fallen squad for a rewarded video, with a three-second countdown.
class UIResurrection : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIResurrection";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* AnimationPath = "window";
  static constexpr const char* ResBtnPath = "window/ResBtn";
  static constexpr const char* TextPath = "window/Image/Text";

  void init() override;
  using UIWindow::show;
  // An absent callback keeps the one given before.
  void show(std::function<void()> success, std::function<void()> failure);
  void Btn_FuHuoCallBack();
  void windowClose();

  int time = 3;
  int resurrectionNum = 0;

 private:
  engine::Routine countDown();

  UIAnimation* animation = nullptr;
  engine::TextElement* timeText = nullptr;
  std::function<void()> failCallBack;
  std::function<void()> successCallBack;
};

// Adds the dialogs' child paths to UIWindow::childPaths.
void declareDialogPaths();
