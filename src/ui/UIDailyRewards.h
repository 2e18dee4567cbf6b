#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "ui/UIWindow.h"

struct DItem;
class UIAnimation;
namespace engine {
class Image;
}

// One day of the seven-day sign-in, on a child of the window's content area.
class UILandingAwardItem : public engine::Component {
 public:
  const char* typeName() const override { return "UILandingAwardItem"; }
  enum itemState { NoGet = 0, isCanGet = 1, isGeted = 2 };

  // `content` is the day's rewards; `closeCallBack` closes the window once the reward flew.
  void init(int recordId, const std::string& content, std::function<void()> closeCallBack);
  // The state for day `index` with `days` rewards taken; true when it can be taken today.
  bool show(int index, int days);
  void signIn(int rate);
  void playRewardEffectAndClose(const std::array<int, 2>& amounts);

  itemState curState = NoGet;
  int curawardRate = 1;
  std::vector<std::string> curAwardStr;
  std::array<const DItem*, 2> items{nullptr, nullptr};
  std::array<int, 2> curAwardNums{0, 0};

 private:
  void setState(itemState state);

  engine::GameObject* mask = nullptr;
  engine::GameObject* isGet = nullptr;
  engine::GameObject* canGet = nullptr;
  engine::Image* background = nullptr;
  std::function<void()> closeCallBack;
};

// The seven-day sign-in: one reward a calendar day, doubled by a rewarded video.
class UILandingAward : public UIWindow {
 public:
  static constexpr const char* WindowName = "UILandingAward";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* AnimationPath = "window";
  static constexpr const char* ContentPath = "window/Content";
  static constexpr const char* ClosePath = "window/Content/CloseBtn";
  static constexpr const char* SignInPath = "window/Content/SignInBtn";
  static constexpr const char* WatchPath = "window/Content/WarchBtn";
  static constexpr int Days = 7;
  static constexpr int VideoPlacement = 2;

  void init() override;
  using UIWindow::show;
  void show(std::function<void()> closeCallBack);
  void signInCallBack();
  void watchVedioCallBack();
  void windowClose();
  // The hub hears of every closing, by the back key too.
  void close() override;

  const std::vector<UILandingAwardItem*>& entries() const { return items; }
  UILandingAwardItem* curItem = nullptr;

 private:
  void showButtons(bool on);

  UIAnimation* animation = nullptr;
  engine::GameObject* signInBtn = nullptr;
  engine::GameObject* watchBtn = nullptr;
  std::vector<UILandingAwardItem*> items;
  std::function<void()> closeCallBack;
  bool open_ = false;
};

// Collects the hub's idle income, plain or tripled by a rewarded video.
class UIDailyIncome : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIDailyIncome";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* AnimationPath = "window";
  static constexpr const char* NormalTextPath = "window/Content/Floor/GetNormal/Icon/money";
  static constexpr const char* TripleTextPath = "window/Content/Floor/GetTriple/Icon/money";
  static constexpr const char* NormalPath = "window/Content/Floor/GetNormal";
  static constexpr const char* TriplePath = "window/Content/Floor/GetTriple";
  static constexpr int VideoPlacement = 4;

  void init() override;
  using UIWindow::show;
  void show(std::function<void()> callBack);
  void btn_normal();
  void btn_triple();
  void callBack_rewardAdResult(const std::string& result);
  void onDailyIncomeChange(int amount);
  void goldFlyTarget(engine::Transform* from);
  void windowClose();

 private:
  void collect(int rate, const char* from);

  UIAnimation* animation = nullptr;
  std::function<void()> callBack;
  engine::Subscription incomeSubscription;
};

// Adds the sign-in and income windows' child paths to UIWindow::childPaths.
void declareDailyRewardPaths();
