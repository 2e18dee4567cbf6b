#pragma once
#include <functional>
#include <memory>

#include "engine/routine/Routine.h"
#include "engine/timer/Timer.h"
#include "services/AdMediation.h"
#include "services/AdOutcomeBridge.h"
#include "ui/UIWindow.h"

class XPToggle;

// The desktop's advertisement: a full-screen window over the game that the game draws itself
// (one of its heroes on one of its maps), with a countdown. During the countdown only a small
// skip button closes it; when the countdown ends a rewarded video has earned its reward and
// the close button appears.
class UIHouseAd : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIHouseAd";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* HeroPath = "window/Scene/Hero";
  static constexpr const char* HeroNamePath = "window/Scene/HeroName";
  static constexpr const char* MapNamePath = "window/Scene/MapName";
  static constexpr const char* CountdownPath = "window/Countdown/Text";
  static constexpr const char* SkipPath = "window/Skip";
  static constexpr const char* ClosePath = "window/CloseBtn";

  void init() override;
  using UIWindow::show;
  // `rewarded` runs when the countdown of a video ends; `closed` when the player closes it.
  void show(bool video, float seconds, std::function<void()> rewarded,
            std::function<void()> closed);
  void btn_close();
  bool showing() const { return showing_; }
  int heroShown() const { return hero_; }
  int mapShown() const { return map_; }

 private:
  engine::Routine countDown(float seconds);
  void pickHeroAndMap();

  bool video_ = false;
  bool showing_ = false;
  int hero_ = 0;
  int map_ = 0;
  std::function<void()> rewarded_;
  std::function<void()> closed_;
};

// The mediation service of a desktop window: house advertisements in UIHouseAd.
// Settings: "ads.fill" (false: nothing is ever ready, the game's refusal paths run),
// "ads.load-seconds" (how long an advertisement takes to load, default 1),
// "ads.watch-seconds" (the countdown, default 5).
class HouseAdMediation : public IAdMediation {
 public:
  static std::unique_ptr<HouseAdMediation> fromSettings();
  ~HouseAdMediation() override;

  void init() override;
  void requestInterstitial() override;
  bool isInterstitialReady() const override;
  bool isRewardedVideoReady() const override;
  void showInterstitial(int placement, int contentId, int completion, int retries) override;
  void showRewardedVideo(int placement, int contentId, int completion, int retries) override;

  bool fill = true;
  float loadSeconds = 1.0f;
  float watchSeconds = 5.0f;

 private:
  void load(bool video);
  UIHouseAd* window() const;

  bool interstitialLoaded_ = false;
  bool videoLoaded_ = false;
  bool showing_ = false;
  engine::TimerHandle interstitialLoad_;
  engine::TimerHandle videoLoad_;
  AdOutcomeBridge bridge_;
};

// The advertising consent question of the first start: two toggles and a confirm button. The
// answers are kept (RememberedConsent) and asked of the consent service at every request.
class UIAdConsent : public UIWindow {
 public:
  static constexpr const char* WindowName = "UIAdConsent";
  const char* typeName() const override { return WindowName; }
  static constexpr const char* PolicyPath = "window/Policy/Toggle";
  static constexpr const char* NoticePath = "window/Notice/Toggle";
  static constexpr const char* OkPath = "window/OK";

  // Shows the question unless it was answered before; true when shown.
  static bool askOnce();

  void init() override;
  void show() override;
  void btn_ok();

 private:
  XPToggle* policy = nullptr;
  XPToggle* notice = nullptr;
};

// Adds the advertising windows' child paths to UIWindow::childPaths.
void declareHouseAdPaths();
