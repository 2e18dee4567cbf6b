/*
 * Picks the concrete services by the kind of run and hands them to the managers that use them. The
 * advertising manager is used without a check, while the analytics reporter and the notification
 * manager are skipped when their Manage() yields null. A headless run takes its consent answer
 * from a setting read once at construction; a windowed run asks the player after the first load
 * has been announced.
 */
#include "compose/PlatformServices.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "frame/GameEvents.h"
#include "services/ADManager.h"
#include "services/DesktopNotifications.h"
#include "services/EventBuryingPoint.h"
#include "services/LocalAnalyticsStore.h"
#include "services/NotificationManage.h"
#include "services/RememberedConsent.h"
#include "services/ScriptedAdMediation.h"
#include "ui/HouseAd.h"

namespace {

// A run without windows has nobody to ask: the setting answers both questions.
class SettingConsent : public IAdConsent {
 public:
  SettingConsent() {
    const std::string v = engine::Settings::get("ads.consent", "agree");
    agreed_ = v == "agree";
    // An unknown value such as "yes" leaves agreed_ false and is logged; "refuse" gives the same
    // answer silently, since it is a valid choice.
    if (!agreed_ && v != "refuse")
      engine::Log::Warning("setting ads.consent is neither agree nor refuse: \"", v,
                           "\"; refusing");
  }
  void init() override {}
  bool agreedToPrivacyPolicy() const override { return agreed_; }
  bool agreedToAdvertisingNotice() const override { return agreed_; }

 private:
  bool agreed_ = false;
};

}  // namespace

namespace PlatformServices {

void install(bool headless, bool keepAnalytics) {
  if (headless) {
    ADManager::Manage()->useServices(ScriptedAdMediation::fromSettings(),
                                     std::make_unique<SettingConsent>());
  } else {
    ADManager::Manage()->useServices(HouseAdMediation::fromSettings(),
                                     std::make_unique<RememberedConsent>());
    // The consent question comes over the first hub of the first start.
    static engine::Subscription ask;
    // The handle is static so that it outlives this call, and the handler resets it after asking,
    // so later loads do not ask again.
    ask = GameEvents::OnLoaded.subscribe([] {
      UIAdConsent::askOnce();
      ask.reset();
    });
  }
  if (EventBuryingPoint* reporter = EventBuryingPoint::Manage()) {
    if (keepAnalytics) {
      auto store = std::make_shared<LocalAnalyticsStore>(LocalAnalyticsStore::defaultPath());
      reporter->useServices(store->analyticsService(), store->attributionService());
    } else {
      reporter->useServices(nullptr, nullptr);
    }
  }
  if (NotificationManage* notes = NotificationManage::Manage()) {
    if (headless)
      notes->useService(std::make_unique<HeadlessNotifications>());
    else
      notes->useService(std::make_unique<DesktopNotifications>());
  }
}

}  // namespace PlatformServices
