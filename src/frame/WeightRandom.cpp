#include "frame/WeightRandom.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

WeightRandom::WeightRandom(std::vector<WeightItem> randomList, bool countWeight) {
  init(std::move(randomList), countWeight);
}

void WeightRandom::init(std::vector<WeightItem> randomList, bool countWeight) {
  _randomList = std::move(randomList);
  if (!countWeight || _randomList.size() <= 1) return;
  for (size_t i = 1; i < _randomList.size(); ++i) {
    // Totals past the int range are held at its end rather than wrapping around.
    const int64_t sum = static_cast<int64_t>(_randomList[i].weight) +
                        static_cast<int64_t>(_randomList[i - 1].weight);
    _randomList[i].weight = static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
  }
}

int WeightRandom::getRandomItem() const {
  // Deliberate: an empty list or a total of zero or less has nothing to draw from; answer
  // "none" instead of reading past the list.
  if (_randomList.empty()) {
    engine::Log::Warning("WeightRandom: empty list");
    return -1;
  }
  const int total = _randomList.back().weight;
  if (total <= 0) {
    engine::Log::Warning("WeightRandom: total weight ", total);
    return -1;
  }
  const int r =
      total == INT_MAX ? engine::Random::Range(0, total) + 1 : engine::Random::Range(1, total + 1);
  for (const WeightItem& item : _randomList)
    if (item.weight >= r) return item.id;
  return -1;
}
