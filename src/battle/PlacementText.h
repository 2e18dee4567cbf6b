#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

// The placement texts of a map record ("trap", "dropPro"): entries separated by ";", each an id
// followed by positions, all separated by ","; a position is x and z separated by ":".
struct Placement {
  int id = 0;
  std::vector<engine::Vector3> points;  // (x, 0, z), in text order
};

// Unreadable ids and positions are logged with the map and column and skipped.
std::vector<Placement> parsePlacements(const std::string& text, int mapId, const char* column);

// "a:b" as two numbers; false when the text is not two numbers.
bool parseNumberPair(const std::string& text, engine::Vector2& out);
