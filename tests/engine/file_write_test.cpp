/*
 * Checks that a whole-file write either replaces the file or fails with a reason, keeping the old
 * content and leaving no stray file. The fixture gives a test a fresh folder and counts its
 * entries. Disk failure is staged in a forked child, so the size limit never reaches the test
 * process.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/FileWrite.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class FileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs side by side from sharing a folder.
    dir = fs::temp_directory_path() / ("kr_file_write_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  size_t files() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  fs::path dir;
};

TEST_F(FileWrite, WritesTheWholeFileOrRefusesWithTheReason) {
  const fs::path file = dir / "out.json";
  std::string why;
  ASSERT_TRUE(engine::writeWholeFile(file.string(), "first", &why)) << why;
  ASSERT_TRUE(engine::writeWholeFile(file.string(), "second", &why)) << why;
  EXPECT_EQ(contents(file), "second");

  struct Case {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.string(), "it is a folder"},
      {(dir / "missing" / "x").string(), "does not exist"},
      {"/dev/null", "not a regular file"},
      {"", "no file name"},
  };
  for (const Case& c : cases) {
    // Cleared so that a reason from the previous case cannot satisfy this one.
    why.clear();
    EXPECT_FALSE(engine::writeWholeFile(c.path, "bytes", &why)) << c.path;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
  }
  EXPECT_EQ(files(), 1u) << "no temporary file left";
}

// A full disk, as a file size limit in a child process: the old file stays as it was and no
// temporary file is left.
TEST_F(FileWrite, AFailedWriteLeavesTheOldFileAndNoPart) {
  const fs::path file = dir / "report.json";
  std::ofstream(file) << "old";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal kills the process; ignored, it lets the write fail with an error that
    // can be checked.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string why;
    // 4096 bytes exceed the 100 allowed, so the write cannot complete. _exit then skips the
    // teardown, which would delete the folder the parent still inspects.
    const bool ok = engine::writeWholeFile(file.string(), std::string(4096, 'x'), &why);
    ::_exit(!ok && why == "File too large" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(contents(file), "old");
  EXPECT_EQ(files(), 1u);
}

}  // namespace
