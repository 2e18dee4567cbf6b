/*
 * Runs the DataChecker over temporary copies of a small valid content tree, each with one thing
 * spoiled or one record added, and once over the shipped content. A test copies the tree, changes
 * a file, builds a checker on the copy's root, calls run() and then reads problems(), whose
 * entries are matched by table, id and field. The change must be on disk before run(). Copies are
 * noted in the fixture and deleted in TearDown, so a test need not clean up itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "compose/DataChecker.h"
#include "frame_fixture.h"

namespace {

namespace fs = std::filesystem;

class DataCheckerTest : public FrameTest {
 protected:
  // A copy of the valid fixture, removed after the test.
  fs::path copyOfValid() {
    // The process id keeps test processes running side by side apart, and the counter keeps the
    // copies of one test apart. The counter starts at 0 again for each test, since gtest builds a
    // new fixture object every time, so names do repeat within a process.
    const fs::path root = fs::temp_directory_path() / ("kr_checker_" + std::to_string(::getpid()) +
                                                       "_" + std::to_string(counter_++));
    // Clears what an aborted run with the same process id may have left; the copy below does not
    // overwrite and would fail on existing files.
    fs::remove_all(root);
    fs::copy(fs::path(KR_FIXTURES_DIR) / "checker/valid", root, fs::copy_options::recursive);
    dirs_.push_back(root);
    return root;
  }
  // A copy of the valid fixture whose map table gets one more record.
  std::string withExtraMap(const std::string& record) {
    const fs::path root = copyOfValid();
    const fs::path maps = root / "Data/map_level.json";
    std::ifstream in(maps);
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    // The last ']' is taken as the end of the table's array. The record goes in front of it behind
    // a comma, so the table must already hold at least one record.
    const size_t end = json.rfind(']');
    json.insert(end, ",\n" + record + "\n");
    // The temporary stream is flushed and closed at the end of this statement, so the checker
    // reads the complete file.
    std::ofstream(maps, std::ios::trunc) << json;
    return root.string();
  }
  void TearDown() override {
    // gtest calls TearDown after a failed ASSERT too, so the copies go away in that case as well.
    // Where a test put a symbolic link in a copy, remove_all deletes the link and not its target.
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
    // Apart from typePara the record has to be valid, and its id new to the table, because the
    // loop below turns a problem anywhere else into a failure. The monster list "5001,5001" is a
    // range holding a single id.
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
    // An exact count, so a bad value reported twice fails as well.
    EXPECT_EQ(typeParaProblems, c.ok ? 0 : 1);
  }
}

// The content the game ships must pass its own checker.
TEST_F(DataCheckerTest, ShippedContentHasNoProblems) {
  DataChecker checker(DataChecker::defaultAssetsRoot());
  // The streamed part is evaluated only when the expectation fails; the full report is then
  // printed into the failure message.
  EXPECT_EQ(checker.run(), 0) << [&] {
    std::ostringstream out;
    checker.print(out);
    return out.str();
  }();
  // Guards against a pass that comes from having read no language rows.
  EXPECT_GT(checker.languageRows(), 0u);
}

// Hostile content: each case must end in a reported problem naming table, id and field, in
// bounded time and memory, and the rest of the check still runs.
TEST_F(DataCheckerTest, HostileContentIsReportedNotHungOrCrashedOn) {
  // Replaces each occurrence of a text in one file of the copy. A failed ASSERT in here leaves
  // only the lambda, so the case carries on with an unchanged copy.
  auto edit = [](const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    // If the fixture's wording changes and the text is gone, the edit would do nothing; this names
    // the text that was not found.
    ASSERT_NE(json.find(from), std::string::npos) << from;
    // The search resumes behind the inserted text. The nested scene case needs that: its
    // replacement begins with the very text searched for, so starting again at the same place
    // would never end.
    for (size_t at = json.find(from); at != std::string::npos; at = json.find(from, at + to.size()))
      json.replace(at, from.size(), to);
    std::ofstream(file, std::ios::trunc) << json;
  };
  // Balanced and well-formed JSON of 400,000 characters; the depth alone is the difficulty, as a
  // reader that recurses once per bracket could run out of stack.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  struct Case {
    const char* name;
    // A function rather than a pair of texts, because some cases replace the whole file with a
    // pipe or a link.
    std::function<void(const fs::path&)> change;
    const char* table;
    const char* id;
    const char* field;
    const char* says = "";  // part of the message, where the field alone does not tell
  };
  const Case cases[] = {
      {"awakeLv that stops a float from growing",
       [&](const fs::path& r) {
         edit(r / "Data/character.json", R"("awakeLv": 1,)", R"("awakeLv": 2000000,)");
       },
       "DCharacter", "1101", "awakeLv"},
      {"awakeLv that overflows the combat formula",
       [&](const fs::path& r) {
         edit(r / "Data/character.json", R"("awakeLv": 1,)", R"("awakeLv": 1000000000,)");
       },
       "DCharacter", "1101", "awakeLv"},
      {"a spawn range of two billion ids",
       [&](const fs::path& r) {
         // Both ends belong to the range, so it holds 2000000000 - 1 + 1 = 2000000000 ids. Unknown
         // ids could be reported under the same field, so the message is matched too, to show that
         // the size itself was noticed.
         edit(r / "Data/map_level.json", R"("5001,5002")", R"("1,2000000000")");
       },
       "DMap", "4001", "monsterList", "spans 2000000000 ids"},
      {"a scene nested 200000 deep",
       [&](const fs::path& r) {
         edit(r / "Scenes/map_1.scene.json", R"("name": "map_1",)",
              R"("name": "map_1", "deep": )" + deep + ",");
       },
       "Scenes", "map_1", "file"},
      {"a navigation source of size 1e30",
       [&](const fs::path& r) {
         // The searched text includes the line breaks and indentation of the scene file, so
         // reformatting that file breaks this case.
         edit(r / "Scenes/map_1.scene.json", "40,\n        1,\n        40", "1e30, 1, 1e30");
       },
       "Scenes", "map_1", "navmesh"},
      {"a table that is a named pipe",
       [&](const fs::path& r) {
         // Opening a pipe for reading normally blocks until something opens it for writing, and
         // nothing here does. The old file must go first, since mkfifo fails on an existing path.
         fs::remove(r / "Data/item.json");
         ASSERT_EQ(mkfifo((r / "Data/item.json").c_str(), 0644), 0);
       },
       "DItem", "-", "file"},
      {"a table that is an endless device",
       [&](const fs::path& r) {
         // Reading this device never reaches an end of file, so reading until the end would use up
         // memory without limit.
         fs::remove(r / "Data/item.json");
         fs::create_symlink("/dev/zero", r / "Data/item.json");
       },
       "DItem", "-", "file"},
      {"a unit skill of an unknown type",
       [&](const fs::path& r) {
         // The edit is in the skill table, but the problem is expected at the unit that uses the
         // skill: DEmeny 102, field skill.
         edit(r / "Data/skill.json", R"({"id": 1, "des": "Skill_Des_1", "type": 2,)",
              R"({"id": 1, "des": "Skill_Des_1", "type": 99,)");
       },
       "DEmeny", "102", "skill"},
      {"a spawn row before the clock starts",
       [&](const fs::path& r) {
         edit(r / "Data/monster_refresh.json", R"({"id": 5002, "time": 5,)",
              R"({"id": 5002, "time": -2,)");
       },
       "DERefresh", "5002", "time"},
      {"a duplicate id",
       [&](const fs::path& r) { edit(r / "Data/item.json", R"({"id": 2006,)", R"({"id": 2005,)"); },
       "DItem", "2005", "id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = copyOfValid();
    c.change(root);
    DataChecker checker(root.string());
    EXPECT_GT(checker.run(), 0);
    bool named = false;
    // One matching problem is enough, since a spoiled table can cause further problems in tables
    // that refer to it. The shop test below is stricter and demands exactly one.
    for (const DataProblem& p : checker.problems())
      named = named || (p.table == c.table && p.id == c.id && p.field == c.field &&
                        p.message.find(c.says) != std::string::npos);
    EXPECT_TRUE(named) << [&] {
      std::ostringstream out;
      checker.print(out);
      return out.str();
    }();
    EXPECT_GT(checker.checkCount(), 1000) << "the other checks still ran";
  }
}

// A shop or supply row that cannot be paid (unknown item, negative amount or price, no reward)
// is a problem of that row and field.
TEST_F(DataCheckerTest, ShopAndSupplyRowsThatCannotPayAreProblems) {
  // The content cases cover an unknown item id, a negative amount and no reward at all. The price
  // case leaves costtype as it is and slips a new key in behind it.
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* table;
    const char* field;
  } cases[] = {
      {"shop.json", R"("3002,10")", R"("9999,10")", "DShop", "content"},
      {"shop.json", R"("3002,10")", R"("3002,-10")", "DShop", "content"},
      {"shop.json", R"("3002,10")", R"("")", "DShop", "content"},
      {"shop.json", R"("costtype": 3)", R"("costtype": 3, "price": -1)", "DShop", "price"},
      {"shop.json", R"("costtype": 3)", R"("costtype": 2)", "DShop", "costtype"},
      {"resident_ad.json", R"("3001,50")", R"("3001,-50")", "DSupplyStation", "content"},
      {"resident_ad.json", R"("3001,50")", R"("4444,50")", "DSupplyStation", "content"},
      {"resident_ad.json", R"("3001,50")", R"("")", "DSupplyStation", "content"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.to);
    const fs::path root = copyOfValid();
    const fs::path file = root / "Data" / c.file;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    const size_t at = json.find(c.from);
    ASSERT_NE(at, std::string::npos);
    // Only the first occurrence is replaced, unlike in the hostile content test. It lies in the
    // row with id 1, which is the id checked below.
    json.replace(at, std::strlen(c.from), c.to);
    in.close();
    std::ofstream(file, std::ios::trunc) << json;
    DataChecker checker(root.string());
    checker.run();
    std::vector<std::string> found;
    for (const DataProblem& p : checker.problems()) found.push_back(p.text());
    // Each change must break one rule and cause no follow-up problems. Being an ASSERT, it also
    // protects the access to problems()[0].
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_EQ(checker.problems()[0].table, c.table);
    EXPECT_EQ(checker.problems()[0].id, "1");
    EXPECT_EQ(checker.problems()[0].field, c.field);
  }
}

}  // namespace

namespace {

// An endless map's score tasks pay gems over a period: each task a target of at least 1 and
// no negative payout, and a period that lasts.
TEST_F(DataCheckerTest, EndlessTasksAndPeriodsMustBePayable) {
  // Tasks are written as target,gems pairs separated by semicolons: "100,5;300,10" pays 5 at 100
  // and 10 at 300. The bad cases spoil one thing each: a negative payout, a target of 0, no task
  // at all, a period of 0 minutes.
  struct Case {
    const char* tasks;
    int minutes;
    const char* field;  // the field with a problem, or nullptr
  } cases[] = {{"100,5;300,10", 60, nullptr},
               {"100,5;300,-10", 60, "tasteReward"},
               {"0,5", 60, "tasteReward"},
               {"", 60, "tasteReward"},
               {"100,5", 0, "tasteTime"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tasks) + " / " + std::to_string(c.minutes));
    const std::string record =
        std::string(R"({"id": 4003, "name": "Map_Name_4002", "promptStart": "", "type": 11,)") +
        R"("map": 2, "tasteReward": ")" + c.tasks + R"(", "tasteTime": )" +
        std::to_string(c.minutes) +
        R"(, "initialRole": "1001,1002", "roleRefTyp": 2, "roleWeight": "1001,1;1002,1",)" +
        R"("monsterList": "5003,5003", "mapSet": "0:0:1;12:12:0", "levNum": -1})";
    DataChecker checker(withExtraMap(record));
    checker.run();
    std::vector<std::string> fields;
    for (const DataProblem& p : checker.problems()) {
      if (p.table == "DMap" && p.id == "4003")
        fields.push_back(p.field);
      else
        ADD_FAILURE() << "unexpected: " << p.text();
    }
    // Comparing the whole list means exactly one problem in the named field. A second report, or
    // one for the other field of the pair, fails the case.
    if (c.field)
      EXPECT_EQ(fields, std::vector<std::string>{c.field});
    else
      EXPECT_TRUE(fields.empty());
  }
}

}  // namespace
