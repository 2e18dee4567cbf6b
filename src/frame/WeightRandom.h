#pragma once
#include <vector>

struct WeightItem {
  int id = 0;      // returned when chosen
  int weight = 0;  // relative weight; the running total once counted
};

// Weighted random choice over a list of ids (enemy drops, survivor roles).
class WeightRandom {
 public:
  WeightRandom() = default;
  WeightRandom(std::vector<WeightItem> randomList, bool countWeight);

  // Stores the list; with `countWeight` turns the weights into running totals first.
  void init(std::vector<WeightItem> randomList, bool countWeight);
  // Draws 1..total and returns the id of the first item whose running total reaches it;
  // −1 when none does.
  int getRandomItem() const;
  const std::vector<WeightItem>& getItemList() const { return _randomList; }

 private:
  std::vector<WeightItem> _randomList;
};
