/*
 * Runs the real executable as a child process and checks its exit code, its output and what it
 * leaves on disk. The fixture gives each test its own data folder: one command changes the stored
 * profile there, and a later profile dump prints it as JSON for comparison. Since each command is
 * a new process, state passes from one to the next through that folder. Beyond plain use, the
 * tests cover number limits, parallel runs, a locked folder, wrong keys and refused option values.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>
#include <algorithm>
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

// Error output is thrown away, so that what callers parse as JSON is standard output alone. The
// command goes through a shell, hence the quotes around the folder.
CommandResult kettlerun(const std::string& dataDir, const std::string& args) {
  return runCommand(std::string(KR_KETTLERUN_EXE) + " --data-dir '" + dataDir + "' " + args +
                    " 2>/dev/null");
}

// The same with the error output in `out` too, and environment settings before the command.
CommandResult kettlerunAll(const std::string& env, const std::string& dataDir,
                           const std::string& args) {
  // The settings stand in front of the program name, so the shell applies them to this one
  // command. An empty env leaves just a leading space.
  return runCommand(env + " " + KR_KETTLERUN_EXE + " --data-dir '" + dataDir + "' " + args +
                    " 2>&1");
}

// The status is in the form wait() reports, not a plain exit code. A child ended by a signal gives
// -1, which no normal exit can produce.
int exitCode(const CommandResult& r) {
  return WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
}

class DevCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes that run side by side out of each
    // other's folders.
    dir = std::filesystem::temp_directory_path() /
          ("kr_dev_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Only removes what an earlier run may have left and does not create the folder, so the first
    // command of a test meets a path that does not exist yet.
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
  // A second process has to read what the first one stored: 1000 + 250 = 1250.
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
  // The largest 64-bit number on top of 500 would overflow even a 64-bit sum. Gold is expected to
  // stop at 2147483647, the 32-bit limit.
  CommandResult r = kettlerun(dir.string(), "dev add-gold 9223372036854775807");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "gold: 2147483647\n");
  // The opposite end: gold stops at 0 and does not go negative.
  r = kettlerun(dir.string(), "dev add-gold -9223372036854775808");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "gold: 0\n");

  // Three adds of +-2147483647 take the lifetime total past 32 bits; the next start reads it.
  for (const char* add : {"2147483647", "-2147483647", "2147483647"})
    ASSERT_EQ(kettlerun(dir.string(), std::string("dev add-gold -- ") + add).status, 0) << add;
  // Error output is included here, so a repair message would be seen. It also has to be empty,
  // because the whole text is parsed as JSON below.
  r = kettlerunAll("", dir.string(), "dev profile-dump");
  ASSERT_EQ(exitCode(r), 0) << r.out;
  EXPECT_EQ(r.out.find("stored profile:"), std::string::npos) << "nothing repaired: " << r.out;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["gold"], 2147483647);
  // The total counts gold really gained. 500 plus the 2147483147 that still fitted make
  // 2147483647; losses take nothing off, and two more full adds bring it to 6442450941. The
  // int64_t keeps the product from overflowing.
  EXPECT_EQ(j["getGoldTotal"].get<int64_t>(), int64_t{2147483647} * 3);
}

TEST_F(DevCommands, ADataFolderThatIsAFileIsAnErrorAndNothingIsWrittenElsewhere) {
  // An empty folder to start the command in: anything written relative to the current folder, once
  // the data folder fails, would show up here.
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
  // Creates the profile before the threads start, so they compete over updates and not over the
  // first creation.
  ASSERT_EQ(kettlerun(dir.string(), "dev add-gold 0").status, 0);
  std::vector<std::thread> runners;
  // One slot per thread, sized in advance, so the threads write to separate elements and need no
  // lock.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t)
    runners.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i)
        failures[t] += kettlerun(dir.string(), "dev add-gold 1").status != 0;
    });
  for (auto& th : runners) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
  auto j = nlohmann::json::parse(kettlerun(dir.string(), "dev profile-dump").out);
  // Four threads with ten adds of 1 each. Two runs that read the same old value would leave less
  // than 40.
  EXPECT_EQ(j["gold"], 40);
}

TEST_F(DevCommands, HeldDataFolderIsRefusedAfterTheWait) {
  ASSERT_EQ(kettlerun(dir.string(), "dev add-gold 3").status, 0);
  // A shell holds the folder's lock until the commands have all been refused, however slow
  // they are to start (sanitizer builds on a busy machine).
  const std::string lock = (dir / "kettlerun.lock").string();
  // Two marker files link the test and the shell: "held" appears once the lock is taken, and
  // creating "release" tells the shell to let go.
  const std::string held = (dir / "held").string();
  const std::string release = (dir / "release").string();
  std::thread holder([&] {
    // The inner script starts only after flock has the lock. Its loop ends by itself after 1200
    // pauses of 0.05 seconds, about a minute, so a test that fails early does not leave the folder
    // locked for good.
    runCommand("flock '" + lock + "' sh -c 'touch \"" + held + "\"; i=0; while [ ! -e \"" +
               release + "\" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done'");
  });
  // Waits up to about four seconds for the marker; a command started earlier could find the lock
  // still free.
  for (int i = 0; i < 400 && !std::filesystem::exists(held); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (const char* args :
       {"dev add-gold 1", "--headless --frames 1", "--headless --autoplay --map 4001"}) {
    // The shorter wait of 0.2 seconds keeps the three refusals quick.
    CommandResult r = kettlerunAll("KETTLERUN_DATA_LOCK_WAIT=0.2", dir.string(), args);
    EXPECT_NE(exitCode(r), 0) << args;
    EXPECT_NE(r.out.find("in use by another kettlerun"), std::string::npos) << r.out;
  }
  // Has to come before the join, which would otherwise block until the shell's loop runs out.
  std::ofstream(release).put('\n');
  holder.join();
  auto j = nlohmann::json::parse(kettlerun(dir.string(), "dev profile-dump").out);
  // Still 3, so the refused add of 1 left no trace.
  EXPECT_EQ(j["gold"], 3);
}

TEST_F(DevCommands, KeySettingOfTheWrongLengthIsRefusedAtStart) {
  ASSERT_EQ(kettlerun(dir.string(), "dev add-gold 9").status, 0);
  for (const char* args : {"dev add-gold 1", "dev profile-dump", "--headless --frames 1",
                           "--headless --autoplay --map 4001"}) {
    // The key has ten characters. Each kind of start has to refuse it, also those that would only
    // read the profile.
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
  // The key has an accepted length, so this is the general failure code 1 and not the 2 given for
  // a malformed setting.
  EXPECT_EQ(exitCode(r), 1);
  EXPECT_NE(r.out.find("cannot be read"), std::string::npos) << r.out;
  auto j = nlohmann::json::parse(kettlerun(dir.string(), "dev profile-dump").out);
  // A failed read must not put a new profile in place of the stored one; with the usual key the 5
  // gold are still there.
  EXPECT_EQ(j["gold"], 5);
}

}  // namespace

namespace {

// Refused before anything runs: one line on standard error that names the value and what is
// allowed, whatever the log setting, and a non-zero exit (2 for a value out of its range).
TEST(CommandLine, RefusedValuesSayWhatAndWhy) {
  const auto tmp = std::filesystem::temp_directory_path();
  const std::string missing = (tmp / "kr_no_such_folder" / "shot.png").string();
  // Arguments, expected exit code and a piece of the message. 18446744073709551616 is one more
  // than the largest 64-bit seed, so it checks the exact upper edge.
  struct Case {
    std::string args;
    int exit;
    const char* says;
  } cases[] = {
      {"--headless --autoplay --seed -5", 2, "--seed -5: wants a whole number from 0 to"},
      {"--headless --autoplay --seed 18446744073709551616", 2, "from 0 to 18446744073709551615"},
      {"--headless --autoplay --battles 0", 2, "not in range 1 to"},
      {"--headless --autoplay --map 12", 2, "--map 12: not a map (maps: 4001-"},
      {"--screenshot x.png --size 9000x100", 2, "each from 1 to 8192"},
      {"--screenshot x.png --size 90x160 --map 77", 2, "--map 77: not a map (maps: 4001-"},
      {"--screenshot x.png --size 90x160 --map 2", 2, "--map 2: not a map (maps: 4001-"},
      {"--no-such-option", 2, "--no-such-option"},
      {"--screenshot " + tmp.string() + " --size 90x160", 1, "it is a folder"},
      {"--screenshot " + missing + " --size 90x160", 1, "does not exist"},
  };
  // The order of the redirections matters: error output first goes to where the test reads, then
  // standard output is discarded. The other way round both would be lost.
  for (const Case& c : cases) {
    // The log setting off, as a release build has it.
    CommandResult r = runCommand("KETTLERUN_LOG=off " + std::string(KR_KETTLERUN_EXE) + " " +
                                 c.args + " 2>&1 >/dev/null");
    EXPECT_EQ(exitCode(r), c.exit) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
    // Counting line ends proves that the message is one line, with nothing else beside it.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.args << ": " << r.out;
  }
  // The refusal must not create the missing folder or the picture on its way out.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
