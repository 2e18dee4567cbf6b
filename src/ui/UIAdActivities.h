#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/tween/Tween.h"
#include "ui/UIWindow.h"

class UIAnimation;
class XPToggle;
namespace engine {
class Image;
}

// The supply station: up to six rewarded videos a day, each paying more gems.
class UIAdActivity : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIAdActivity";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* AnimationPath = "window";
  static constexpr const char* BarPath = "window/MainView/Schedule/Bg/Bar";
  static constexpr const char* StepsPath = "window/MainView/Schedule/ReviceNum";
  static constexpr const char* LastStepPath = "window/MainView/Schedule/Bg/Diamond/Num";
  static constexpr const char* VideoPath = "window/MainView/Video";
  static constexpr const char* ClosePath = "window/MainView/CloseButton";
  static constexpr int VideoPlacement = 1;
  static constexpr int Videos = 6;
  static constexpr float StepFill = 0.145f;

  void init() override;
  using UIWindow::show;
  void show(std::function<void()> closeAction);
  void lookVideo();
  void windowClose();

  // The gems of each video of the day, first to sixth (0 for a step that cannot pay).
  const std::vector<int>& amounts() const { return amounts_; }

 private:
  void onVideo(const std::string& result);

  UIAnimation* animation = nullptr;
  std::function<void()> closeAction;
  engine::Image* bar = nullptr;
  std::vector<XPToggle*> steps;
  std::vector<int> amounts_;
  engine::GameObject* video = nullptr;
  engine::Subscription closeSubscription;
};

// The time box: one rewarded video starts the double-gold bonus.
class UITimeBox : public UIWindow {
 public:
  static constexpr const char* WindowName = "UITimeBox";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* AnimationPath = "window";
  static constexpr const char* ReceivePath = "window/Bg/Receive";
  static constexpr int VideoPlacement = 3;

  void init() override;
  using UIWindow::show;
  void show(std::function<void()> closeCallBack);
  void lookVideo();
  void windowClose();

 private:
  UIAnimation* animation = nullptr;
  std::function<void()> closeCallBack;
};

// The double-gold bonus the time box buys, as the settlement pays it.
namespace DoubleGoldBuff {
// 2 while the bonus runs, else 1; an ended bonus is cleared from the profile.
int rate();
// Starts the bonus for GameConfig::doubleGoldBuffTime minutes unless one runs; true if it did.
bool start();
}  // namespace DoubleGoldBuff

// The score-reach reward after an endless battle: paid at once, tripled by a rewarded video.
class UIReachActivity : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIReachActivity";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* AnimationPath = "window";
  static constexpr const char* TargetPath = "window/View/Tip1/Num";
  static constexpr const char* RewardPath = "window/View/Tip2/Num";
  static constexpr const char* AdPath = "window/Btn_AD";
  static constexpr const char* YesPath = "window/Btn_Yes";
  static constexpr int VideoPlacement = 0;
  static constexpr float AdButtonX = 225.0f;

  void init() override;
  using UIWindow::show;
  void show(int target, int reward);
  void btn_AD();
  void callBack_rewardAdResult(const std::string& result);
  void playRewardEffectAndClose();
  void windowClose();

  int awardNum = 0;

 private:
  UIAnimation* animation = nullptr;
  engine::Sequence buttons;
  int reward_ = 0;
  bool settled_ = false;  // confirmed or tripled: nothing more pays
};

// Adds the activity windows' child paths to UIWindow::childPaths.
void declareActivityPaths();
