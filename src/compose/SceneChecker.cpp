/*
 * Checks the points that map records place on their scenes. run groups the records by scene
 * number; checkScene then loads each scene, builds a navigation mesh, has pointsOf read the points
 * out of the record texts, and tests them for lying on the mesh and being reachable. Faults
 * collect in problems_, one SceneReport per scene in reports_, and checks_ counts the tests made;
 * none of the three is cleared at the start of a run, so they add up over repeated runs. A scene
 * that fails to load or yields no mesh ends its check early but still leaves a report.
 */
#include "compose/SceneChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "compose/GameComponents.h"
#include "data/ListField.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshGather.h"
#include "engine/scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector3;

std::string sceneName(int map) {
  return "map_" + std::to_string(map);
}

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// Height is left out: (3, 0, -1.5) becomes "3:-1.5".
std::string pointText(const Vector3& p) {
  return number(p.x) + ":" + number(p.z);
}

// Walks up the parents and puts each name in front, so a Box under Walls under Level reads
// "Level/Walls/Box".
std::string objectPath(const engine::GameObject* go) {
  std::string path = go->name();
  for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

// An obstacle of the scene, by the object that adds it.
struct NamedObstacle {
  std::string path;
  engine::NavBox box;
};

// Why a point is off the mesh: the obstacle it stands in or against, if any.
std::string whyOffMesh(const Vector3& p, const std::vector<NamedObstacle>& obstacles,
                       float radius) {
  // Containing obstacles are looked for over the whole list first, so a point inside one box and
  // merely near an earlier one is blamed on the box it is in. The point is moved to each box's
  // centre height, which leaves the height out of the test.
  for (const auto& o : obstacles) {
    const Vector3 q(p.x, o.box.center.y, p.z);
    if (o.box.contains(q)) return "inside obstacle '" + o.path + "'";
  }
  for (const auto& o : obstacles) {
    const Vector3 q(p.x, o.box.center.y, p.z);
    if (o.box.contains(q, radius + 0.1f))
      return "closer than the agent radius to obstacle '" + o.path + "'";
  }
  return "off the walkable floor";
}

}  // namespace

std::string SceneReport::text() const {
  std::ostringstream out;
  out << scene << ": " << maps << (maps == 1 ? " map" : " maps");
  if (!loaded) {
    out << ", not loaded";
    return out.str();
  }
  if (!navMesh) {
    out << ", no navigation mesh";
    return out.str();
  }
  char ms[32];
  std::snprintf(ms, sizeof ms, "%.1f", buildMs);
  out << ", " << polygons << " polygons, nav mesh built in " << ms << " ms, " << points
      << " points";
  return out.str();
}

SceneChecker::SceneChecker(std::string assetsRoot, const std::map<std::string, DataTable>& tables)
    : root_(std::move(assetsRoot)), tables_(tables) {}

void SceneChecker::problem(std::string table, std::string id, std::string field,
                           std::string message) {
  problems_.push_back({std::move(table), std::move(id), std::move(field), std::move(message)});
}

int SceneChecker::run() {
  auto maps = tables_.find("DMap");
  // Without map records there is nothing to check; pointsOf relies on this, as its at("DMap")
  // would throw.
  if (maps == tables_.end()) return 0;
  std::map<int, std::vector<int>> byScene;  // scene number → map ids, in table order
  // Records that share a scene are grouped so that the scene is loaded and its mesh built once for
  // all of them; maps 1 and 2 both on scene 3 give 3 → {1, 2}.
  for (const DMap* m : maps->second.records<DMap>()) byScene[m->map].push_back(m->id);

  // Scenes are built in an engine of our own unless one is running (tests), and in additive
  // mode, so whatever the caller has loaded stays.
  std::optional<engine::Engine> ownEngine;
  if (!engine::Engine::hasCurrent()) ownEngine.emplace();
  registerGameComponents();  // the scenes name the game's own components too
  const std::string previousRoot = engine::Resources::root();
  engine::Resources::setRoot(root_);
  for (const auto& [number, ids] : byScene) checkScene(number, ids);
  engine::Resources::setRoot(previousRoot);
  return static_cast<int>(problems_.size());
}

