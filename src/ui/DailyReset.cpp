/*
 * Resets the profile's daily counters at most once per local date, comparing dates as yyyymmdd
 * numbers, then stores the current time as the last check.
 */
#include "ui/DailyReset.h"

#include <cstdio>

#include "engine/platform/WallClock.h"
#include "frame/Utils.h"
#include "profile/UserData.h"

namespace DailyReset {

int dateOf(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char s1 = 0, s2 = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c%d", &y, &s1, &m, &s2, &d) != 5) return 0;
  if ((s1 != '/' && s1 != '-') || s2 != s1 || m < 1 || m > 12 || d < 1 || d > 31 || y < 1970)
    return 0;
  return y * 10000 + m * 100 + d;
}

int today() {
  const engine::LocalTime t = engine::WallClock::localNow();
  return t.year * 10000 + t.month * 100 + t.day;
}

bool run() {
  UserData* user = UserData::Manage();
  const int last = dateOf(user->dailyLandingTime());
  // An unreadable or empty text gives 0 and counts as a new day. Otherwise the numbers sort like
  // dates: 20240229 is before 20240301.
  if (last != 0 && last >= today()) return false;
  user->isSignDay(0);
  user->supplyDataNum(0);
  user->diamondAdState(0);
  user->watchADNums(0);
  user->dailyLandingTime(Utils::nowDateTimeText());
  return true;
}

}  // namespace DailyReset
