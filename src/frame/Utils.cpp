/*
 * Turns money, seconds and dates into short texts, reads date texts back, scatters points, derives
 * facing rotations and maps screen points onto a canvas. The helpers keep no state of their own;
 * time comes from engine::WallClock and chance from engine::Random. Money passes through
 * retainThreeNumber, which cuts to a fixed width. Texts from nowDateTimeText come back through
 * parseDateTime, so the two have to agree on the format. The rotation overloads end in
 * GetVectorYaw, and world points go through screenPointToUiPoint.
 */
#include "frame/Utils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/SystemInfo.h"
#include "engine/platform/WallClock.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

// Float in the general text form: up to 7 significant digits, trailing zeros dropped,
// exponent form for very large or small values. Always "." as the separator, whatever the
// device culture: the counters must read the same on every phone.
std::string generalText(float value) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
  // to_chars writes no terminating zero, so the returned end pointer sets the length.
  std::string s(buf, res.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

// Pads the magnitude first and adds the sign afterwards: 5 gives "05", -5 gives "-05".
std::string twoDigits(int v) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

// Reads 1–4 digits starting at `pos`; advances `pos`.
bool readNumber(const std::string& s, size_t& pos, size_t maxDigits, int& out) {
  size_t start = pos;
  int v = 0;
  // The digit cap keeps `v` from overflowing, as callers ask for 4 or 2 digits. A fifth year digit
  // stays unread and then fails the separator test.
  while (pos < s.size() && pos - start < maxDigits &&
         std::isdigit(static_cast<unsigned char>(s[pos]))) {
    v = v * 10 + (s[pos] - '0');
    ++pos;
  }
  if (pos == start) return false;
  out = v;
  return true;
}

// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
bool isLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// `m` indexes the table, so it must already be known to lie in 1 to 12.
int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

struct Date {
  int year, month, day;
};

// `date` is written only once the whole text has passed. "2024-3-5 9:30" reads; "2024/03-05" does
// not, because both separators must match.
bool parseDateTime(std::string s, Date& date) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t pos = 0;
  while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
  int y, mo, d;
  if (!readNumber(s, pos, 4, y) || pos >= s.size()) return false;
  const char sep = s[pos];
  if (sep != '/' && sep != '-') return false;
  ++pos;
  if (!readNumber(s, pos, 2, mo) || pos >= s.size() || s[pos] != sep) return false;
  ++pos;
  if (!readNumber(s, pos, 2, d)) return false;
  // The month range is settled before daysInMonth uses it as an index. 2023/02/29 is refused here.
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo)) return false;
  if (pos < s.size()) {
    if (s[pos] != ' ' && s[pos] != 'T') return false;
    ++pos;
    // Seconds are optional and default to 0; the time is validated but not returned.
    int h, mi, se = 0;
    if (!readNumber(s, pos, 2, h) || pos >= s.size() || s[pos] != ':') return false;
    ++pos;
    if (!readNumber(s, pos, 2, mi)) return false;
    if (pos < s.size()) {
      if (s[pos] != ':') return false;
      ++pos;
      if (!readNumber(s, pos, 2, se)) return false;
    }
    if (pos != s.size() || h > 23 || mi > 59 || se > 59) return false;
  }
  date = {y, mo, d};
  return true;
}

}  // namespace

// The length of the decimal text picks the unit. 999999 has 6 characters, becomes 999.999 and
// prints as "999K"; 1000000 has 7 and prints as "1.00M".
std::string Utils::GetMoneyToString(int moneynum) {
  const std::string t = std::to_string(moneynum);
  if (t.size() > 6) return retainThreeNumber(static_cast<float>(moneynum) / 1000000.0f) + "M";
  if (t.size() >= 4) return retainThreeNumber(static_cast<float>(moneynum) / 1000.0f) + "K";
  return t;
}

std::string Utils::retainThreeNumber(float num) {
  // NaN would pass through the clamp below and make the integer cast undefined.
  if (!std::isfinite(num)) {
    engine::Log::Warning("retainThreeNumber: not a number");
    return "0";
  }
  // Just under 2^63, so the clamped value fits int64_t.
  constexpr double kLimit = 9.0e18;
  const double truncated = std::trunc(static_cast<double>(num));
  const std::string i =
      std::to_string(static_cast<int64_t>(std::clamp(truncated, -kLimit, kLimit)));
  if (i.size() >= 3) return i.substr(0, 3);
  const size_t width = 4;
  std::string s;
  // The fraction test fails for negative numbers: -1.5 → "-1.0".
  if (num - static_cast<float>(truncated) > 0.0f) {
    // 1.5 is padded to "1.50"; 12.345 is cut to "12.3" by the final substr.
    s = generalText(num);
    if (s.size() < width) s.append(width - s.size(), '0');
  } else {
    s = i + (i.size() == 2 ? ".0" : ".00");
  }
  return s.substr(0, width);
}

std::string Utils::GetTimeStringBySeconds(int seconds, bool forceShowHours) {
  // Components as a time span gives them: negative spans give negative parts.
  const int hours = (seconds / 3600) % 24;
  const int minutes = (seconds / 60) % 60;
  const int secs = seconds % 60;
  std::string out;
  // The test sees the hours left after whole days: 90061 seconds give "01:01:01", while 86400 give
  // "00:00" unless hours are forced.
  if (hours > 0 || forceShowHours) out = twoDigits(hours) + ":";
  return out + twoDigits(minutes) + ":" + twoDigits(secs);
}

