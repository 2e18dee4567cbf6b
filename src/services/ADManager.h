#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/ProcessState.h"
#include "frame/AdvertisingGate.h"
#include "services/AdMediation.h"

// The one door to advertisements. It decides whether one may be shown (consent, removed
// advertisements, a loaded advertisement), hands it to the mediation service with the asking
// place's number, and reports "True" or "False" to the caller. A refusal is reported at once,
// inside the show request. After a show that played to its end it counts it, reports it to
// analytics and restarts WaitManager's cooling time.
class ADManager : public IAdvertisingGate {
 public:
  using ResultCallBack = std::function<void(const std::string&)>;

  // Created on first use; it also becomes the frame's advertising gate (WaitManager's).
  static ADManager* Manage();
  // Forgets the instance and its services (tests only).
  static void resetForTests();
  static inline const bool kProcessReset = engine::ProcessState::add(&resetForTests);

  // The services behind the gate. Until set, nothing is ever ready and no consent is given,
  // so every request is answered "False".
  void useServices(std::unique_ptr<IAdMediation> mediation, std::unique_ptr<IAdConsent> consent);
  IAdMediation* mediation() const { return mediation_.get(); }
  IAdConsent* consent() const { return consent_.get(); }

  bool IsContainAd() const { return true; }
  bool IsAgreeEUDataAgreement() const;
  bool IsRemoveAD() const;
  bool IsInterstitialADLoaded() const;
  bool IsVideoAdvertisingLoaded() const;

  // Initialises the mediation service, then the consent service.
  void init();
  void RequestInterstitialAd();
  void RequestRewardVideoAd() {}
  // There is no banner in this build.
  void showBanner() {}
  void hideBanner() {}

  void showInterstitialAD(int scence, ResultCallBack callBack);
  void showVideoAdvertising(int scence, ResultCallBack callBack);

  // Where the services report outcomes ("True"/"False"); the gate also reports its own
  // refusals through them.
  void SDKInterstitialAD_callBack(const std::string& result);
  void SDKVideoAD_callBack(const std::string& result);

  // IAdvertisingGate, for the frame's interstitial pacing.
  bool hasAdvertising() const override { return IsContainAd(); }
  void showInterstitial(int placement, IAdvertisingGate::ResultCallBack callBack) override {
    showInterstitialAD(placement, std::move(callBack));
  }

  ~ADManager() override;

 private:
  ResultCallBack showInterstitialAD_callBack;
  ResultCallBack showVideoAdvertising_callBack;
  std::unique_ptr<IAdMediation> mediation_;
  std::unique_ptr<IAdConsent> consent_;
};
