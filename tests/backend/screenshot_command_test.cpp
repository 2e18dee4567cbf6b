#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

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
  const auto file = std::filesystem::temp_directory_path() / "kr_screenshot_test.png";
  std::filesystem::remove(file);
  ASSERT_EQ(run("--screenshot " + file.string() + " --size 90x160 --frames 2 --map 2"), 0);
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(pngSize(file.string(), w, h));
  EXPECT_EQ(w, 90u);
  EXPECT_EQ(h, 160u);
  std::filesystem::remove(file);
}

TEST(ScreenshotCommand, RefusesBadSizesAndUnknownMaps) {
  const auto file = std::filesystem::temp_directory_path() / "kr_screenshot_bad.png";
  for (const char* size : {"0x100", "100", "axb", "100x-5", "100x100x3"})
    EXPECT_NE(run("--screenshot " + file.string() + " --size " + size), 0) << size;
  EXPECT_NE(run("--screenshot " + file.string() + " --size 90x160 --map 987654"), 0);
  EXPECT_NE(run("--screenshot " + file.string() + " --size 90x160 --window UINoSuchWindow"), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
