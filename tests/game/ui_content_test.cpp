#include <gtest/gtest.h>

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
  const CommandResult th =
      runCommand(std::string(KR_KETTLERUN_EXE) + " dev text-sample --lang TH --width 200 2>&1");
  ASSERT_EQ(th.status, 0) << th.out;
  EXPECT_NE(th.out.find("Noto Sans Thai"), std::string::npos);
  EXPECT_NE(th.out.find("line 3"), std::string::npos) << th.out;
  EXPECT_NE(th.out.find("run ["), std::string::npos);
  const CommandResult bad = runCommand(std::string(KR_KETTLERUN_EXE) +
                                       " dev text-sample --lang TH --key No_Such_Key 2>&1");
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.out.find("No_Such_Key"), std::string::npos);
}

}  // namespace
