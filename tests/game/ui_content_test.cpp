#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "run_command.h"

namespace {

// The committed atlas and sprite files are exactly what the generator makes.
TEST(UIContent, CommittedIconAtlasMatchesTheGenerator) {
  const CommandResult r =
      runCommand(std::string(KR_GEN_ICONS_EXE) + " " + KR_ASSETS_DIR + " --check 2>&1");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("up to date"), std::string::npos) << r.out;
}

TEST(UIContent, TextSamplePrintsLinesAndGlyphRunsForALanguage) {
  // Like every command it opens the stored data: a folder of its own, never the player's.
  const auto dir =
      std::filesystem::temp_directory_path() / ("kr_text_sample_" + std::to_string(::getpid()));
  const std::string sample =
      std::string(KR_KETTLERUN_EXE) + " --data-dir " + dir.string() + " dev text-sample --lang TH";
  const CommandResult th = runCommand(sample + " --width 200 2>&1");
  ASSERT_EQ(th.status, 0) << th.out;
  EXPECT_NE(th.out.find("Noto Sans Thai"), std::string::npos);
  EXPECT_NE(th.out.find("line 3"), std::string::npos) << th.out;
  EXPECT_NE(th.out.find("run ["), std::string::npos);
  const CommandResult bad = runCommand(sample + " --key No_Such_Key 2>&1");
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.out.find("No_Such_Key"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
