#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DItem;

// The reward list of a shop pack, a sign-in day or a supply step: "item,amount;item,amount".
namespace RewardContent {

struct Row {
  int itemId = 0;
  int amount = 0;
  const DItem* item = nullptr;
};

// Why a reward list cannot be paid: empty when it can. A list is unusable when it is empty or
// malformed, names an item the item table lacks, or has a negative amount.
std::string problem(std::string_view content);

// The rows of a usable list; nothing (and one log line naming the record) otherwise, so the
// caller hides the entry instead of paying part of it.
std::optional<std::vector<Row>> read(std::string_view table, int id, std::string_view content);

}  // namespace RewardContent
