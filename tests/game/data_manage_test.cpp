/*
 * Checks how record tables are read from JSON text and looked up by id, with the texts held in
 * memory. The fixture installs a loader that answers from a map of path to text, so a test fills
 * the map, loads a table and then queries it. Where a test cares about messages, it opens a log
 * capture just before the calls that should write them. The last test loads nothing and samples
 * the random drop of enemy records built by hand.
 */
#include <gtest/gtest.h>

#include <map>

#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/core/Log.h"
#include "frame_fixture.h"

namespace {

class DataManageTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The lambda reads the map at the time of the load, so a test can add texts after SetUp. An
    // unknown path gives an empty string, which is how a missing file is played.
    DataManage::setLoader([this](const std::string& path) {
      auto it = files.find(path);
      return it == files.end() ? std::string() : it->second;
    });
  }
  void TearDown() override {
    // The loader points into this fixture, so it has to be removed before the fixture and its map
    // are destroyed.
    DataManage::setLoader(nullptr);
    FrameTest::TearDown();
  }
  std::map<std::string, std::string> files;
};

TEST_F(DataManageTest, FirstDuplicateWinsAndMissingIdsLog) {
  files["Data/item"] = R"({"tableName": "ignored", "dataArray": [
      {"id": 5, "name": "first", "type": 1}, {"id": 5, "name": "second"}, {"id": 6}]})";
  auto* dm = DataManage::Manage();
  dm->laodDataTable<DItem>("Data/item", false);
  ASSERT_NE(dm->getData<DItem>(5), nullptr);
  EXPECT_EQ(dm->getData<DItem>(5)->name, "first");
  // Three rows but two distinct ids, 5 and 6.
  EXPECT_EQ(dm->getTable<DItem>()->size(), 2u);

  // Opened after the load, so the single line counted below comes from the lookup of id 99.
  engine::Log::Capture cap;
  EXPECT_EQ(dm->getData<DItem>(99), nullptr);
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].text, "没有找到 DItem 99 的数据");
  EXPECT_EQ(cap.lines()[0].level, engine::LogLevel::Info);
}

TEST_F(DataManageTest, EmptyTableIsStoredEmpty) {
  files["Data/sign_in"] = R"({"dataArray": []})";
  auto* dm = DataManage::Manage();
  dm->laodDataTable<DSign>("Data/sign_in", false);
  ASSERT_NE(dm->getTable<DSign>(), nullptr);
  EXPECT_TRUE(dm->getTable<DSign>()->empty());
  EXPECT_EQ(dm->getData<DSign>(0), nullptr);
}

TEST_F(DataManageTest, TableArrayFormsOneTablePerName) {
  files["Data/character_level"] = R"({"tableArray": [
      {"tableName": "1001", "dataArray": [{"id": 1, "upCost": 10}, {"id": 3, "upCost": 30}]},
      {"tableName": "1002", "dataArray": [{"id": 3, "upCost": 99}]}]})";
  auto* dm = DataManage::Manage();
  dm->laodDataTable<DCLevel>("Data/character_level", true);
  ASSERT_NE(dm->getData<DCLevel>("1001", 3), nullptr);
  EXPECT_EQ(dm->getData<DCLevel>("1001", 3)->upCost, 30);
  EXPECT_EQ(dm->getData<DCLevel>("1002", 3)->upCost, 99);
  // With true as the second argument the tables are stored under their own tableName, so the
  // lookup by type name finds nothing.
  EXPECT_EQ(dm->getTable<DCLevel>(), nullptr) << "no table is named DCLevel";
}

