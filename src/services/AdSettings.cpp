/*
 * Turns setting text into a flag or a number of seconds; text that does not fit is logged and the
 * caller's fallback used.
 */
#include "services/AdSettings.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"

namespace AdSettings {

bool flag(const char* key, bool fallback) {
  const std::string v = engine::Settings::get(key, fallback ? "true" : "false");
  if (v == "true" || v == "1") return true;
  if (v == "false" || v == "0") return false;
  engine::Log::Warning("setting ", key, " is not true or false: \"", v, "\"; using ",
                       fallback ? "true" : "false");
  return fallback;
}

float seconds(const char* key, float fallback) {
  const std::string v = engine::Settings::get(key, "");
  if (v.empty()) return fallback;
  char* end = nullptr;
  const float f = std::strtof(v.c_str(), &end);
  // The whole text must be a number from 0 to 3600: "2.5" passes, "2.5s" fails because parsing
  // stops at the s, and "nan" parses but is not finite.
  if (end == v.c_str() || *end != '\0' || !std::isfinite(f) || f < 0.0f || f > 3600.0f) {
    engine::Log::Warning("setting ", key, " is not a number of seconds: \"", v, "\"");
    return fallback;
  }
  return f;
}

}  // namespace AdSettings
