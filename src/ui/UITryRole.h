/*
 * Declares the window that shows a trial role and holds the pick until the video's result is
 * known. A caller uses show with a callback, which runs when windowClose closes the window,
 * whether or not a role was lent.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "ui/UIWindow.h"

class UIAnimation;

// Lends a locked role for the coming battle in return for a rewarded video: one of the
// current map's trial roles, at its trial level.
class UITryRole : public UIWindow {
 public:
  static constexpr const char* WindowName = "UITryRole";
  const char* typeName() const override { return WindowName; }

  static constexpr const char* AnimationPath = "window";
  static constexpr const char* ClosePath = "window/Content/Close";
  static constexpr const char* TryPath = "window/Content/Wall/tryBtn";
  static constexpr const char* LevelPath = "window/Content/Wall/Info/Lvl";
  static constexpr const char* CombatPath = "window/Content/Wall/Level/Picture/ComBatNum";
  static constexpr const char* NamePath = "window/Content/Wall/Level/Picture/Name";
  static constexpr const char* StarsPath = "window/Content/Wall/Info/AwLevel/FullStar";
  static constexpr const char* PicturePath = "window/Content/Wall/RawImage";
  // Holds the same paths that init looks up, so a path added to init belongs in this list too.
  static std::vector<const char*> paths();

  void init() override;
  using UIWindow::show;
  void show(std::function<void()> closeCallBack);
  void setRoleIdAndLevel();
  void btn_try();
  void callBack_tryRole(const std::string& result);
  void btn_WindowClose();
  void windowClose();

  // The picked role, or 0 when there is nothing to lend; set anew by setRoleIdAndLevel.
  int roleId = 0;
  int roleLvl = 0;

 private:
  UIAnimation* animation = nullptr;
  engine::Transform* levelText = nullptr;
  engine::Transform* combatText = nullptr;
  engine::Transform* nameText = nullptr;
  engine::Transform* starRow = nullptr;
  engine::Transform* picture = nullptr;
  // Emptied by windowClose before it is run, so one show leads to at most one call.
  std::function<void()> closeCallBack;
  engine::Subscription closeSubscription;
};
