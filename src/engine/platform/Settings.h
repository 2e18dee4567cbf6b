#pragma once
#include <string>

namespace engine {

// Deployment settings (hosts, keys, simulation switches), each with a documented default in
// the code that reads it. A value comes from, in order: set() (tests, the command line), the
// environment variable KETTLERUN_<KEY> (upper case, '.' and '-' as '_'; "profile.key" →
// KETTLERUN_PROFILE_KEY), the settings file (a flat JSON object of strings, loaded with
// loadFile), then the caller's default.
class Settings {
 public:
  static std::string get(const std::string& key, const std::string& fallback);
  static void set(const std::string& key, const std::string& value);
  // Returns false (and logs) if the file exists but is not a JSON object of strings; a missing
  // file is fine.
  static bool loadFile(const std::string& path);
  static void reset();
  static std::string environmentName(const std::string& key);
};

}  // namespace engine
