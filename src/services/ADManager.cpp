#include "services/ADManager.h"

#include "frame/WaitManager.h"
#include "profile/UserData.h"
#include "services/Analytics.h"

namespace {

std::unique_ptr<ADManager>& instance() {
  static std::unique_ptr<ADManager> gate;
  return gate;
}

void coolingRestarts() {
  if (WaitManager* wait = WaitManager::Manage()) wait->CurAdCoolingTime(0.0f);
}

void countedSuccess() {
  Analytics::count(EBPType::PercapitaADNum, "");
}

}  // namespace

ADManager* ADManager::Manage() {
  auto& gate = instance();
  if (!gate) {
    gate = std::make_unique<ADManager>();
    AdvertisingGate::set(gate.get());
  }
  return gate.get();
}

void ADManager::resetForTests() {
  instance().reset();
}

ADManager::~ADManager() {
  if (&AdvertisingGate::current() == this) AdvertisingGate::set(nullptr);
}

void ADManager::useServices(std::unique_ptr<IAdMediation> mediation,
                            std::unique_ptr<IAdConsent> consent) {
  mediation_ = std::move(mediation);
  consent_ = std::move(consent);
}

bool ADManager::IsAgreeEUDataAgreement() const {
  if (!consent_) return false;
  // Both questions are asked every time, whatever the first one answers.
  const bool policy = consent_->agreedToPrivacyPolicy();
  const bool notice = consent_->agreedToAdvertisingNotice();
  return policy && notice;
}

bool ADManager::IsRemoveAD() const {
  return !UserData::Manage()->IsRemoveAD().empty();
}

bool ADManager::IsInterstitialADLoaded() const {
  return mediation_ && mediation_->isInterstitialReady();
}

bool ADManager::IsVideoAdvertisingLoaded() const {
  return mediation_ && mediation_->isRewardedVideoReady();
}

void ADManager::init() {
  if (mediation_) mediation_->init();
  if (consent_) consent_->init();
}

void ADManager::RequestInterstitialAd() {
  if (mediation_) mediation_->requestInterstitial();
}

void ADManager::showInterstitialAD(int scence, ResultCallBack callBack) {
  showInterstitialAD_callBack = std::move(callBack);
  if (IsAgreeEUDataAgreement() && !IsRemoveAD() && IsInterstitialADLoaded()) {
    mediation_->showInterstitial(scence, 0, 0, 0);
    return;
  }
  SDKInterstitialAD_callBack("False");
}

void ADManager::showVideoAdvertising(int scence, ResultCallBack callBack) {
  showVideoAdvertising_callBack = std::move(callBack);
  if (IsAgreeEUDataAgreement() && IsVideoAdvertisingLoaded()) {
    mediation_->showRewardedVideo(scence, 0, 0, 0);
    return;
  }
  SDKVideoAD_callBack("False");
}

void ADManager::SDKInterstitialAD_callBack(const std::string& result) {
  // Deliberate: the receiver is taken out before it runs, so a receiver that asks for the
  // next interstitial keeps its new request instead of having it cleared afterwards.
  ResultCallBack receiver = std::move(showInterstitialAD_callBack);
  showInterstitialAD_callBack = nullptr;
  if (result == "True") {
    if (receiver) receiver("True");
    Analytics::post(EBPType::InterstitialAd);
    coolingRestarts();
    countedSuccess();
  } else if (result == "False") {
    if (receiver) receiver("False");
  }
}

void ADManager::SDKVideoAD_callBack(const std::string& result) {
  if (result != "True" && result != "False") return;
  // Deliberate: one outcome per show. The receiver is taken out when it is told, so a repeated
  // notice cannot pay the reward twice (and a receiver may ask for the next video inside).
  ResultCallBack receiver = std::move(showVideoAdvertising_callBack);
  showVideoAdvertising_callBack = nullptr;
  if (result == "True") {
    UserData* user = UserData::Manage();
    user->watchADNums(user->watchADNums() + 1);
    Analytics::post(EBPType::RewardVedioAd);
    if (receiver) receiver("True");
    coolingRestarts();
    countedSuccess();
  } else {
    if (receiver) receiver("False");
  }
}
