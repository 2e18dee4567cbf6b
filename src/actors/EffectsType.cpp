/*
 * Keeps one table of effect kinds and names, from which both the name lookup and the list of kinds
 * are derived. The table and the list are each built on first use and then shared.
 */
#include "actors/EffectsType.h"

#include <utility>

namespace {
const std::vector<std::pair<EffectsType, const char*>>& names() {
  static const std::vector<std::pair<EffectsType, const char*>> table{
      {EffectsType::None, "None"},
      {EffectsType::YanWu, "YanWu"},
      {EffectsType::Boss, "Boss"},
      {EffectsType::JiQiang, "JiQiang"},
      {EffectsType::HuDun, "HuDun"},
      {EffectsType::HuoJian, "HuoJian"},
      {EffectsType::XueJi, "XueJi"},
      {EffectsType::Mogu, "Mogu"},
      {EffectsType::DeathBlast, "DeathBlast"},
      {EffectsType::DeathPoison, "DeathPoison"},
      {EffectsType::Mines1, "Mines1"},
      {EffectsType::Mines2, "Mines2"},
      {EffectsType::Mines3, "Mines3"},
      {EffectsType::ChaBei, "ChaBei"},
  };
  return table;
}
}  // namespace

// Compares the entries in turn: 10008 gives "DeathBlast", while 10010 matches nothing and gives an
// empty string.
std::string effectsTypeName(EffectsType type) {
  for (const auto& [value, name] : names())
    if (value == type) return name;
  return {};
}

const std::vector<EffectsType>& allEffectsTypes() {
  static const std::vector<EffectsType> all = [] {
    std::vector<EffectsType> out;
    // Keeps the table's order, so a new kind belongs in the table at its place by value.
    for (const auto& [value, name] : names())
      if (value != EffectsType::None) out.push_back(value);
    return out;
  }();
  return all;
}
