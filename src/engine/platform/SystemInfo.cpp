/*
 * Answers which device model and language the process runs with. Each getter fills its cache on
 * first read, from the environment, and keeps that answer until a setter overwrites it or reset
 * empties both caches. Locale text is turned into a language by languageFromLocale, which touches
 * no shared state.
 */
#include "engine/platform/SystemInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace engine {
namespace {

std::optional<std::string> g_model;
std::optional<SystemLanguage> g_language;

// A variable set to an empty string counts as unset, so an empty LC_ALL still lets LC_MESSAGES or
// LANG decide.
std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

std::string lower(std::string s) {
  // tolower is undefined for negative values, hence the unsigned char.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

std::string SystemInfo::deviceModel() {
  if (!g_model) g_model = envOr("KETTLERUN_DEVICE_MODEL", "Desktop");
  return *g_model;
}

void SystemInfo::setDeviceModel(const std::string& model) {
  g_model = model;
}

SystemLanguage SystemInfo::systemLanguage() {
  if (!g_language) {
    std::string locale = envOr("LC_ALL", envOr("LC_MESSAGES", envOr("LANG", "")));
    g_language = languageFromLocale(locale);
  }
  return *g_language;
}

void SystemInfo::setSystemLanguage(SystemLanguage language) {
  g_language = language;
}

void SystemInfo::reset() {
  g_model.reset();
  g_language.reset();
}

// Case, encoding and modifier are dropped first: "zh_TW.UTF-8" becomes "zh_tw", then lang "zh" and
// region "tw".
SystemLanguage SystemInfo::languageFromLocale(const std::string& locale) {
  std::string s = lower(locale);
  s = s.substr(0, s.find_first_of(".@"));
  const std::string lang = s.substr(0, s.find_first_of("_-"));
  // Without a separator lang is all of s, and substr past its end would throw.
  const std::string region = lang.size() < s.size() ? s.substr(lang.size() + 1) : "";
  if (lang == "zh") {
    if (region == "tw" || region == "hk" || region == "mo" || region == "hant")
      return SystemLanguage::ChineseTraditional;
    if (region == "cn" || region == "sg" || region == "hans")
      return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
  }
  if (lang == "en") return SystemLanguage::English;
  if (lang == "fr") return SystemLanguage::French;
  if (lang == "de") return SystemLanguage::German;
  if (lang == "ja") return SystemLanguage::Japanese;
  if (lang == "ko") return SystemLanguage::Korean;
  if (lang == "pt") return SystemLanguage::Portuguese;
  if (lang == "ru") return SystemLanguage::Russian;
  if (lang == "es") return SystemLanguage::Spanish;
  if (lang == "sv") return SystemLanguage::Swedish;
  if (lang == "th") return SystemLanguage::Thai;
  return SystemLanguage::Unknown;
}

}  // namespace engine
