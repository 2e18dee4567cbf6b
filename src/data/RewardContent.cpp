/*
 * Checks a reward text and resolves it into rows, all or nothing. problem() parses the text and
 * looks up its items; read() runs it first and parses again only when it found nothing wrong, so a
 * caller gets the whole list or none of it.
 */
#include "data/RewardContent.h"

#include "data/DataManage.h"
#include "data/ListField.h"
#include "data/Records.h"
#include "engine/core/Log.h"

namespace RewardContent {
namespace {

// Rows as written, or nullopt with the reason when the text is not "a,b;c,d".
std::optional<std::vector<std::pair<int, int>>> pairs(std::string_view content, std::string& why) {
  std::vector<std::pair<int, int>> rows;
  if (ListField::trim(content).empty()) {
    why = "no reward";
    return std::nullopt;
  }
  for (const std::string& entry : ListField::split(content, ';')) {
    // A trailing ";" makes the list fail: "1,5;" splits into "1,5" and "", and the empty entry has
    // no parts.
    const auto parts = ListField::split(entry, ',');
    int item = 0, amount = 0;
    if (parts.size() != 2 || !ListField::parseInt(ListField::trim(parts[0]), item) ||
        !ListField::parseInt(ListField::trim(parts[1]), amount)) {
      why = "\"" + entry + "\" is not item,amount";
      return std::nullopt;
    }
    rows.emplace_back(item, amount);
  }
  return rows;
}

}  // namespace

std::string problem(std::string_view content) {
  std::string why;
  auto rows = pairs(content, why);
  if (!rows) return why;
  DataManage* data = DataManage::Manage();
  DataTable* items = data ? data->getTable<DItem>() : nullptr;
  for (auto [item, amount] : *rows) {
    // Without a data manager or item table no item can be confirmed, so the first row is reported
    // as unknown.
    if (!items || !items->find(item)) return "item " + std::to_string(item) + " unknown";
    if (amount < 0) return "item " + std::to_string(item) + " has amount " + std::to_string(amount);
  }
  return {};
}

std::optional<std::vector<Row>> read(std::string_view table, int id, std::string_view content) {
  if (const std::string why = problem(content); !why.empty()) {
    engine::Log::Warning(table, " ", id, " hidden: ", why);
    return std::nullopt;
  }
  std::string unused;
  std::vector<Row> out;
  // An empty problem() means at least one row was found in the item table, so the manager and the
  // table exist here. The item pointers refer to that table's records.
  DataTable* items = DataManage::Manage()->getTable<DItem>();
  const auto rows = pairs(content, unused);
  for (auto [item, amount] : *rows)
    out.push_back({item, amount, dynamic_cast<const DItem*>(items->find(item))});
  return out;
}

}  // namespace RewardContent
