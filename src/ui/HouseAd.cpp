/*
 * Shows advertisements drawn by the game, serves them as a mediation service, and asks the consent
 * question. HouseAdMediation loads each kind on a timer and, when asked to show one, opens
 * UIHouseAd with callbacks. The window runs the countdown and calls back on reward and on closing;
 * those callbacks report to the bridge, and closing starts the next load. One flag in the
 * mediation keeps both kinds unready while either is on screen. UIAdConsent stands apart and
 * records its two toggles through RememberedConsent.
 */
#include "ui/HouseAd.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "data/DataManage.h"
#include "data/LocalizationConfig.h"
#include "data/Records.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "frame/Res.h"
#include "services/AdSettings.h"
#include "services/RememberedConsent.h"
#include "ui/WindowManage.h"
#include "ui/XPButton.h"
#include "ui/XPToggle.h"

namespace {

engine::GameObject* objectAt(UIWindow* w, const char* path) {
  engine::Transform* t = w->transform()->Find(path);
  return t ? t->gameObject() : nullptr;
}

void setKey(UIWindow* w, const char* path, const std::string& key,
            std::vector<FormatArg> args = {}) {
  // A missing object or a missing LocalizationConfig is passed over, so a window without that text
  // still works.
  if (engine::GameObject* o = objectAt(w, path))
    if (auto* c = o->GetComponent<LocalizationConfig>()) c->setKey(key, std::move(args));
}

}  // namespace

void declareHouseAdPaths() {
  auto& paths = UIWindow::childPaths();
  paths[UIHouseAd::WindowName] = {UIHouseAd::HeroPath,    UIHouseAd::HeroNamePath,
                                  UIHouseAd::MapNamePath, UIHouseAd::CountdownPath,
                                  UIHouseAd::SkipPath,    UIHouseAd::ClosePath};
  paths[UIAdConsent::WindowName] = {UIAdConsent::PolicyPath, UIAdConsent::NoticePath,
                                    UIAdConsent::OkPath};
}

// --- the advertisement window ---------------------------------------------------------------

void UIHouseAd::init() {
  UIWindow::init();
  button(SkipPath, "btn_close", [this] { btn_close(); });
  button(ClosePath, "btn_close", [this] { btn_close(); });
}

void UIHouseAd::pickHeroAndMap() {
  std::vector<const DCharacter*> heroes;
  std::vector<const DMap*> maps;
  DataManage* data = DataManage::Manage();
  if (DataTable* t = data->getTable<DCharacter>())
    for (const DCharacter* c : t->records<DCharacter>())
      if (c->id == c->roleType) heroes.push_back(c);  // the first form of each family
  if (DataTable* t = data->getTable<DMap>())
    for (const DMap* m : t->records<DMap>()) maps.push_back(m);
  // The size is passed as the upper bound, so this relies on Range excluding it. Without heroes
  // the id is 0 and the name text keeps its earlier key.
  hero_ = heroes.empty() ? 0 : heroes[engine::Random::Range(0, int(heroes.size()))]->id;
  const DMap* map = maps.empty() ? nullptr : maps[engine::Random::Range(0, int(maps.size()))];
  map_ = map ? map->id : 0;
  if (auto* hero = transform()->Find(HeroPath))
    if (auto* image = hero->gameObject()->GetComponent<engine::Image>())
      image->setSprite(Res::getRoleIcon<engine::Sprite>(hero_));
  if (hero_) setKey(this, HeroNamePath, "Role_Name_" + std::to_string(hero_));
  if (map) setKey(this, MapNamePath, map->name);
}

void UIHouseAd::show(bool video, float seconds, std::function<void()> rewarded,
                     std::function<void()> closed) {
  UIWindow::show();
  video_ = video;
  showing_ = true;
  rewarded_ = std::move(rewarded);
  closed_ = std::move(closed);
  pickHeroAndMap();
  if (engine::GameObject* skip = objectAt(this, SkipPath)) skip->SetActive(true);
  if (engine::GameObject* close = objectAt(this, ClosePath)) close->SetActive(false);
  // A countdown left over from an earlier show would otherwise go on and call the new reward
  // callback too soon.
  StopAllCoroutines();
  StartCoroutine(countDown(seconds));
}

engine::Routine UIHouseAd::countDown(float seconds) {
  int left = static_cast<int>(std::ceil(seconds));
  while (left > 0) {
    setKey(this, CountdownPath, video_ ? "UI_Ad_Reward_In" : "UI_Ad_Ends_In", {left});
    // The fraction is waited out first, so the total matches seconds: 2.5 shows 3 for 0.5 seconds,
    // then 2 and 1 for a second each. With 0 seconds the loop is skipped and the end is reached at
    // once.
    const float step = std::min(1.0f, seconds - static_cast<float>(left - 1));
    co_await engine::WaitForSecondsRealtime(step > 0 ? step : 1.0f);
    --left;
  }
  if (video_) {
    setKey(this, CountdownPath, "UI_Ad_Rewarded");
    // The reward comes when the countdown ends, not on closing, so it is earned before the close
    // button appears.
    if (rewarded_) rewarded_();
  } else {
    setKey(this, CountdownPath, "UI_Ad_Ends_In", {0});
  }
  if (engine::GameObject* skip = objectAt(this, SkipPath)) skip->SetActive(false);
  if (engine::GameObject* close = objectAt(this, ClosePath)) close->SetActive(true);
}

