/*
 * Draws one package id for an enemy record, or 0 for nothing; the weighted list is parsed from the
 * drop text on the first call and kept in dropWeight.
 */
#include "data/ListField.h"
#include "data/Records.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "frame/WeightRandom.h"

int DEmeny::getRandomDrop() {
  if (!dropWeight) {
    std::vector<WeightItem> items;
    for (auto [packageId, weight] : ListField::intPairs(drop, {"DEmeny", id, "drop"}))
      items.push_back({packageId, weight});
    dropWeight = std::make_shared<WeightRandom>(std::move(items), true);
  }
  const int r = engine::Random::Range(0, 100);
  // With dropPro 30, a roll of 29 goes on to the draw and 30 returns 0.
  if (r >= dropPro) return 0;
  // Deliberate: an enemy that may drop but lists no package drops nothing instead of failing.
  if (dropWeight->getItemList().empty()) {
    engine::Log::Warning("DEmeny ", id, " has dropPro ", dropPro, " but no drop packages");
    return 0;
  }
  const int package = dropWeight->getRandomItem();
  return package < 0 ? 0 : package;
}
