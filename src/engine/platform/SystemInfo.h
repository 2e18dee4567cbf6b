#pragma once
#include <string>

#include "engine/core/ProcessState.h"

namespace engine {

// The language the device is set to, as the game distinguishes them.
enum class SystemLanguage {
  Unknown,
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
  English,
  French,
  German,
  Japanese,
  Korean,
  Portuguese,
  Russian,
  Spanish,
  Swedish,
  Thai,
};

// What the device says about itself. Desktop and headless runs take the defaults from the
// environment (KETTLERUN_DEVICE_MODEL, then "Desktop"; LC_ALL, LC_MESSAGES, LANG); a
// platform backend or a test sets them.
class SystemInfo {
 public:
  static std::string deviceModel();
  static void setDeviceModel(const std::string& model);
  static SystemLanguage systemLanguage();
  static void setSystemLanguage(SystemLanguage language);
  // Forgets what was set, so the next read takes the environment again.
  static void reset();
  static inline const bool kProcessReset = ProcessState::add(&reset);

  // "zh_CN.UTF-8" → ChineseSimplified, "pt-BR" → Portuguese, "C" → Unknown, ...
  static SystemLanguage languageFromLocale(const std::string& locale);
};

}  // namespace engine
