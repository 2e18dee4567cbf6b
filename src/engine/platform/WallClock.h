#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// A calendar moment in local time.
struct LocalTime {
  int year = 1970;
  int month = 1;  // 1–12
  int day = 1;    // 1–31
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool sameDate(const LocalTime& other) const {
    return year == other.year && month == other.month && day == other.day;
  }
};

// The wall clock: Unix seconds and the local calendar. Everything of the game that reads the
// date or the time of day goes through the current clock, so a test can install a clock it
// moves by hand and play days in a second.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual int64_t unixSeconds() const = 0;
  // The local calendar at `unixSeconds`.
  virtual LocalTime local(int64_t unixSeconds) const = 0;

  // The clock in use: the installed one, else the system clock.
  static const WallClock& current();
  // nullptr puts the system clock back. The caller keeps ownership.
  static void install(const WallClock* clock);

  static int64_t now() { return current().unixSeconds(); }
  static LocalTime localNow() { return current().local(now()); }
};

// The operating system's clock and time zone.
class SystemClock final : public WallClock {
 public:
  int64_t unixSeconds() const override;
  LocalTime local(int64_t unixSeconds) const override;
};

// A clock that moves only when told. Local dates are UTC shifted by a fixed offset, so a test
// reads the same dates in every time zone.
class ManualClock final : public WallClock {
 public:
  explicit ManualClock(int64_t unixSeconds = 0, int utcOffsetSeconds = 0)
      : now_(unixSeconds), offset_(utcOffsetSeconds) {}

  int64_t unixSeconds() const override { return now_; }
  LocalTime local(int64_t unixSeconds) const override;

  void set(int64_t unixSeconds) { now_ = unixSeconds; }
  void advance(int64_t seconds) { now_ += seconds; }
  void setUtcOffset(int seconds) { offset_ = seconds; }

 private:
  int64_t now_;
  int offset_;
};

// Another clock moved by a fixed number of seconds: the testing aid that simulates an absence
// (or a clock set back) from the command line.
class OffsetClock final : public WallClock {
 public:
  OffsetClock(const WallClock& base, int64_t offsetSeconds) : base_(base), offset_(offsetSeconds) {}

  int64_t unixSeconds() const override { return base_.unixSeconds() + offset_; }
  LocalTime local(int64_t unixSeconds) const override { return base_.local(unixSeconds); }
  int64_t offset() const { return offset_; }

 private:
  const WallClock& base_;
  int64_t offset_;
};

// Reads a clock offset: whole seconds, optionally signed, surrounding blanks allowed, at most
// ±100 years. Empty text is 0; anything else is nothing.
std::optional<int64_t> parseClockOffset(const std::string& text);

// Installs a clock for the lifetime of the guard and puts the previous one back after.
class ScopedClock {
 public:
  explicit ScopedClock(const WallClock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  const WallClock* previous_;
};

}  // namespace engine
