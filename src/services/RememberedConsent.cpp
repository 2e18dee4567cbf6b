/*
 * Keeps the two consent answers as integers, 1 for yes and 0 for no. An unanswered question reads
 * as 0, just like a refusal, so hasAnswered() looks for the keys themselves and not at their
 * values.
 */
#include "services/RememberedConsent.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

bool RememberedConsent::agreedToPrivacyPolicy() const {
  return engine::PlayerPrefs::GetInt(PrivacyPolicyKey, 0) == 1;
}

bool RememberedConsent::agreedToAdvertisingNotice() const {
  return engine::PlayerPrefs::GetInt(AdvertisingNoticeKey, 0) == 1;
}

bool RememberedConsent::hasAnswered() {
  return engine::PlayerPrefs::HasKey(PrivacyPolicyKey) &&
         engine::PlayerPrefs::HasKey(AdvertisingNoticeKey);
}

void RememberedConsent::record(bool privacyPolicy, bool advertisingNotice) {
  engine::PlayerPrefs::SetInt(PrivacyPolicyKey, privacyPolicy ? 1 : 0);
  engine::PlayerPrefs::SetInt(AdvertisingNoticeKey, advertisingNotice ? 1 : 0);
  if (!engine::PlayerPrefs::Save()) engine::Log::Warning("the consent answers could not be saved");
}
