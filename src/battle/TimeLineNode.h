/*
 * Plain record whose optional members can tell an absent tip or unit list from an empty one.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

// One spawn event of the timeline.
struct TimeLineNode {
  int time = 0;
  int reward = 0;
  std::optional<std::string> timeTips;
  std::optional<std::vector<int>> enemyList;
  std::optional<std::vector<int>> bossList;
  engine::Vector3 enemyBornPoint{0.0f};
};
