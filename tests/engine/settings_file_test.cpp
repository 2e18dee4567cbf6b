/*
 * Checks how engine::Settings loads a file of key=value lines, which lines it skips with a
 * warning, and that a missing file counts as success.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"

namespace {

TEST(SettingsFile, ReadsKeyValueLinesAndSkipsABadLineWithAWarning) {
  // The process id in the name keeps test runs going on at the same time from overwriting each
  // other's file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("kr_settings_" + std::to_string(::getpid()) + ".conf");
  // The unnamed stream closes at the end of this statement, so the text is on disk before loadFile
  // reads it.
  std::ofstream(file) << "# service settings\n"
                         "\n"
                         "log = on\n"
                         "ads.fill=false\n"
                         "just some words\n"
                         "  = no key\n"
                         "analytics.app-key = a=b\n";
  engine::Log::Capture log;
  EXPECT_FALSE(engine::Settings::loadFile(file.string())) << "two lines were skipped";
  EXPECT_EQ(engine::Settings::get("log", "off"), "on");
  EXPECT_EQ(engine::Settings::get("ads.fill", "true"), "false");
  // Only the first '=' splits the line; later ones belong to the value.
  EXPECT_EQ(engine::Settings::get("analytics.app-key", ""), "a=b");
  EXPECT_EQ(log.count("skipped"), 2u);
  EXPECT_TRUE(log.contains("line 5"));
  EXPECT_TRUE(log.contains("line 6"));
  // Settings outlive the test body, so without the reset "log" would still be "on" in the last
  // check.
  engine::Settings::reset();
  std::filesystem::remove(file);
  EXPECT_TRUE(engine::Settings::loadFile(file.string())) << "no file is no error";
  EXPECT_EQ(engine::Settings::get("log", "off"), "off");
}

}  // namespace