int Utils::GetCurrentTimeUnix(bool isSeconds) {
  const int64_t s = nowUnixSeconds();
  const int64_t v = isSeconds ? s : s * 1000;
  // Going through unsigned types keeps the low 32 bits, so milliseconds wrap: 1700000000000 comes
  // out as -807049216.
  return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

std::string Utils::nowDateTimeText() {
  const engine::LocalTime t = engine::WallClock::localNow();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

bool Utils::checkLandAward(const std::string& lATime) {
  // Empty text returns before parsing, so it logs no warning.
  if (lATime.empty()) return false;
  Date date{};
  if (!parseDateTime(lATime, date)) {
    engine::Log::Warning("checkLandAward: unreadable date text \"", lATime, "\"");
    return false;
  }
  const engine::LocalTime now = engine::WallClock::localNow();
  return date.year == now.year && date.month == now.month && date.day == now.day;
}

std::vector<engine::Vector3> Utils::getRandomPointOnCircle(const engine::Vector3& sp, float r,
                                                           int num, float minDis, bool isXY) {
  // With one point or fewer asked for, the centre itself is the answer, even for 0 or a negative
  // `num`.
  if (num <= 1) return {sp};
  std::vector<engine::Vector3> points;
  points.reserve(static_cast<size_t>(num));
  const float minSqr = minDis * minDis;
  // The tries are one shared budget, not a quota per point: 5 points get 15 tries in all. When
  // `minDis` is large for the disc, the result holds fewer than `num` points.
  const int attempts = 3 * num;
  for (int a = 0; a < attempts; ++a) {
    // Uniform in the unit disc: the square root of the radius spreads points by area.
    const float angle = engine::Random::Range(0.0f, 6.2831853f);
    const float radius = std::sqrt(engine::Random::value());
    const float u = std::cos(angle) * radius * r;
    const float v = std::sin(angle) * radius * r;
    const engine::Vector3 p =
        isXY ? sp + engine::Vector3(u, v, 0.0f) : sp + engine::Vector3(u, 0.0f, v);
    // Compares squared distances, which avoids a root per pair; a point exactly `minDis` away is
    // accepted.
    const bool tooClose = std::any_of(points.begin(), points.end(), [&](const engine::Vector3& q) {
      return engine::sqrMagnitude(p - q) < minSqr;
    });
    if (tooClose) continue;
    points.push_back(p);
    if (static_cast<int>(points.size()) == num) break;
  }
  return points;
}

float Utils::GetVectorYaw(const engine::Vector3& vec) {
  const float len = glm::length(vec);
  // A near-zero vector has no direction and would divide by almost nothing. The negated test also
  // catches a NaN length.
  if (!(len > 1e-15f)) return 0.0f;
  // Rounding can push the ratio slightly past 1, where acos would return NaN.
  const float cosAngle = std::clamp(glm::dot(vec, engine::kForward) / len, -1.0f, 1.0f);
  const float angle = glm::degrees(std::acos(cosAngle));
  // acos gives only 0 to 180, so x supplies the side: (1, 0, 0) yields 90 and (-1, 0, 0) yields
  // -90.
  return vec.x < 0.0f ? -angle : angle;
}

engine::Quaternion Utils::GetVectorAngle(const engine::Vector3& vec) {
  return engine::quatFromEuler({0.0f, GetVectorYaw(vec), 0.0f});
}

engine::Quaternion Utils::GetVectorAngle(const engine::Vector3& sp, const engine::Vector3& ep) {
  // Height is dropped because the angle is measured against the full vector; a y part would change
  // the yaw.
  return GetVectorAngle(engine::Vector3(ep.x - sp.x, 0.0f, ep.z - sp.z));
}

bool Utils::IsOnPad() {
  std::string model = engine::SystemInfo::deviceModel();
  std::transform(model.begin(), model.end(), model.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto first = model.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  // Only the start of the trimmed, lowercased model counts, so "iPad13,4" matches.
  return model.compare(first, 4, "ipad") == 0;
}

int64_t Utils::nowUnixSeconds() {
  return engine::WallClock::now();
}

engine::Vector3 Utils::screenPointToUiPoint(const engine::Vector2& screen, engine::Canvas* canvas) {
  if (!canvas) return engine::Vector3(0.0f);
  engine::RectTransform* rect = engine::RectTransform::Of(canvas->gameObject());
  // An overlay canvas is drawn without a camera, so the conversion gets a null one.
  const engine::Camera* eye = canvas->renderMode == engine::RenderMode::ScreenSpaceOverlay
                                  ? nullptr
                                  : canvas->worldCamera.get();
  engine::Vector2 local(0.0f);
  if (rect->screenMap().valid &&
      engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, eye, local))
    return engine::Vector3(local, 0.0f);
  // Before the first layout pass: the canvas is the screen scaled to its reference size.
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const float scale = canvas->scaleFactorFor(engine::Screen::width(), engine::Screen::height());
  if (!(scale > 0.0f)) return engine::Vector3(0.0f);
  // Moves the origin to the screen centre, then undoes the canvas scale: on a 1080 by 1920 screen
  // at scale 2, (1080, 1920) becomes (270, 480).
  return engine::Vector3((screen.x - w * 0.5f) / scale, (screen.y - h * 0.5f) / scale, 0.0f);
}

engine::Vector3 Utils::worldPointToUiPoint(const engine::Vector3& world, engine::Canvas* canvas) {
  const engine::Camera* eye = engine::Camera::main();
  if (!eye || !canvas) return engine::Vector3(0.0f);
  const engine::Vector3 s = eye->WorldToScreenPoint(world);
  return screenPointToUiPoint(engine::Vector2(s.x, s.y), canvas);
}
