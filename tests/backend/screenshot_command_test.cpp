#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "engine/ui/Sprite.h"
#include "engine/ui/UITexture.h"

namespace {

// All a shell command prints on its standard output; its exit status into status if asked.
std::string readAll(const std::string& cmd, int* status = nullptr) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    const int rc = pclose(p);
    if (status) *status = rc;
  }
  return out;
}

int run(const std::string& args) {
  const std::string cmd = std::string(KR_KETTLERUN_EXE) + " " + args + " >/dev/null 2>&1";
  return std::system(cmd.c_str());
}

// Width and height from a PNG's header; false when the file is not a PNG.
bool pngSize(const std::string& path, uint32_t& w, uint32_t& h) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 24> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
  const std::array<unsigned char, 8> sig{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(sig.begin(), sig.end(), head.begin())) return false;
  auto be = [&](int at) {
    return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
           uint32_t(head[at + 3]);
  };
  w = be(16);
  h = be(20);
  return true;
}

TEST(ScreenshotCommand, WritesAPngOfTheMapWithoutADisplay) {
  const auto file = std::filesystem::temp_directory_path() /
                    (std::string("kr_screenshot_test_") + std::to_string(::getpid()) + ".png");
  std::filesystem::remove(file);
  ASSERT_EQ(run("--screenshot " + file.string() + " --size 90x160 --frames 2 --map 4006"), 0);
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(pngSize(file.string(), w, h));
  EXPECT_EQ(w, 90u);
  EXPECT_EQ(h, 160u);
  std::filesystem::remove(file);
}

TEST(ScreenshotCommand, RefusesBadSizesAndUnknownMaps) {
  const auto file = std::filesystem::temp_directory_path() /
                    (std::string("kr_screenshot_bad_") + std::to_string(::getpid()) + ".png");
  for (const char* size : {"0x100", "100", "axb", "100x-5", "100x100x3"})
    EXPECT_NE(run("--screenshot " + file.string() + " --size " + size), 0) << size;
  // A map id, not a scene number: 2 names no map.
  for (const char* map : {"987654", "2"})
    EXPECT_NE(run("--screenshot " + file.string() + " --size 90x160 --map " + map), 0) << map;
  EXPECT_NE(run("--screenshot " + file.string() + " --size 90x160 --window UINoSuchWindow"), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
}

// A disk that takes no more bytes (a file size limit stands in for a full disk): exit 1 with
// the reason on standard error, and no PNG nor temporary file left.
TEST(ScreenshotCommand, APictureThatCannotBeWrittenIsAnErrorAndLeavesNoFile) {
  const auto dir = std::filesystem::temp_directory_path() / "kr_screenshot_full";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "shot.png").string();
  const std::string cmd = "bash -c \"ulimit -f 0; trap '' XFSZ; '" + std::string(KR_KETTLERUN_EXE) +
                          "' --screenshot '" + file +
                          "' --size 90x160 --frames 2 --map 4006\" 2>&1 >/dev/null";
  int status = -1;
  const std::string err = readAll(cmd, &status);
  EXPECT_EQ(WEXITSTATUS(status), 1) << err;
  EXPECT_NE(err.find("could not be written: File too large"), std::string::npos) << err;
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  std::filesystem::remove_all(dir);
}

// The same full disk for the guide's clips: exit 1, and no clip left, whole or cut.
TEST(ScreenshotCommand, AClipThatCannotBeWrittenLeavesNoFile) {
  const auto dir = std::filesystem::temp_directory_path() /
                   (std::string("kr_clips_full_") + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string cmd = "bash -c \"ulimit -f 0; trap '' XFSZ; '" + std::string(KR_KETTLERUN_EXE) +
                          "' dev guide-clips --out '" + dir.string() + "'\" >/dev/null 2>&1";
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  std::filesystem::remove_all(dir);
}

// The mean brightness (0..255) of the top tenth of a PNG.
double topBrightness(const std::string& path) {
  auto picture = engine::LoadTextureFile(path, nullptr);
  if (!picture) return -1;
  const auto& px = picture->pixels();
  const int rows = std::max(1, picture->height() / 10);
  double sum = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < picture->width(); ++x)
      for (int c = 0; c < 3; ++c)
        sum += px[(static_cast<size_t>(y) * picture->width() + x) * 4 + c];
  return sum / (3.0 * rows * picture->width());
}