TEST_F(DataManageTest, FailuresAreLoggedAndEarlierTablesStay) {
  files["Data/map_level"] = R"({"dataArray": [{"id": 4001, "type": 1}]})";
  files["Data/bad_json"] = R"({"dataArray": [{"id": 1,)";
  files["Data/bad_type"] = R"({"dataArray": [{"id": "one"}]})";
  auto* dm = DataManage::Manage();
  engine::Log::Capture cap;
  dm->laodDataTable<DMap>("Data/map_level", false);
  dm->laodDataTable<DMap>("Data/map_level", false);  // the same table name again
  dm->laodDataTable<DSkill>("Data/bad_json", false);
  dm->laodDataTable<DTrap>("Data/bad_type", false);
  dm->laodDataTable<DShop>("Data/missing", false);
  // Five loads: one stores its table, four store nothing new, and three of those four write this
  // text.
  EXPECT_EQ(cap.count("解析失败！   "), 3u);
  EXPECT_TRUE(cap.contains("Data/map_level解析失败！   "));
  EXPECT_TRUE(cap.contains("id: expected integer"));
  // The row from the first load is still there after the second load of the same name failed.
  EXPECT_EQ(dm->getData<DMap>(4001)->type, 1);
  EXPECT_EQ(dm->getTable<DSkill>(), nullptr);
  EXPECT_EQ(dm->getTable<DTrap>(), nullptr);
  EXPECT_EQ(dm->getTable<DShop>(), nullptr);
}

TEST_F(DataManageTest, NullCellsTakeTheDefaultAndAreLogged) {
  files["Data/trap"] = R"({"dataArray": [{"id": 1, "hurt": null, "lw": null, "type": 2},
                                           {"id": 2, "hurt": 7}]})";
  auto* dm = DataManage::Manage();
  engine::Log::Capture cap;
  dm->laodDataTable<DTrap>("Data/trap", false);
  ASSERT_NE(dm->getData<DTrap>(1), nullptr) << "the table loads";
  EXPECT_EQ(dm->getData<DTrap>(1)->hurt, 0);
  // The type stands after the two nulls in the row, so a null cell does not end the reading of its
  // row.
  EXPECT_EQ(dm->getData<DTrap>(1)->type, 2);
  EXPECT_EQ(dm->getData<DTrap>(2)->hurt, 7);
  EXPECT_TRUE(cap.contains("Data/trap: dataArray[0].hurt: null"));
  EXPECT_TRUE(cap.contains("dataArray[0].lw: null"));
  EXPECT_FALSE(cap.contains("解析失败"));
}

TEST_F(DataManageTest, TablesThatFailMidArrayKeepTheOnesBefore) {
  files["Data/character_level"] = R"({"tableArray": [
      {"tableName": "1001", "dataArray": [{"id": 1}]},
      {"tableName": "1001", "dataArray": [{"id": 2}]},
      {"tableName": "1002", "dataArray": [{"id": 1}]}]})";
  auto* dm = DataManage::Manage();
  engine::Log::Capture cap;
  dm->laodDataTable<DCLevel>("Data/character_level", true);
  EXPECT_TRUE(cap.contains("解析失败！"));
  EXPECT_NE(dm->getData<DCLevel>("1001", 1), nullptr);
  // The second "1001" repeats a name already stored and fails, so the "1002" behind it is not
  // reached.
  EXPECT_EQ(dm->getTable("1002"), nullptr) << "parsing stops at the failure";
}

TEST_F(DataManageTest, RandomDropFollowsDropPro) {
  // A dropPro of 0 never drops and 100 drops on each call, so both ends can be checked without
  // allowing for chance.
  DEmeny never;
  never.dropPro = 0;
  never.drop = "9001,1";
  DEmeny always;
  always.dropPro = 100;
  always.drop = "9001,1;9002,3";
  int seen9002 = 0;
  for (int i = 0; i < 400; ++i) {
    EXPECT_EQ(never.getRandomDrop(), 0);
    const int d = always.getRandomDrop();
    ASSERT_TRUE(d == 9001 || d == 9002);
    seen9002 += d == 9002;
  }
  // Weights 1 and 3 give 9002 three times in four, about 300 of 400 draws. The limit of 250 leaves
  // room for chance, and the fixture seeds the generator.
  EXPECT_GT(seen9002, 250) << "weights 1:3";
  DEmeny empty;
  // The chance of 100 lets the call get as far as choosing a package; with an empty drop text
  // there is none, so it answers 0 and logs.
  empty.dropPro = 100;
  engine::Log::Capture cap;
  EXPECT_EQ(empty.getRandomDrop(), 0);
  EXPECT_TRUE(cap.contains("no drop packages"));
}

}  // namespace
