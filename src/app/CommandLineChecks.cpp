/*
 * Checks a seed's text and a map id, answering with an empty string when the value is accepted and
 * with the line to print when it is not. Map ids are read from the table under the resource root
 * on each check.
 */
#include "app/CommandLineChecks.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "compose/DataChecker.h"
#include "engine/assets/Resources.h"

namespace app::cli {
namespace {

std::vector<int> mapRecordIds() {
  std::vector<int> ids;
  std::string text;
  if (!engine::Resources::ReadFile(engine::Resources::root() + "/Data/map_level.json", text))
    return ids;
  // Parsing without exceptions marks bad JSON as discarded; the list is then empty and
  // checkMapRecord refuses every id.
  const auto table = nlohmann::json::parse(text, nullptr, false);
  if (table.is_discarded() || !table.contains("dataArray") || !table["dataArray"].is_array())
    return ids;
  for (const auto& row : table["dataArray"])
    if (row.is_object() && row.contains("id") && row["id"].is_number_integer())
      ids.push_back(row["id"].get<int>());
  return ids;
}

}  // namespace

std::string parseSeed(const std::string& text, uint64_t& seed) {
  const std::string refused =
      "--seed " + text + ": wants a whole number from 0 to 18446744073709551615";
  // Digits only, because strtoull would also take leading spaces, trailing text and a sign,
  // turning "-1" into 18446744073709551615.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      }))
    return refused;
  // strtoull reports overflow through errno but never clears it, so an older ERANGE would refuse a
  // good seed.
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE) return refused;
  seed = value;
  return {};
}

std::string checkMapRecord(int mapId) {
  std::vector<int> ids = mapRecordIds();
  if (std::find(ids.begin(), ids.end(), mapId) != ids.end()) return {};
  std::sort(ids.begin(), ids.end());
  return "--map " + std::to_string(mapId) + ": not a map (maps: " + idRanges(ids) + ")";
}

}  // namespace app::cli
