#pragma once
#include "services/AdMediation.h"

// The consent answers the player gave, kept in the preferences store. Until both questions
// are answered nothing counts as agreed; the consent dialog records the answers.
class RememberedConsent : public IAdConsent {
 public:
  static constexpr const char* PrivacyPolicyKey = "AdConsent_PrivacyPolicy";
  static constexpr const char* AdvertisingNoticeKey = "AdConsent_AdvertisingNotice";

  void init() override {}
  bool agreedToPrivacyPolicy() const override;
  bool agreedToAdvertisingNotice() const override;

  // Both questions have an answer (the dialog is not asked again).
  static bool hasAnswered();
  // Stores both answers durably.
  static void record(bool privacyPolicy, bool advertisingNotice);
};
