#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/platform/SystemInfo.h"

namespace {

using engine::SystemInfo;
using engine::SystemLanguage;

TEST(SystemInfoTest, LocaleNamesMapToLanguages) {
  const std::map<std::string, SystemLanguage> cases = {
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_TW", SystemLanguage::ChineseTraditional},
      {"zh-Hant", SystemLanguage::ChineseTraditional},
      {"zh", SystemLanguage::Chinese},
      {"en_US.UTF-8", SystemLanguage::English},
      {"pt-BR", SystemLanguage::Portuguese},
      {"sv_SE@euro", SystemLanguage::Swedish},
      {"TH", SystemLanguage::Thai},
      {"C", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
  };
  for (const auto& [locale, language] : cases)
    EXPECT_EQ(SystemInfo::languageFromLocale(locale), language) << locale;
}

TEST(SystemInfoTest, SetValuesWinUntilReset) {
  SystemInfo::setDeviceModel("iPad8,1");
  SystemInfo::setSystemLanguage(SystemLanguage::Korean);
  EXPECT_EQ(SystemInfo::deviceModel(), "iPad8,1");
  EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::Korean);
  setenv("KETTLERUN_DEVICE_MODEL", "TestBoard", 1);
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  SystemInfo::reset();
  EXPECT_EQ(SystemInfo::deviceModel(), "TestBoard");
  EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::Japanese);
  unsetenv("KETTLERUN_DEVICE_MODEL");
  unsetenv("LC_ALL");
  SystemInfo::reset();
}

}  // namespace
