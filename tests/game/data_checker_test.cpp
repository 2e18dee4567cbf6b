#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "compose/DataChecker.h"
#include "frame_fixture.h"

namespace {

namespace fs = std::filesystem;

class DataCheckerTest : public FrameTest {
 protected:
  // A copy of the valid fixture whose map table gets one more record.
  std::string withExtraMap(const std::string& record) {
    const fs::path root = fs::temp_directory_path() / ("kr_checker_" + std::to_string(::getpid()) +
                                                       "_" + std::to_string(counter_++));
    fs::remove_all(root);
    fs::copy(fs::path(KR_FIXTURES_DIR) / "checker/valid", root, fs::copy_options::recursive);
    const fs::path maps = root / "Data/map_level.json";
    std::ifstream in(maps);
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    const size_t end = json.rfind(']');
    json.insert(end, ",\n" + record + "\n");
    std::ofstream(maps, std::ios::trunc) << json;
    dirs_.push_back(root);
    return root.string();
  }
  void TearDown() override {
    for (const auto& d : dirs_) fs::remove_all(d);
    FrameTest::TearDown();
  }

 private:
  std::vector<fs::path> dirs_;
  int counter_ = 0;
};

// A survivor map wins when typePara hostages are rescued: the count must be a positive integer.
TEST_F(DataCheckerTest, SurvivorMapNeedsAPositiveHostageCount) {
  struct Case {
    const char* typePara;
    bool ok;
  } cases[] = {{"4", true}, {"0", false}, {"", false}, {"two", false}, {"3;4", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typePara);
    const std::string record =
        std::string(R"({"id": 4003, "name": "Map_Name_4001", "promptStart": "Map_Task_4001",)") +
        R"("type": 2, "typePara": ")" + c.typePara +
        R"(", "map": 1, "initialRole": "1001", "roleRefTyp": 3, "monsterList": "5001,5001",)" +
        R"("mapSet": "0:0:1;10:10:0", "levNum": 3})";
    DataChecker checker(withExtraMap(record));
    checker.run();
    int typeParaProblems = 0;
    for (const DataProblem& p : checker.problems()) {
      if (p.table == "DMap" && p.id == "4003" && p.field == "typePara")
        ++typeParaProblems;
      else
        ADD_FAILURE() << "unexpected: " << p.text();
    }
    EXPECT_EQ(typeParaProblems, c.ok ? 0 : 1);
  }
}

// The content the game ships must pass its own checker.
TEST_F(DataCheckerTest, ShippedContentHasNoProblems) {
  DataChecker checker(DataChecker::defaultAssetsRoot());
  EXPECT_EQ(checker.run(), 0) << [&] {
    std::ostringstream out;
    checker.print(out);
    return out.str();
  }();
  EXPECT_GT(checker.languageRows(), 0u);
}

}  // namespace
