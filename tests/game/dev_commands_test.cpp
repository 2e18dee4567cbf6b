#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "run_command.h"

namespace {

CommandResult kettlerun(const std::string& dataDir, const std::string& args) {
  return runCommand(std::string(KR_KETTLERUN_EXE) + " --data-dir '" + dataDir + "' " + args +
                    " 2>/dev/null");
}

class DevCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("kr_dev_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(DevCommands, ProfileDumpOfAFreshFolderIsTheNewProfile) {
  CommandResult r = kettlerun(dir.string(), "dev profile-dump");
  ASSERT_EQ(r.status, 0);
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["gem"], 5);
  EXPECT_EQ(j["gold"], 0);
  EXPECT_EQ(j["mapId"], 4001);
  EXPECT_EQ(j["maxLevel"], 4001);
  EXPECT_EQ(j["level"], 1);
  EXPECT_EQ(j["offlineGainAwardRate"], 1);
  ASSERT_GE(j["valueList"].size(), 3u);
  EXPECT_EQ(j["valueList"][0]["key"], "RoleId_1001");
  EXPECT_EQ(j["valueList"][0]["value"], 1001);
  EXPECT_EQ(j["valueList"][1]["key"], "RoleLevel_1001");
}

TEST_F(DevCommands, AddGoldPersistsAndEraseStartsOver) {
  ASSERT_EQ(kettlerun(dir.string(), "dev add-gold 1000").status, 0);
  ASSERT_EQ(kettlerun(dir.string(), "dev add-gold 250").status, 0);
  auto j = nlohmann::json::parse(kettlerun(dir.string(), "dev profile-dump").out);
  EXPECT_EQ(j["gold"], 1250);
  EXPECT_EQ(j["getGoldTotal"], 1250);
  ASSERT_EQ(kettlerun(dir.string(), "dev erase").status, 0);
  j = nlohmann::json::parse(kettlerun(dir.string(), "dev profile-dump").out);
  EXPECT_EQ(j["gold"], 0);
}

}  // namespace
