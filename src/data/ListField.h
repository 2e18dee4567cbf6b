#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

// Parsing of the small list formats inside table texts: ";" between entries, "," between the
// values of an entry, ":" between the x and z of a map position.
//
// Deliberate: a text that does not follow its format does not fail the caller. The field is
// logged with its table, record id and name, and the parse yields what it could read of it
// (whole entries only) — an empty or default value at worst — so one bad cell cannot stop a
// battle.
struct ListContext {
  std::string_view table;
  int id = 0;
  std::string_view field;
};

namespace ListField {

// Splits at `sep`, keeping empty parts ("a;;b" → "a", "", "b"); an empty text gives no parts.
std::vector<std::string> split(std::string_view text, char sep);
std::string_view trim(std::string_view text);

// Whole-text numbers: false (and `out` untouched) unless the text is exactly one number.
bool parseInt(std::string_view text, int& out);
bool parseFloat(std::string_view text, float& out);

// "a,b,c" → {a, b, c}
std::vector<int> ints(std::string_view text, const ListContext& ctx, char sep = ',');
// "a,b;c,d" → {{a, b}, {c, d}}: every entry exactly two integers.
std::vector<std::pair<int, int>> intPairs(std::string_view text, const ListContext& ctx);
// "x:z" → (x, 0, z); false (and `out` untouched) unless the text is exactly one position.
bool parsePoint(std::string_view text, engine::Vector3& out);

// "x:z;x:z" → {(x, 0, z), ...}
std::vector<engine::Vector3> points(std::string_view text, const ListContext& ctx);
// "x:z" → (x, 0, z); `fallback` when the text is not a position.
engine::Vector3 point(std::string_view text, const ListContext& ctx,
                      engine::Vector3 fallback = engine::Vector3(0.0f));
// "id,x:z,x:z;id,x:z" (map traps and boxes): every entry an id and at least one position; an
// entry with a bad part is dropped whole.
struct IdWithPoints {
  int id = 0;
  std::vector<engine::Vector3> points;
};
std::vector<IdWithPoints> idsWithPoints(std::string_view text, const ListContext& ctx);

// "x:z:flag;..." (a map's points): flag exactly "1" marks a squad birth point, any other flag an
// enemy refresh point. Entries in order.
struct MapSetEntry {
  engine::Vector3 point;
  bool birth = false;
};
std::vector<MapSetEntry> mapSet(std::string_view text, const ListContext& ctx);

// "from:to" or "from,to" (given separator) → (from, to); (0, 0) for an empty text.
engine::Vector2 range(std::string_view text, const ListContext& ctx, char sep = ':');

// Logs one malformed field (used by the parsers above and by callers with formats of their own).
void reportMalformed(const ListContext& ctx, std::string_view text, std::string_view why);

}  // namespace ListField
