// The headless autoplay as a player runs it: the bot wins the first map with a fresh profile,
// and a seed replays the same battle in another process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "game/run_command.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json autoplay(int map, int seed, int battles, const std::string& tag,
                        const std::string& extra = "") {
  const fs::path report = fs::temp_directory_path() /
                          ("kr-autoplay-" + std::to_string(::getpid()) + "-" + tag + ".json");
  const std::string cmd = std::string("'") + KR_KETTLERUN_EXE + "' --headless --autoplay --map " +
                          std::to_string(map) + " --seed " + std::to_string(seed) + " --battles " +
                          std::to_string(battles) + " " + extra + " --report '" + report.string() +
                          "' 2>/dev/null";
  const CommandResult run = runCommand(cmd);
  EXPECT_EQ(run.status, 0) << run.out;
  std::ifstream in(report);
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  fs::remove(report);
  EXPECT_TRUE(j.is_array()) << run.out;
  // Wall time is the only field a replay may change.
  if (j.is_array())
    for (auto& battle : j) battle.erase("wall_ms");
  return j;
}

TEST(Autoplay, WinsTheFirstMapWithAFreshProfileAndReportsEveryField) {
  const nlohmann::json r = autoplay(4001, 1, 1, "win");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].at("won").get<bool>());
  for (const char* field :
       {"map",          "type",           "seed",         "won",           "battle_seconds",
        "game_seconds", "frames",         "kills",        "bosses_killed", "gold",
        "gem",          "score",          "squad_alive",  "squad_life",    "peak_enemies",
        "peak_bullets", "hostages_saved", "boxes_opened", "skills_used",   "resurrections"})
    EXPECT_TRUE(r[0].contains(field)) << field;
  EXPECT_EQ(r[0].at("map"), 4001);
  EXPECT_GE(r[0].at("kills").get<int>(), 14);
  // The map's two waiting survivors were walked to and joined the lone starting hero.
  EXPECT_EQ(r[0].at("squad_alive").get<int>(), 3);
}

TEST(Autoplay, SameSeedSameBattlesOtherSeedOtherBattles) {
  const nlohmann::json a = autoplay(4001, 5, 1, "a");
  const nlohmann::json b = autoplay(4001, 5, 1, "b");
  const nlohmann::json c = autoplay(4001, 6, 1, "c");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// Seed 5 on the rescue map wipes the squad out once: refused, the battle is lost there; taken
// (a video watched through the revival button), the squad comes back and fights on.
TEST(Autoplay, TheRevivalOfferIsRefusedOrTakenThroughItsButton) {
  const nlohmann::json refused = autoplay(4003, 5, 1, "refuse");
  const nlohmann::json taken = autoplay(4003, 5, 1, "revive", "--revive");
  ASSERT_EQ(refused.size(), 1u);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_FALSE(refused[0].at("won").get<bool>());
  EXPECT_EQ(refused[0].at("resurrections").get<int>(), 0);
  EXPECT_GE(taken[0].at("resurrections").get<int>(), 1);
  EXPECT_GT(taken[0].at("battle_seconds").get<int>(), refused[0].at("battle_seconds").get<int>());
}

}  // namespace

// A disk that takes no more bytes (a file size limit stands in for a full disk): the game plays
// on, but the report is an error with its reason, exit 1, and neither the report nor a
// temporary file is left; an older report at that path stays whole.
TEST(Autoplay, AReportThatCannotBeWrittenIsAnErrorAndLeavesNoFile) {
  const fs::path dir = fs::temp_directory_path() / ("kr-full-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path report = dir / "report.json";
  for (const bool older : {false, true}) {
    if (older) std::ofstream(report) << "[]\n";
    const CommandResult run = runCommand(
        "bash -c \"ulimit -f 0; trap '' XFSZ; '" + std::string(KR_KETTLERUN_EXE) +
        "' --headless --autoplay --map 4001 --report '" + report.string() + "'\" 2>&1 >/dev/null");
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.out;
    EXPECT_NE(run.out.find("the report " + report.string() + " could not be written: File too"),
              std::string::npos)
        << run.out;
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, older ? 1u : 0u);
    if (older) {
      std::ifstream in(report);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[]\n");
    }
  }
  fs::remove_all(dir);
}
