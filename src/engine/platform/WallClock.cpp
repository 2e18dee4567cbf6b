/*
 * Supplies the clocks behind WallClock and the pointer that selects one. current follows
 * g_installed and falls back to a static SystemClock; ScopedClock swaps that pointer and restores
 * it, so guards must end in the reverse order of their creation. The pointer is not owned: an
 * installed clock has to outlive its use.
 */
#include "engine/platform/WallClock.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <ctime>

namespace engine {
namespace {

const WallClock* g_installed = nullptr;

// tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
LocalTime fromTm(const std::tm& tm) {
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

const WallClock& WallClock::current() {
  static const SystemClock system;
  return g_installed ? *g_installed : system;
}

void WallClock::install(const WallClock* clock) {
  g_installed = clock;
}

int64_t SystemClock::unixSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

LocalTime SystemClock::local(int64_t unixSeconds) const {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return fromTm(tm);
}

LocalTime ManualClock::local(int64_t unixSeconds) const {
  // The offset is added first and gmtime_r used, so the host's time zone plays no part.
  const std::time_t t = static_cast<std::time_t>(unixSeconds + offset_);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return fromTm(tm);
}

std::optional<int64_t> parseClockOffset(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  if (begin == end) return int64_t{0};
  if (text[begin] == '+') {
    // from_chars takes a minus but no plus, so the plus is skipped here; without the next check
    // "+-5" would pass as -5.
    ++begin;
    if (begin == end || text[begin] == '-') return std::nullopt;
  }
  int64_t value = 0;
  const char* first = text.data() + begin;
  const char* last = text.data() + end;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  // A century counted in 366-day years: 3162240000 seconds either way.
  constexpr int64_t kCentury = int64_t{100} * 366 * 24 * 3600;
  if (value > kCentury || value < -kCentury) return std::nullopt;
  return value;
}

ScopedClock::ScopedClock(const WallClock& clock) : previous_(g_installed) {
  g_installed = &clock;
}

ScopedClock::~ScopedClock() {
  g_installed = previous_;
}

}  // namespace engine