TEST(ScreenshotCommand, OpensARegisteredWindowOverTheMapInALanguage) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string bare =
      (dir / (std::string("kr_screenshot_nowindow_") + std::to_string(::getpid()) + ".png"))
          .string();
  const std::string quit =
      (dir / (std::string("kr_screenshot_quit_") + std::to_string(::getpid()) + ".png")).string();
  ASSERT_EQ(run("--screenshot " + bare + " --size 90x160 --frames 40"), 0);
  ASSERT_EQ(run("--screenshot " + quit + " --size 90x160 --frames 2 --window UIQuitgame --lang th"),
            0);
  // The dialog's dimmed backdrop darkens everything around its panel.
  const double bright = topBrightness(bare);
  const double dimmed = topBrightness(quit);
  EXPECT_GT(bright, 60);
  EXPECT_LT(dimmed, bright * 0.6);
  std::filesystem::remove(bare);
  std::filesystem::remove(quit);
}

TEST(ScreenshotCommand, RefusesAnUnknownLanguageOrClockOffset) {
  const auto file = std::filesystem::temp_directory_path() /
                    (std::string("kr_screenshot_badlang_") + std::to_string(::getpid()) + ".png");
  EXPECT_EQ(run("--screenshot " + file.string() + " --size 90x160 --window UIQuitgame --lang XX"),
            2 << 8);
  EXPECT_NE(run("--clock-offset 12abc --version"), 0);
  EXPECT_EQ(run("--clock-offset -86400 --version"), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace

namespace {

// The whole output of a command.
std::string output(const std::string& args) {
  return readAll(std::string(KR_KETTLERUN_EXE) + " " + args + " 2>/dev/null");
}

TEST(HeadlessCommand, TheSummaryNamesTheWindowOnTopAndWhetherABattleRuns) {
  const auto dir = std::filesystem::temp_directory_path() / "kr_headless_summary";
  std::filesystem::remove_all(dir);
  const std::string out = output("--headless --frames 120 --data-dir " + dir.string());
  EXPECT_NE(out.find("window on top UIMain, battle not running"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The dynamic loader's trace of the libraries it maps for a command line (LD_DEBUG=libs).
std::string librariesLoaded(const std::string& env, const std::string& args) {
  return readAll(env + " LD_DEBUG=libs " + std::string(KR_KETTLERUN_EXE) + " " + args +
                 " 2>&1 >/dev/null");
}

TEST(VersionCommand, EachCommandMapsOnlyTheLibrariesItNeeds) {
  EXPECT_EQ(output("--version"), "kettlerun 0.1.0\n");
  const std::string plain = librariesLoaded("", "--version");
  EXPECT_EQ(plain.find("libSDL2"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("libcurl"), std::string::npos) << plain;
  // Anything the settings can change goes through the game, which reads them first.
  const std::string withSettings = librariesLoaded("KETTLERUN_CLOCK_OFFSET=5", "--version");
  EXPECT_NE(withSettings.find("libSDL2"), std::string::npos) << withSettings;
  EXPECT_NE(run("--version --no-such-option"), 0);

  // Help, the data check and autoplay run without a device library.
  const std::string help = librariesLoaded("", "--help");
  EXPECT_NE(help.find("libharfbuzz"), std::string::npos) << help;
  EXPECT_EQ(help.find("libSDL2"), std::string::npos) << help;
  EXPECT_EQ(help.find("libavcodec"), std::string::npos) << help;
  EXPECT_NE(output("--help").find("--screenshot"), std::string::npos);
  // What the device-free build cannot do, it hands to the game on the same command line.
  const auto dir =
      std::filesystem::temp_directory_path() / ("kr_handover_" + std::to_string(::getpid()));
  const std::string headless =
      std::filesystem::path(KR_KETTLERUN_EXE).parent_path() / "kettlerun-headless";
  int status = -1;
  const std::string out =
      readAll(headless + " --headless --frames 5 --data-dir " + dir.string(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("kettlerun: ran 5 frames headless"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

}  // namespace
