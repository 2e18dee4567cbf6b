// One seeded battle on a real map, pinned field by field (wall time aside): a change to the
// content, the rules or the bot that shifts the balance shows here, in review, as a diff of
// tests/scenario/fixtures/pinned_battle.json.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include <unistd.h>

#include "game/run_command.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMap = 4002;  // a kill map with boxes: melee, bullets and the gold of both
constexpr int kSeed = 1;

const char* const kRepin =
    "The pinned battle changed. If the change is meant (content, rules or bot), re-pin it:\n"
    "  KR_REPIN=1 build/ci/tests/kr_tests_scenario --gtest_filter='PinnedBattle.*'\n"
    "then review and commit tests/scenario/fixtures/pinned_battle.json with the change.";

TEST(PinnedBattle, TheSeededBattleOnItsMapPlaysAsPinned) {
  const fs::path report =
      fs::temp_directory_path() / ("kr-pinned-" + std::to_string(::getpid()) + ".json");
  const CommandResult run =
      runCommand(std::string("'") + KR_KETTLERUN_EXE + "' --headless --autoplay --map " +
                 std::to_string(kMap) + " --seed " + std::to_string(kSeed) + " --report '" +
                 report.string() + "' 2>/dev/null");
  ASSERT_EQ(run.status, 0) << run.out;
  std::ifstream in(report);
  nlohmann::json now = nlohmann::json::parse(in, nullptr, false);
  fs::remove(report);
  ASSERT_TRUE(now.is_array() && now.size() == 1) << run.out;
  now[0].erase("wall_ms");

  const fs::path pinned = fs::path(KR_SOURCE_DIR) / "tests/scenario/fixtures/pinned_battle.json";
  if (const char* repin = std::getenv("KR_REPIN"); repin && std::string(repin) == "1") {
    std::ofstream(pinned) << now[0].dump(1) << "\n";
    GTEST_SKIP() << "re-pinned " << pinned;
  }
  std::ifstream was(pinned);
  const nlohmann::json expected = nlohmann::json::parse(was, nullptr, false);
  ASSERT_TRUE(expected.is_object()) << pinned << " is missing or unreadable.\n" << kRepin;
  EXPECT_EQ(now[0], expected) << "now:\n"
                              << now[0].dump(1) << "\n"
                              << nlohmann::json::diff(expected, now[0]).dump(1) << "\n"
                              << kRepin;
}

}  // namespace
