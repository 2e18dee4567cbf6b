#pragma once
#include <optional>
#include <vector>

#include "battle/RefreshPointStorage.h"
#include "battle/SelectPoint.h"
#include "data/Records.h"
#include "engine/core/Math.h"
#include "frame/BaseManage.h"
#include "frame/WeightRandom.h"

// The current map: its record and what its point texts say — the squad's birth points, the
// survivor points, the enemy refresh pool — and the map's goals (time limit, kill goals,
// hostages to rescue). The map loader calls init each time a map is loaded or re-entered.
class MapManage : public BaseManage<MapManage> {
 public:
  void init(const DMap& dMap);

  // The current map record; nullptr before the first init.
  const DMap* curMapDat() const { return dMap ? &*dMap : nullptr; }

  // One of the birth points, uniformly at random; also kept as RoleBirthPoint.
  engine::Vector3 getBirthPoint();

  const std::vector<engine::Vector3>& SurvivorsPoint() const { return survivorsPoint; }
  // Role types of the starting squad, in order.
  const std::vector<int>& initialRoleList() const { return _initialRoleList; }
  // (role type, weight) of the survivor roles.
  const std::vector<WeightItem>& roleWeightList() const { return _roleWeightList; }
  // First and last id of the map's spawn rows.
  engine::Vector2 enemyRefreshRect() const { return _enemyRefreshRect; }

  engine::Vector3 getRefreshPoint(const SelectPoint& select, bool removePoint);
  void alsoRefreshPoint(const engine::Vector3& vp);
  void resetRefreshPoint();

  RefreshPointStorage refreshPoint;
  std::vector<engine::Vector3> birthPoint;
  engine::Vector3 RoleBirthPoint{0.0f};
  int limiTime = 0;
  int rescueNumber = 0;
  // (enemy id, required kills) on a kill map.
  std::vector<engine::Vector2> killInfo;

 private:
  void parseMapSet(const DMap& map, std::vector<engine::Vector3>& refreshPoints);

  std::vector<int> _initialRoleList;
  std::vector<WeightItem> _roleWeightList;
  engine::Vector2 _enemyRefreshRect{0.0f};
  std::vector<engine::Vector3> survivorsPoint;
  std::optional<DMap> dMap;
};
