/*
 * Turns the packed text cells of the tables into numbers, positions and ranges. The list readers
 * cut a cell with split, test the pieces with parseInt, parseFloat or parsePoint, hand a bad entry
 * to reportMalformed and go on with the next, so one typo costs an entry and not the whole cell.
 * The parse functions log nothing and leave their output untouched on failure; their callers
 * decide what to report.
 */
#include "data/ListField.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace ListField {

// Blank pieces are kept so that callers can count fields: "a;;b;" gives "a", "", "b", "". Empty
// text gives no pieces, not one blank piece.
std::vector<std::string> split(std::string_view text, char sep) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  size_t start = 0;
  while (true) {
    size_t pos = text.find(sep, start);
    parts.emplace_back(
        text.substr(start, pos == std::string_view::npos ? text.size() - start : pos - start));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return parts;
}

// The result is a view into the caller's text, which must outlive it.
std::string_view trim(std::string_view text) {
  const char* ws = " \t\r\n";
  size_t b = text.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(ws);
  return text.substr(b, e - b + 1);
}

bool parseInt(std::string_view text, int& out) {
  text = trim(text);
  if (text.empty()) return false;
  // from_chars accepts a minus sign but no leading plus.
  if (text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: "12x" and values beyond int both fail.
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  out = value;
  return true;
}

bool parseFloat(std::string_view text, float& out) {
  text = trim(text);
  if (text.empty()) return false;
  // strtof needs a terminating zero, which a string_view does not promise.
  std::string copy(text);
  char* end = nullptr;
  float value = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  out = value;
  return true;
}

void reportMalformed(const ListContext& ctx, std::string_view text, std::string_view why) {
  engine::Log::Error("表 ", ctx.table, " id ", ctx.id, " 字段 ", ctx.field, " 格式错误 (", why,
                     "): \"", text, "\"");
}

std::vector<int> ints(std::string_view text, const ListContext& ctx, char sep) {
  std::vector<int> out;
  if (trim(text).empty()) return out;
  for (const std::string& part : split(text, sep)) {
    int v = 0;
    // A blank piece counts as malformed here: with ',' as separator, "1,,3" is reported and gives
    // 1 and 3.
    if (!parseInt(part, v)) {
      reportMalformed(ctx, text, "not an integer: \"" + part + "\"");
      continue;
    }
    out.push_back(v);
  }
  return out;
}

std::vector<std::pair<int, int>> intPairs(std::string_view text, const ListContext& ctx) {
  std::vector<std::pair<int, int>> out;
  if (trim(text).empty()) return out;
  for (const std::string& entry : split(text, ';')) {
    if (trim(entry).empty()) continue;  // a trailing ";" is harmless
    auto values = split(entry, ',');
    int a = 0, b = 0;
    // "1,50;2;3,20" gives (1,50) and (3,20), with "2" reported.
    if (values.size() != 2 || !parseInt(values[0], a) || !parseInt(values[1], b)) {
      reportMalformed(ctx, text, "entry \"" + entry + "\" is not two integers");
      continue;
    }
    out.emplace_back(a, b);
  }
  return out;
}

// Positions lie in the ground plane with y at 0: "3:-2.5" becomes (3, 0, -2.5).
bool parsePoint(std::string_view text, engine::Vector3& out) {
  auto xz = split(trim(text), ':');
  float x = 0, z = 0;
  if (xz.size() != 2 || !parseFloat(xz[0], x) || !parseFloat(xz[1], z)) return false;
  out = engine::Vector3(x, 0.0f, z);
  return true;
}

// Blank text is reported too and gives the fallback, whereas points takes it as an empty list.
engine::Vector3 point(std::string_view text, const ListContext& ctx, engine::Vector3 fallback) {
  engine::Vector3 p;
  if (parsePoint(text, p)) return p;
  reportMalformed(ctx, text, "not a position x:z");
  return fallback;
}

std::vector<engine::Vector3> points(std::string_view text, const ListContext& ctx) {
  std::vector<engine::Vector3> out;
  if (trim(text).empty()) return out;
  for (const std::string& entry : split(text, ';')) {
    if (trim(entry).empty()) continue;
    engine::Vector3 p;
    if (!parsePoint(entry, p)) {
      reportMalformed(ctx, text, "entry \"" + entry + "\" is not a position x:z");
      continue;
    }
    out.push_back(p);
  }
  return out;
}

std::vector<IdWithPoints> idsWithPoints(std::string_view text, const ListContext& ctx) {
  std::vector<IdWithPoints> out;
  for (const std::string& entry : split(trim(text), ';')) {
    if (trim(entry).empty()) continue;
    // A nonblank entry splits into at least one piece, so parts[0] exists.
    auto parts = split(entry, ',');
    IdWithPoints row;
    if (!parseInt(parts[0], row.id)) {
      reportMalformed(ctx, text, "entry \"" + entry + "\" does not start with an id");
      continue;
    }
    if (parts.size() < 2) {
      reportMalformed(ctx, text, "entry \"" + entry + "\" has no position");
      continue;
    }
    bool ok = true;
    // The first bad position ends the loop and drops the whole entry, id included: "7,1:2,x" adds
    // no row, while "7,1:2,3:4" gives id 7 with two points.
    for (size_t i = 1; i < parts.size() && ok; ++i) {
      engine::Vector3 p;
      ok = parsePoint(parts[i], p);
      if (ok)
        row.points.push_back(p);
      else
        reportMalformed(ctx, text, "\"" + parts[i] + "\" is not a position x:z");
    }
    if (ok) out.push_back(std::move(row));
  }
  return out;
}

std::vector<MapSetEntry> mapSet(std::string_view text, const ListContext& ctx) {
  std::vector<MapSetEntry> out;
  for (const std::string& entry : split(trim(text), ';')) {
    if (trim(entry).empty()) continue;  // a trailing ";"
    const auto parts = split(entry, ':');
    float x = 0, z = 0;
    // The flag must be present, but any value other than "1" reads as false: "2:5:1" is true,
    // "2:5:0" is false.
    if (parts.size() != 3 || !parseFloat(parts[0], x) || !parseFloat(parts[1], z) ||
        trim(parts[2]).empty()) {
      reportMalformed(ctx, text, "entry \"" + entry + "\" is not x:z:flag");
      continue;
    }
    out.push_back({engine::Vector3(x, 0.0f, z), trim(parts[2]) == "1"});
  }
  return out;
}

// Both ends must be integers although the result holds floats. Blank text gives (0, 0) silently;
// malformed text gives the same after a log line, so callers cannot tell the two apart.
engine::Vector2 range(std::string_view text, const ListContext& ctx, char sep) {
  if (trim(text).empty()) return {0.0f, 0.0f};
  auto parts = split(text, sep);
  int a = 0, b = 0;
  if (parts.size() != 2 || !parseInt(parts[0], a) || !parseInt(parts[1], b)) {
    reportMalformed(ctx, text, std::string("not a range from") + sep + "to");
    return {0.0f, 0.0f};
  }
  return {static_cast<float>(a), static_cast<float>(b)};
}

}  // namespace ListField
