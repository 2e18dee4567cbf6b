// A player's whole session, played through the screen by the headless runner: the same seed
// gives the same session, and the profile it leaves reads back as the session ended it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include <unistd.h>

#include "game/run_command.h"

namespace {

namespace fs = std::filesystem;

std::string exe() {
  return std::string("'") + KR_KETTLERUN_EXE + "'";
}

nlohmann::json session(int seed, const fs::path& data) {
  const fs::path report = data.string() + ".json";
  const CommandResult run = runCommand(exe() + " --headless --autoplay --session 8 --seed " +
                                       std::to_string(seed) + " --data-dir '" + data.string() +
                                       "' --report '" + report.string() + "' 2>/dev/null");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("session of 8 minutes"), std::string::npos) << run.out;
  std::ifstream in(report);
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  fs::remove(report);
  return j;
}

TEST(Session, ASeedReplaysTheSessionAndItsProfileReadsBackAfterARestart) {
  const fs::path base = fs::temp_directory_path() / ("kr-session-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base);
  const nlohmann::json first = session(5, base / "a");
  const nlohmann::json again = session(5, base / "b");
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first, again);

  // What a player does in eight minutes: plays and wins on the first maps, takes the sign-in,
  // collects the income, watches the videos offered.
  EXPECT_GE(first["battles_won"].get<int>(), 1) << first.dump(1);
  EXPECT_GT(first["map"].get<int>(), first["first_map"].get<int>());
  EXPECT_EQ(first["maps_passed"].get<int>(),
            first["map"].get<int>() - first["first_map"].get<int>());
  EXPECT_GT(first["gold_earned"].get<int>(), 0);
  EXPECT_EQ(first["gold"].get<int>(),
            first["gold_earned"].get<int>() - first["gold_spent"].get<int>());
  EXPECT_GE(first["videos_watched"].get<int>(), 1);
  EXPECT_EQ(first["taps"].value("UILandingAward.signInCallBack", 0) +
                first["taps"].value("UILandingAward.watchVedioCallBack", 0),
            1);

  // A restart reads the saved profile back exactly as the session left it.
  const CommandResult dump =
      runCommand(exe() + " --data-dir '" + (base / "a").string() + "' dev profile-dump");
  ASSERT_EQ(dump.status, 0) << dump.out;
  EXPECT_EQ(nlohmann::json::parse(dump.out, nullptr, false), first["profile"]);
  fs::remove_all(base);
}

}  // namespace
