#include "ui/ShopWindows.h"

#include "profile/UserData.h"
#include "ui/HouseAd.h"
#include "ui/UIAdActivities.h"
#include "ui/UIBattle.h"
#include "ui/UIDailyRewards.h"
#include "ui/UIShop.h"
#include "ui/WindowOpeners.h"

namespace {

// The window made (or reused) through the window manager.
template <typename T>
T* made() {
  WindowManage* manage = WindowManage::Manage();
  return manage ? manage->getWindow<T>() : nullptr;
}

}  // namespace

void registerShopWindows() {
  // Opened by name (screenshots, developer commands) as the hub would open each one.
  registerWindow<UIShop>([]() -> UIWindow* {
    UIShop* w = made<UIShop>();
    if (w) w->show(0, nullptr);
    return w;
  });
  registerWindow<UIExchange>([]() -> UIWindow* {
    UIExchange* w = made<UIExchange>();
    if (w) w->show(250, nullptr);
    return w;
  });
  registerWindow<UILandingAward>([]() -> UIWindow* {
    UILandingAward* w = made<UILandingAward>();
    if (w) w->show(nullptr);
    return w;
  });
  registerWindow<UIDailyIncome>([]() -> UIWindow* {
    UIDailyIncome* w = made<UIDailyIncome>();
    if (w) w->show(nullptr);
    return w;
  });
  registerWindow<UIAdActivity>([]() -> UIWindow* {
    UIAdActivity* w = made<UIAdActivity>();
    if (w) w->show(nullptr);
    return w;
  });
  registerWindow<UITimeBox>([]() -> UIWindow* {
    UITimeBox* w = made<UITimeBox>();
    if (w) w->show(nullptr);
    return w;
  });
  registerWindow<UIReachActivity>([]() -> UIWindow* {
    UIReachActivity* w = made<UIReachActivity>();
    if (w) w->show(1500, 12);
    return w;
  });
  registerWindow<UIHouseAd>([]() -> UIWindow* {
    UIHouseAd* w = made<UIHouseAd>();
    if (w) w->show(true, 5.0f, nullptr, nullptr);
    return w;
  });
  registerWindow<UIAdConsent>();
  // After an endless or rescue battle that passed score tasks, the battle screen shows their
  // reward here.
  if (!UIBattle::steps.reachReward)
    UIBattle::steps.reachReward = [](int threshold, int reward) {
      if (UIReachActivity* w = made<UIReachActivity>()) w->show(threshold, reward);
    };
  declareShopPaths();
  declareDailyRewardPaths();
  declareActivityPaths();
  declareHouseAdPaths();
}
