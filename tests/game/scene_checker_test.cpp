#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compose/SceneChecker.h"
#include "data/DataManage.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "run_command.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = KR_FIXTURES_DIR;
const fs::path kSceneFixtures = kFixtures / "checker" / "scenes";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An assets folder in the temp directory: the valid data set with the map records of the
// scene fixtures, map_1 a floor with a house on a survivor point and a walled yard round a
// refresh point and a guide volume, map_2 missing and map_3 without a floor.
class SceneCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("kr_scenes_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root / "Scenes");
    fs::copy(kFixtures / "checker" / "valid" / "Data", root / "Data");
    fs::copy_file(kSceneFixtures / "map_level.json", root / "Data" / "map_level.json",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(kSceneFixtures / "arena.scene.json", root / "Scenes" / "map_1.scene.json");
    fs::copy_file(kSceneFixtures / "nofloor.scene.json", root / "Scenes" / "map_3.scene.json");
  }
  void TearDown() override {
    DataManage::setLoader(nullptr);
    fs::remove_all(root);
  }

  // The map and spawn tables of the folder, loaded as the game loads them.
  void loadTables(DataManage& data) {
    const fs::path dataDir = root;
    DataManage::setLoader(
        [dataDir](const std::string& path) { return readFile(dataDir / (path + ".json")); });
    data.laodDataTable<DMap>("Data/map_level", false);
    data.laodDataTable<DERefresh>("Data/monster_refresh", false);
  }

  fs::path root;
};

TEST_F(SceneCheckTest, ReportsEachPointOffTheMeshOrWalledOffAndEachMissingScene) {
  engine::Engine world;  // the check loads its scenes next to this world's, then drops them
  DataManage data;
  loadTables(data);
  const std::string resourcesBefore = engine::Resources::root();

  SceneChecker checker(root.string(), data.tables());
  checker.run();

  std::vector<std::string> got;
  for (const auto& p : checker.problems())
    got.push_back(p.table + " " + p.id + " " + p.field + ": " + p.message);
  const std::vector<std::string> expected = {
      "DMap 4001 mapSet: point -10:5 on map_1 cannot be reached from birth point 0:0 of DMap "
      "4001",
      "DMap 4001 rolePos: point 5:5 on map_1 is not on the navigation mesh (inside obstacle "
      "'Map/Buildings/House')",
      "DMap 4004 mapSet: point 0:0 on map_1 cannot be reached from birth point -10:5 of DMap 4004",
      "Scenes map_1 GuideTriggers/NGTrigger_3: guide volume at -10:5 cannot be reached from birth "
      "point 0:0",
      "DMap 4002 map: scene map_2 not found (no Scenes/map_2.scene.json)",
      "Scenes map_3 navmesh: no navigation mesh: the scene needs a floor tagged \"Floor\" with a "
      "NavMeshSource",
  };
  EXPECT_EQ(got, expected);

  // Every other point of map 4001 was checked: the other birth-flagged and refresh points,
  // the second survivor, the trap, the box, the carrier, the camera target and the spawn
  // row's fixed point.
  ASSERT_EQ(checker.reports().size(), 3u);
  const SceneReport& arena = checker.reports()[0];
  EXPECT_EQ(arena.scene, "map_1");
  EXPECT_TRUE(arena.loaded && arena.navMesh);
  EXPECT_EQ(arena.maps, 2);
  EXPECT_EQ(arena.points, 12);
  EXPECT_GT(arena.polygons, 0);
  EXPECT_FALSE(checker.reports()[1].loaded);
  EXPECT_EQ(checker.reports()[1].text(), "map_2: 1 map, not loaded");
  EXPECT_EQ(checker.reports()[2].text(), "map_3: 1 map, no navigation mesh");

  // The caller's world and resource root are as they were.
  EXPECT_EQ(engine::Resources::root(), resourcesBefore);
  EXPECT_EQ(world.findScene("map_1"), nullptr);
}

CommandResult checkData(const fs::path& assets) {
  return runCommand(std::string(KR_KETTLERUN_EXE) + " --check-data --assets '" + assets.string() +
                    "' 2>/dev/null");
}

TEST_F(SceneCheckTest, CommandLinePrintsEverySceneAndFailsOnAScenePoint) {
  const CommandResult valid = checkData(kFixtures / "checker" / "valid");
  EXPECT_EQ(valid.status, 0) << valid.out;
  EXPECT_NE(valid.out.find("  scene map_1: 1 map, "), std::string::npos) << valid.out;
  EXPECT_NE(valid.out.find(" polygons, nav mesh built in "), std::string::npos) << valid.out;
  EXPECT_NE(valid.out.find("  scene map_2: 1 map, "), std::string::npos) << valid.out;

  const CommandResult faulty = checkData(root);
  EXPECT_NE(faulty.status, 0);
  for (const char* line :
       {"\nDMap 4001 rolePos: point 5:5 on map_1 is not on the navigation mesh (inside obstacle "
        "'Map/Buildings/House')\n",
        "\nDMap 4002 map: scene map_2 not found (no Scenes/map_2.scene.json)\n",
        "\n  scene map_2: 1 map, not loaded\n"})
    EXPECT_NE(faulty.out.find(line), std::string::npos) << line << "\n" << faulty.out;
}

}  // namespace
