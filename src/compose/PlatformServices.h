#pragma once

// Puts the services of a desktop or headless run behind the advertising gate, the analytics
// reporter and the notifications (creating them):
// - advertising: headless, the scripted service (settings ads.fill, ads.watch-seconds,
//   ads.rewarded) with the consent answer of the setting ads.consent ("agree", the default, or
//   "refuse"); in a window, the house advertisements of UIHouseAd (settings ads.fill,
//   ads.load-seconds, ads.watch-seconds) and the consent answers the player gives in the
//   question of the first start;
// - analytics: the local store in the data folder (`kettlerun dev analytics` prints it), or
//   none with `keepAnalytics` false, for runs that keep away from the player's data (the data
//   check, a screenshot without a data folder);
// - notifications: in a window the desktop's notification program, headless kept and logged.
namespace PlatformServices {

void install(bool headless, bool keepAnalytics = true);

}  // namespace PlatformServices
