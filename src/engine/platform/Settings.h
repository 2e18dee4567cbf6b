#pragma once
#include <optional>
#include <string>
#include <utility>

#include "engine/core/ProcessState.h"

namespace engine {

// Deployment settings (hosts, keys, simulation switches), each with a documented default in
// the code that reads it. A value comes from, in order: set() (tests, the command line), the
// environment variable KETTLERUN_<KEY> (upper case, '.' and '-' as '_'; "profile.key" →
// KETTLERUN_PROFILE_KEY), the settings file ("key = value" lines, loaded with loadFile),
// then the caller's default.
class Settings {
 public:
  static std::string get(const std::string& key, const std::string& fallback);
  static void set(const std::string& key, const std::string& value);
  // Reads the settings file: one "key = value" a line, '#' starts a comment line. A line that
  // is not of that form is logged and skipped (and the result is false); a missing file is
  // fine.
  static bool loadFile(const std::string& path);
  // The value set() gave the key, if any.
  static std::optional<std::string> explicitValue(const std::string& key);
  static void unset(const std::string& key);
  static void reset();
  static inline const bool kProcessReset = ProcessState::add(&reset);
  static std::string environmentName(const std::string& key);
};

// Sets a key for a scope and puts back what was set before (tests): a failed assertion that
// leaves the scope early still restores it.
class ScopedSetting {
 public:
  ScopedSetting(std::string key, const std::string& value)
      : key_(std::move(key)), previous_(Settings::explicitValue(key_)) {
    Settings::set(key_, value);
  }
  ~ScopedSetting() {
    if (previous_)
      Settings::set(key_, *previous_);
    else
      Settings::unset(key_);
  }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  std::string key_;
  std::optional<std::string> previous_;
};

}  // namespace engine
