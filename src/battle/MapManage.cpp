#include "battle/MapManage.h"

#include <string>

#include "data/ListField.h"
#include "data/TypeConstants.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {
constexpr const char* kTable = "map_level";
}

void MapManage::init(const DMap& record) {
  _initialRoleList.clear();
  _roleWeightList.clear();
  birthPoint.clear();
  killInfo.clear();
  survivorsPoint.clear();
  DMap copy = record;  // the record may be our own current one
  dMap = std::move(copy);
  const DMap& map = *dMap;
  const int id = map.id;

  const ListContext typeParaCtx{kTable, id, "typePara"};
  rescueNumber = 0;
  if (map.type == MapType::Kill) {
    for (const auto& [enemy, kills] : ListField::intPairs(map.typePara, typeParaCtx))
      killInfo.emplace_back(static_cast<float>(enemy), static_cast<float>(kills));
  } else if (map.type == MapType::Reward || map.type == MapType::Rescue) {
    int limit = 0;
    if (ListField::parseInt(map.typePara, limit))
      limiTime = limit;
    else
      ListField::reportMalformed(typeParaCtx, map.typePara, "not a time limit; limit kept");
  } else if (map.type == MapType::SurvivorRole) {
    // Deliberate: a survivor map names its number of hostages to rescue in typePara, as the
    // other goal types name theirs. The readers divide by it and compare against it, so a
    // missing, zero or unreadable value falls back to one hostage.
    int hostages = 0;
    if (ListField::parseInt(map.typePara, hostages) && hostages > 0) {
      rescueNumber = hostages;
    } else {
      ListField::reportMalformed(typeParaCtx, map.typePara,
                                 "not a positive number of hostages; using 1");
      rescueNumber = 1;
    }
  }

  _initialRoleList = ListField::ints(map.initialRole, {kTable, id, "initialRole"});
  if (_initialRoleList.empty())
    ListField::reportMalformed({kTable, id, "initialRole"}, map.initialRole, "no starting role");

  if (!map.rolePos.empty())
    survivorsPoint = ListField::points(map.rolePos, {kTable, id, "rolePos"});

  if (!map.roleWeight.empty()) {
    for (const auto& [roleType, weight] :
         ListField::intPairs(map.roleWeight, {kTable, id, "roleWeight"}))
      _roleWeightList.push_back(WeightItem{roleType, weight});
  }

  _enemyRefreshRect = ListField::range(map.monsterList, {kTable, id, "monsterList"}, ',');

  std::vector<engine::Vector3> refreshPoints;
  parseMapSet(map, refreshPoints);
  refreshPoint.init(std::move(refreshPoints));
}

void MapManage::parseMapSet(const DMap& map, std::vector<engine::Vector3>& refreshPoints) {
  for (const ListField::MapSetEntry& e : ListField::mapSet(map.mapSet, {kTable, map.id, "mapSet"}))
    (e.birth ? birthPoint : refreshPoints).push_back(e.point);
}

engine::Vector3 MapManage::getBirthPoint() {
  if (birthPoint.empty()) {
    // Deliberate: a map without birth points puts the squad at the origin instead of failing.
    engine::Log::Warning("MapManage: map ", dMap ? dMap->id : 0,
                         " has no birth point; the squad starts at (0, 0, 0)");
    RoleBirthPoint = engine::Vector3(0.0f);
    return RoleBirthPoint;
  }
  RoleBirthPoint = birthPoint[static_cast<size_t>(
      engine::Random::Range(0, static_cast<int>(birthPoint.size())))];
  return RoleBirthPoint;
}

engine::Vector3 MapManage::getRefreshPoint(const SelectPoint& select, bool removePoint) {
  engine::Vector3 point(0.0f);
  if (refreshPoint.tryGetRefreshPoint(select, removePoint, point)) return point;
  // Deliberate: with no refresh point left (a map without any, or all taken out) spawns fall
  // back to the squad's birth point instead of reading past an empty pool.
  engine::Log::Warning("MapManage: map ", dMap ? dMap->id : 0,
                       " has no refresh point left; using the squad's birth point");
  return RoleBirthPoint;
}

void MapManage::alsoRefreshPoint(const engine::Vector3& vp) {
  refreshPoint.alsoPoint(vp);
}

void MapManage::resetRefreshPoint() {
  refreshPoint.reset();
}
