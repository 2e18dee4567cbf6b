#pragma once
#include <map>
#include <string>
#include <vector>

#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/core/Math.h"

// One fault found on a scene, at the record and field that place the point.
struct SceneProblem {
  std::string table;  // "DMap", "DERefresh" or "Scenes" (the scene itself)
  std::string id;     // record id, or the scene name
  std::string field;
  std::string message;
};

// What the scene check found about one map scene.
struct SceneReport {
  std::string scene;  // "map_1"
  bool loaded = false;
  bool navMesh = false;  // its navigation mesh was built
  int maps = 0;          // DMap records that name it
  int points = 0;        // points of those records checked on it
  int polygons = 0;      // of its navigation mesh
  double buildMs = 0.0;
  // "map_1: 5 maps, 412 polygons, nav mesh built in 12.3 ms, 160 points"
  std::string text() const;
};

// Loads every map scene a DMap record names ("Scenes/map_{map}.scene.json" under the assets
// folder), builds its navigation mesh the way a battle does, and checks that every point the
// records place on it lies on the mesh and can be walked to from every birth point of the same
// record: mapSet birth and refresh points, rolePos survivors, dropPro boxes, trap positions,
// the carrier, the lensMove camera target and the fixed spawn points of the record's spawn rows.
class SceneChecker {
 public:
  // How far a point may be from the mesh and still count as on it.
  static constexpr float kHorizontalTolerance = 0.3f;
  static constexpr float kVerticalTolerance = 0.5f;

  SceneChecker(std::string assetsRoot, const std::map<std::string, DataTable>& tables);

  // Checks every scene; returns the number of problems.
  int run();

  const std::vector<SceneProblem>& problems() const { return problems_; }
  int checkCount() const { return checks_; }
  const std::vector<SceneReport>& reports() const { return reports_; }

 private:
  struct Point {
    std::string table;  // "DMap" or "DERefresh"
    int id = 0;
    std::string field;
    engine::Vector3 position{0.0f};
  };
  struct MapPoints {
    int mapId = 0;
    std::vector<engine::Vector3> births;
    std::vector<Point> points;  // births included
  };

  std::vector<MapPoints> pointsOf(int sceneNumber) const;
  void checkScene(int sceneNumber, const std::vector<int>& mapIds);
  void problem(std::string table, std::string id, std::string field, std::string message);

  std::string root_;
  const std::map<std::string, DataTable>& tables_;
  std::vector<SceneProblem> problems_;
  std::vector<SceneReport> reports_;
  int checks_ = 0;
};
