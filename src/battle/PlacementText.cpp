/*
 * Reads the placement column of a map record into ids with ground positions. The text is cut at
 * ";" into entries, then at "," into an id and its positions, and parseNumberPair reads the "x:z"
 * pairs. A bad part costs only itself, not the rest of the text.
 */
#include "battle/PlacementText.h"

#include <exception>

#include "engine/core/Log.h"

namespace {

// Empty pieces are kept, so "a,,b" gives three, and the result has at least one piece. That is why
// parts[0] below exists for any entry.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(sep, start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

}  // namespace

bool parseNumberPair(const std::string& text, engine::Vector2& out) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  try {
    // std::stof throws on text without a number or out of range; out is assigned after both
    // conversions, so a failure leaves it unchanged.
    out = engine::Vector2(std::stof(text.substr(0, colon)), std::stof(text.substr(colon + 1)));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<Placement> parsePlacements(const std::string& text, int mapId, const char* column) {
  std::vector<Placement> out;
  if (text.empty()) return out;
  for (const std::string& entry : split(text, ';')) {
    // A closing ";" leaves an empty last piece, which is not an error.
    if (entry.empty()) continue;
    const std::vector<std::string> parts = split(entry, ',');
    Placement p;
    try {
      p.id = std::stoi(parts[0]);
    } catch (const std::exception&) {
      engine::Log::Error("DMap ", mapId, " ", column, ": cannot read the id of '", entry, "'");
      continue;
    }
    for (size_t i = 1; i < parts.size(); ++i) {
      engine::Vector2 xz;
      if (parseNumberPair(parts[i], xz))
        p.points.emplace_back(xz.x, 0.0f, xz.y);
      else
        engine::Log::Error("DMap ", mapId, " ", column, " ", p.id, ": cannot read the position '",
                           parts[i], "'");
    }
    // "5,1.5:2,3:-4" gives id 5 with (1.5, 0, 2) and (3, 0, -4). An entry with no readable
    // position is still kept, with no points.
    out.push_back(std::move(p));
  }
  return out;
}
