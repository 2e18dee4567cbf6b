#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "run_command.h"

namespace {

CommandResult kettlerun(const std::string& dataDir, const std::string& args) {
  return runCommand(std::string(KR_KETTLERUN_EXE) + " --data-dir '" + dataDir + "' " + args +
                    " 2>/dev/null");
}

// The same with the error output in `out` too, and environment settings before the command.
CommandResult kettlerunAll(const std::string& env, const std::string& dataDir,
                           const std::string& args) {
  return runCommand(env + " " + KR_KETTLERUN_EXE + " --data-dir '" + dataDir + "' " + args +
                    " 2>&1");
}

int exitCode(const CommandResult& r) {
  return WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
}

class DevCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("kr_dev_" + std::to_string(::getpid()) + "_" +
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

TEST_F(DevCommands, AddGoldHoldsAtTheLimitsAndTheTotalReadsBackNextStart) {
  ASSERT_EQ(kettlerun(dir.string(), "dev add-gold 500").status, 0);
  CommandResult r = kettlerun(dir.string(), "dev add-gold 9223372036854775807");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "gold: 2147483647\n");
  r = kettlerun(dir.string(), "dev add-gold -9223372036854775808");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "gold: 0\n");

  // Three adds of +-2147483647 take the lifetime total past 32 bits; the next start reads it.
  for (const char* add : {"2147483647", "-2147483647", "2147483647"})
    ASSERT_EQ(kettlerun(dir.string(), std::string("dev add-gold -- ") + add).status, 0) << add;
  r = kettlerunAll("", dir.string(), "dev profile-dump");
  ASSERT_EQ(exitCode(r), 0) << r.out;
  EXPECT_EQ(r.out.find("stored profile:"), std::string::npos) << "nothing repaired: " << r.out;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["gold"], 2147483647);
  EXPECT_EQ(j["getGoldTotal"].get<int64_t>(), int64_t{2147483647} * 3);
}

TEST_F(DevCommands, ADataFolderThatIsAFileIsAnErrorAndNothingIsWrittenElsewhere) {
  std::filesystem::create_directories(dir / "cwd");
  const std::string file = (dir / "file").string();
  std::ofstream(file) << "x";
  CommandResult r = runCommand("cd '" + (dir / "cwd").string() + "' && " + KR_KETTLERUN_EXE +
                               " --data-dir '" + file + "' dev add-gold 7 2>&1");
  EXPECT_NE(exitCode(r), 0);
  EXPECT_EQ(r.out.find("gold: 7"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("not a directory"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::is_empty(dir / "cwd"));
  r = kettlerunAll("", file, "dev profile-dump");
  EXPECT_NE(exitCode(r), 0);
  EXPECT_EQ(r.out.find("\"gem\""), std::string::npos) << "no new profile printed as the stored one";
  // The game plays on, in memory, and says so.
  r = kettlerunAll("", file, "--headless --frames 1");
  EXPECT_EQ(exitCode(r), 0) << r.out;
  EXPECT_NE(r.out.find("will not be saved"), std::string::npos) << r.out;
}

TEST_F(DevCommands, ParallelRunsLoseNoUpdate) {
  ASSERT_EQ(kettlerun(dir.string(), "dev add-gold 0").status, 0);
  std::vector<std::thread> runners;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t)
    runners.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i)
        failures[t] += kettlerun(dir.string(), "dev add-gold 1").status != 0;
    });
  for (auto& th : runners) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
  auto j = nlohmann::json::parse(kettlerun(dir.string(), "dev profile-dump").out);
  EXPECT_EQ(j["gold"], 40);
}

TEST_F(DevCommands, HeldDataFolderIsRefusedAfterTheWait) {
  ASSERT_EQ(kettlerun(dir.string(), "dev add-gold 3").status, 0);
  // A shell holds the folder's lock for two seconds.
  const std::string lock = (dir / "kettlerun.lock").string();
  std::thread holder([&] { runCommand("flock '" + lock + "' sleep 2"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (const char* args : {"dev add-gold 1", "--headless --frames 1"}) {
    CommandResult r = kettlerunAll("KETTLERUN_DATA_LOCK_WAIT=0.2", dir.string(), args);
    EXPECT_NE(exitCode(r), 0) << args;
    EXPECT_NE(r.out.find("in use by another kettlerun"), std::string::npos) << r.out;
  }
  holder.join();
  auto j = nlohmann::json::parse(kettlerun(dir.string(), "dev profile-dump").out);
  EXPECT_EQ(j["gold"], 3);
}

TEST_F(DevCommands, KeySettingOfTheWrongLengthIsRefusedAtStart) {
  ASSERT_EQ(kettlerun(dir.string(), "dev add-gold 9").status, 0);
  for (const char* args : {"dev add-gold 1", "dev profile-dump", "--headless --frames 1"}) {
    CommandResult r = kettlerunAll("KETTLERUN_PROFILE_KEY=0123456789", dir.string(), args);
    EXPECT_EQ(exitCode(r), 2) << args;
    EXPECT_NE(r.out.find("profile.key"), std::string::npos) << r.out;
  }
  auto j = nlohmann::json::parse(kettlerun(dir.string(), "dev profile-dump").out);
  EXPECT_EQ(j["gold"], 9) << "the stored profile is untouched";
}

TEST_F(DevCommands, ProfileDumpOfAnUnreadableProfileIsAnErrorAndChangesNothing) {
  ASSERT_EQ(kettlerun(dir.string(), "dev add-gold 5").status, 0);
  // Stored under another key: the profile no longer decrypts.
  CommandResult r = kettlerunAll("KETTLERUN_PROFILE_KEY=11111111111111111111111111111111",
                                 dir.string(), "dev profile-dump");
  EXPECT_EQ(exitCode(r), 1);
  EXPECT_NE(r.out.find("cannot be read"), std::string::npos) << r.out;
  auto j = nlohmann::json::parse(kettlerun(dir.string(), "dev profile-dump").out);
  EXPECT_EQ(j["gold"], 5);
}

}  // namespace
