#pragma once
#include <string>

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
  static void reset();
  static std::string environmentName(const std::string& key);
};

}  // namespace engine