// Makes one MapPoints for each record on this scene. Points of spawn rows keep their own table and
// id, so a fault names the DERefresh row that holds the point rather than the map.
std::vector<SceneChecker::MapPoints> SceneChecker::pointsOf(int sceneNumber) const {
  std::vector<MapPoints> out;
  const DataTable& maps = tables_.at("DMap");
  auto rows = tables_.find("DERefresh");
  engine::Log::Capture quiet;  // malformed texts are the data check's to report
  for (const DMap* m : maps.records<DMap>()) {
    if (m->map != sceneNumber) continue;
    MapPoints mp;
    mp.mapId = m->id;
    auto add = [&](const char* field, const Vector3& p) {
      mp.points.push_back({"DMap", m->id, field, p});
    };
    for (const ListField::MapSetEntry& e :
         ListField::mapSet(m->mapSet, {"DMap", m->id, "mapSet"})) {
      if (e.birth) mp.births.push_back(e.point);
      add("mapSet", e.point);
    }
    const ListContext ctx{"DMap", m->id, "rolePos"};
    for (const Vector3& p : ListField::points(m->rolePos, ctx)) add("rolePos", p);
    auto addIdPoints = [&](const char* field, const std::string& text) {
      for (const auto& entry : ListField::idsWithPoints(text, {"DMap", m->id, field}))
        for (const Vector3& p : entry.points) add(field, p);
    };
    addIdPoints("dropPro", m->dropPro);
    addIdPoints("trap", m->trap);
    Vector3 p;
    // The carrier position counts when carrierCome is above 0; otherwise its text is not even
    // parsed. A point text that does not parse is skipped here without a problem.
    if (m->carrierCome > 0 && ListField::parsePoint(m->carrierPos, p)) add("carrierPos", p);
    if (ListField::parsePoint(m->lensMove, p)) add("lensMove", p);
    if (rows != tables_.end()) {
      const ListContext listCtx{"DMap", m->id, "monsterList"};
      const engine::Vector2 range = ListField::range(m->monsterList, listCtx, ',');
      // Deliberate: the rows of the range are found among the table's records, in id order, not
      // by walking every id of the range (a range of two billion ids is reported elsewhere).
      const int from = std::max(1, static_cast<int>(range.x));
      // Both ends are inclusive: a range of 101 to 103 takes rows 101, 102 and 103. An upper end
      // below the lower one matches no row.
      const int to = static_cast<int>(range.y);
      std::vector<const DERefresh*> inRange;
      for (const DERefresh* row : rows->second.records<DERefresh>())
        if (row->id >= from && row->id <= to) inRange.push_back(row);
      std::sort(inRange.begin(), inRange.end(),
                [](const DERefresh* a, const DERefresh* b) { return a->id < b->id; });
      for (const DERefresh* row : inRange)
        if (ListField::parsePoint(row->point, p))
          mp.points.push_back({"DERefresh", row->id, "point", p});
    }
    out.push_back(std::move(mp));
  }
  return out;
}