void UIHouseAd::btn_close() {
  // A second tap finds the flag cleared, so closed runs once per show.
  if (!showing_) return;
  showing_ = false;
  // Ending the countdown here is what keeps a skipped video from reaching its reward.
  StopAllCoroutines();
  close();
  // Moved out and cleared before the call, so that a callback which shows the window again does
  // not lose its new callbacks.
  auto closed = std::move(closed_);
  closed_ = nullptr;
  rewarded_ = nullptr;
  if (closed) closed();
}

// --- the mediation service ------------------------------------------------------------------

std::unique_ptr<HouseAdMediation> HouseAdMediation::fromSettings() {
  auto m = std::make_unique<HouseAdMediation>();
  m->fill = AdSettings::flag("ads.fill", true);
  m->loadSeconds = AdSettings::seconds("ads.load-seconds", 1.0f);
  m->watchSeconds = AdSettings::seconds("ads.watch-seconds", 5.0f);
  return m;
}

HouseAdMediation::~HouseAdMediation() {
  // The load timers write through references into this object, so they must not fire once it is
  // gone.
  interstitialLoad_.Cancel();
  videoLoad_.Cancel();
}

void HouseAdMediation::load(bool video) {
  if (!fill) return;  // nothing to load: the game's refusal paths run
  engine::TimerHandle& handle = video ? videoLoad_ : interstitialLoad_;
  bool& loaded = video ? videoLoaded_ : interstitialLoaded_;
  // A new request restarts the load: the pending timer is dropped and this kind is unready until
  // the new one fires.
  handle.Cancel();
  loaded = false;
  // Without a load time the advertisement is ready before this call returns.
  if (loadSeconds <= 0) {
    loaded = true;
    return;
  }
  handle = engine::Timer::Register(
      loadSeconds, [&loaded] { loaded = true; }, true);
}

void HouseAdMediation::init() {
  load(true);  // videos load themselves
}

void HouseAdMediation::requestInterstitial() {
  load(false);
}

bool HouseAdMediation::isInterstitialReady() const {
  return fill && interstitialLoaded_ && !showing_;
}

bool HouseAdMediation::isRewardedVideoReady() const {
  return fill && videoLoaded_ && !showing_;
}

UIHouseAd* HouseAdMediation::window() const {
  WindowManage* manage = WindowManage::Manage();
  return manage ? manage->getWindow<UIHouseAd>() : nullptr;
}

void HouseAdMediation::showInterstitial(int, int, int, int) {
  UIHouseAd* ad = window();
  showing_ = true;
  interstitialLoaded_ = false;
  auto closed = [this] {
    // Cleared before the report, so code reached through the bridge can already find a loaded
    // video ready. The interstitial itself stays unready until it has loaded again.
    showing_ = false;
    bridge_.interstitialClosed();
    load(false);  // the next one loads by itself
  };
  if (!ad) {
    // Accepted but not shown: the service reports nothing (the caller hears nothing either).
    engine::Log::Warning("advertisement window missing; the interstitial is not shown");
    showing_ = false;
    load(false);
    return;
  }
  ad->show(false, watchSeconds, nullptr, closed);
}

void HouseAdMediation::showRewardedVideo(int, int, int, int) {
  UIHouseAd* ad = window();
  showing_ = true;
  videoLoaded_ = false;
  bridge_.videoShowStarted();
  // The start has already been reported, so the closing is reported too, without a reward, and the
  // next video is loaded.
  if (!ad) {
    engine::Log::Warning("advertisement window missing; the video is not shown");
    showing_ = false;
    bridge_.videoClosed();
    load(true);
    return;
  }
  // A video watched to the end runs both callbacks, the reward first; a skipped one runs only the
  // closing.
  ad->show(
      true, watchSeconds, [this] { bridge_.videoRewarded(); },
      [this] {
        showing_ = false;
        bridge_.videoClosed();
        load(true);
      });
}

// --- consent --------------------------------------------------------------------------------

bool UIAdConsent::askOnce() {
  if (RememberedConsent::hasAnswered()) return false;
  WindowManage* manage = WindowManage::Manage();
  UIAdConsent* dialog = manage ? manage->getWindow<UIAdConsent>() : nullptr;
  // Nothing is recorded when the dialog cannot be found, so a later call can still ask.
  if (!dialog) return false;
  dialog->show();
  return true;
}

void UIAdConsent::init() {
  UIWindow::init();
  policy = child<XPToggle>(PolicyPath);
  notice = child<XPToggle>(NoticePath);
  button(OkPath, "btn_ok", [this] { btn_ok(); });
}

void UIAdConsent::show() {
  UIWindow::show();
  // Nothing is agreed until the player ticks it.
  if (policy) policy->setIsOn(false);
  if (notice) notice->setIsOn(false);
}

void UIAdConsent::btn_ok() {
  // A toggle that was not found is recorded as not agreed.
  RememberedConsent::record(policy && policy->isOn(), notice && notice->isOn());
  close();
}
