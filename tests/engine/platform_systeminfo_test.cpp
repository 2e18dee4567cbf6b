/*
 * Checks how locale names become languages, how set device values give way to the environment
 * after a reset, and how a clock offset is read from text and applied to a clock.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "engine/platform/SystemInfo.h"
#include "engine/platform/WallClock.h"

namespace {

using engine::SystemInfo;
using engine::SystemLanguage;

TEST(SystemInfoTest, LocaleNamesMapToLanguages) {
  // Encoding, modifier and letter case do not matter. For Chinese the region or script picks the
  // variant, and a bare zh stays the general one.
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
  // The setters' values hide the variables until this call; the reads after it take the
  // environment.
  SystemInfo::reset();
  EXPECT_EQ(SystemInfo::deviceModel(), "TestBoard");
  EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::Japanese);
  unsetenv("KETTLERUN_DEVICE_MODEL");
  unsetenv("LC_ALL");
  // Run once more with the variables gone, so that neither value is left for later tests.
  SystemInfo::reset();
}

}  // namespace

TEST(ClockOffsetTest, ReadsWholeSignedSecondsOnly) {
  struct Case {
    const char* text;
    std::optional<int64_t> seconds;
  };
  // Blank text means no offset. One bad character refuses the whole text, so 12abc does not become
  // 12. 99999999999 is refused although it would fit in int64_t.
  const Case cases[] = {{"", 0},
                        {"  ", 0},
                        {"25", 25},
                        {" -86400 ", -86400},
                        {"+3600", 3600},
                        {"1.5", std::nullopt},
                        {"12abc", std::nullopt},
                        {"+-5", std::nullopt},
                        {"--5", std::nullopt},
                        {"99999999999", std::nullopt},
                        {"- 5", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(engine::parseClockOffset(c.text), c.seconds) << c.text;
}

TEST(ClockOffsetTest, MovesTheTimeNotTheCalendarRules) {
  engine::ManualClock base(1766448000, 3600);  // 2025-12-23 01:00 local
  engine::OffsetClock moved(base, -2 * 3600);
  EXPECT_EQ(moved.unixSeconds(), 1766448000 - 7200);
  // The zone stays at +3600: 22:00 UTC on the 22nd reads as 23:00 local.
  const engine::LocalTime t = moved.local(moved.unixSeconds());
  EXPECT_EQ(t.day, 22);
  EXPECT_EQ(t.hour, 23);
  // The offset clock follows its base live rather than keeping the time it started from.
  base.advance(10);
  EXPECT_EQ(moved.unixSeconds(), 1766448000 - 7200 + 10);
}
