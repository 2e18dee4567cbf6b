#pragma once
#include <string>

// The advertising mediation service as the gate uses it. A backend (the phone's mediation
// SDK, the desktop's house-advertisement window, the scripted service of headless runs) loads
// and shows interstitials and rewarded videos and reports how each show ended through an
// AdOutcomeBridge.
class IAdMediation {
 public:
  virtual ~IAdMediation() = default;
  virtual void init() = 0;
  // First load of an interstitial; after each closed one the service loads the next itself.
  virtual void requestInterstitial() = 0;
  virtual bool isInterstitialReady() const = 0;
  virtual bool isRewardedVideoReady() const = 0;
  // `placement` names the asking place (0–9); the three report numbers are passed on as given.
  virtual void showInterstitial(int placement, int contentId, int completion, int retries) = 0;
  virtual void showRewardedVideo(int placement, int contentId, int completion, int retries) = 0;
};

// The consent (data protection) service: two questions, both asked every time.
class IAdConsent {
 public:
  virtual ~IAdConsent() = default;
  virtual void init() = 0;
  virtual bool agreedToPrivacyPolicy() const = 0;
  virtual bool agreedToAdvertisingNotice() const = 0;
};