void SceneChecker::checkScene(int sceneNumber, const std::vector<int>& mapIds) {
  SceneReport report;
  report.scene = sceneName(sceneNumber);
  report.maps = static_cast<int>(mapIds.size());
  const std::string file = "Scenes/" + report.scene + ".scene.json";

  ++checks_;
  std::error_code ec;
  // The file is looked for first so that a missing scene is reported against each map record that
  // names it, not as a load fault of the scene.
  if (!fs::is_regular_file(fs::path(root_) / file, ec)) {
    for (int id : mapIds)
      problem("DMap", std::to_string(id), "map",
              "scene " + report.scene + " not found (no " + file + ")");
    reports_.push_back(report);
    return;
  }

  engine::Scene* scene = nullptr;
  {
    engine::Log::Capture capture;
    scene = engine::SceneManager::LoadScene(report.scene, engine::LoadSceneMode::Additive);
    for (const auto& line : capture.lines())
      if (line.level >= engine::LogLevel::Warning)
        problem("Scenes", report.scene, "file", line.text);
  }
  if (!scene) {
    // Adds a general message when the load logged nothing. If it did log, the last problem already
    // carries this scene's name as its id; map records use numeric ids, so they cannot be mistaken
    // for it.
    if (problems_.empty() || problems_.back().id != report.scene)
      problem("Scenes", report.scene, "file", "the scene could not be loaded");
    reports_.push_back(report);
    return;
  }
  report.loaded = true;

  std::vector<const engine::GameObject*> owners;  // of each obstacle, to name it in problems
  engine::NavMeshBuildInput input;
  engine::NavMesh mesh;
  {
    engine::Log::Capture capture;  // a failed build is reported below
    input = engine::GatherNavMeshInput(*scene, {}, &owners);
    mesh.Build(input);
    // Sources the build had to skip (sizes or positions out of range) are the scene's faults.
    for (const auto& line : capture.lines())
      if (line.level == engine::LogLevel::Warning &&
          line.text.find("skipping") != std::string::npos)
        problem("Scenes", report.scene, "navmesh", line.text);
  }
  report.navMesh = mesh.isValid();
  report.polygons = mesh.polygonCount();
  report.buildMs = mesh.buildTimeMs();
  ++checks_;
  if (!mesh.isValid()) {
    problem("Scenes", report.scene, "navmesh",
            "no navigation mesh: the scene needs a floor tagged \"Floor\" with a NavMeshSource");
    engine::Engine::current().unloadScene(scene);
    reports_.push_back(report);
    return;
  }

  std::vector<NamedObstacle> obstacles;
  for (size_t i = 0; i < input.obstacles.size(); ++i)
    obstacles.push_back({objectPath(owners[i]), input.obstacles[i]});
  const float radius = mesh.agentSettings().radius;
  const Vector3 extents(1.0f, 2.0f, 1.0f);
  // Where a point lands on the mesh, or nothing when it is off it.
  auto onMesh = [&](const Vector3& p) -> std::optional<Vector3> {
    auto q = mesh.FindNearestPoint(p, extents);
    if (!q) return std::nullopt;
    // The horizontal offset is measured in a straight line: 0.2 in x and 0.2 in z give about 0.28
    // and pass, while 0.3 and 0.1 give about 0.32 and fail the 0.3 limit.
    const float dx = q->x - p.x, dz = q->z - p.z;
    if (std::sqrt(dx * dx + dz * dz) > kHorizontalTolerance ||
        std::fabs(q->y - p.y) > kVerticalTolerance)
      return std::nullopt;
    return q;
  };

  const std::vector<MapPoints> maps = pointsOf(sceneNumber);
  for (const MapPoints& mp : maps) {
    // Births that are off the mesh are left out as starting points; each is still in mp.points, so
    // it gets its own problem below. If none remains, the points of this map are tested for lying
    // on the mesh but not for reachability.
    std::vector<std::pair<Vector3, Vector3>> births;  // as written, on the mesh
    for (const Vector3& b : mp.births)
      if (auto q = onMesh(b)) births.emplace_back(b, *q);
    // Each spot once per record and field: refresh points repeat across a map's rows.
    std::set<std::tuple<std::string, int, std::string, float, float>> seen;
    for (const Point& pt : mp.points) {
      if (!seen.emplace(pt.table, pt.id, pt.field, pt.position.x, pt.position.z).second) continue;
      ++report.points;
      ++checks_;
      const std::string where = "point " + pointText(pt.position) + " on " + report.scene;
      const auto q = onMesh(pt.position);
      if (!q) {
        problem(pt.table, std::to_string(pt.id), pt.field,
                where + " is not on the navigation mesh (" +
                    whyOffMesh(pt.position, obstacles, radius) + ")");
        continue;
      }
      for (const auto& [written, from] : births) {
        ++checks_;
        if (!mesh.IsReachable(from, *q)) {
          problem(pt.table, std::to_string(pt.id), pt.field,
                  where + " cannot be reached from birth point " + pointText(written) +
                      " of DMap " + std::to_string(mp.mapId));
          // One unreachable birth is enough for a problem; stopping here keeps a cut-off point
          // from being listed once per birth.
          break;
        }
      }
    }
  }

  // The guide's trigger volumes must stand where the squad can walk into them.
  std::optional<std::pair<Vector3, Vector3>> birth;
  // Keeps the first birth point on the mesh among all maps of the scene; the !birth test passes
  // over later ones. Volumes belong to the scene, not to a record, so one start stands for them
  // all.
  for (const MapPoints& mp : maps)
    for (const Vector3& b : mp.births)
      if (auto q = onMesh(b); q && !birth) birth.emplace(b, *q);
  for (engine::GameObject* root : scene->GetRootGameObjects()) {
    if (root->name() != "GuideTriggers") continue;
    for (engine::Transform* child : root->transform()->children()) {
      const Vector3 at = child->position();
      const std::string field = "GuideTriggers/" + child->gameObject()->name();
      const std::string where = "guide volume at " + pointText(at);
      ++checks_;
      // The volume's own height is replaced by 0, because its centre may sit above the floor by
      // more than the vertical tolerance: one at y 1 would fail the 0.5 limit over a floor at 0.
      const auto q = onMesh(Vector3(at.x, 0.0f, at.z));
      if (!q) {
        problem(
            "Scenes", report.scene, field,
            where + " is not on the navigation mesh (" + whyOffMesh(at, obstacles, radius) + ")");
      } else if (birth && !mesh.IsReachable(birth->second, *q)) {
        problem("Scenes", report.scene, field,
                where + " cannot be reached from birth point " + pointText(birth->first));
      }
    }
  }
  engine::Engine::current().unloadScene(scene);
  reports_.push_back(report);
}
