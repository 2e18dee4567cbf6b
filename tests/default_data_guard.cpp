// Linked into every test program. The player's default data folder is never a test's: each
// program gets a fresh XDG_DATA_HOME (inherited by every kettlerun command a test starts), and
// a file written there fails the program with its name. A test names its own data folder.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class DefaultDataFolderGuard : public testing::Environment {
 public:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kr_test_data_home_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      ADD_FAILURE() << "no temporary data home: " << pattern;
      return;
    }
    home_ = pattern;
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    // A data folder chosen from outside would hide the default from every test as well.
    unsetenv("KETTLERUN_DATA_DIR");
  }

  void TearDown() override {
    if (home_.empty()) return;
    std::string written;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_, ec))
      if (!entry.is_directory(ec))
        written += "\n  " + std::filesystem::relative(entry.path(), home_, ec).string();
    EXPECT_TRUE(written.empty()) << "written to the default data folder:" << written;
    std::filesystem::remove_all(home_, ec);
  }

 private:
  std::filesystem::path home_;
};

[[maybe_unused]] testing::Environment* const g_guard =
    testing::AddGlobalTestEnvironment(new DefaultDataFolderGuard);

}  // namespace
