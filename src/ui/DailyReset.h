#pragma once
#include <string>

// The daily counters of the reward windows (sign-in taken today, supply station videos, the
// shop's video gems, videos watched) start over on a new local calendar day. The day is the
// date of the profile's daily check text; only a later date is a new day, so a clock moved
// backwards starts nothing over, and moving it forward again to a day already seen neither.
namespace DailyReset {

// Starts the counters over when today is after the last daily check; true when it did.
bool run();

// The date of a "yyyy/MM/dd HH:mm:ss" text as yyyymmdd; 0 when unreadable or empty.
int dateOf(const std::string& dateTimeText);
// Today's local date as yyyymmdd.
int today();

}  // namespace DailyReset
