/*
 * Translates between layer names and indices by scanning one fixed table, and builds bit masks
 * from names through the same lookup.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The built-in layers and the ones the game's scenes use.
struct NamedLayer {
  int layer;
  const char* name;
};
// The size must equal the number of rows: a spare element would hold a null name, which the string
// comparison in NameToLayer cannot take. Indices may have gaps, such as 3, 6 and 7.
constexpr std::array<NamedLayer, 11> kLayers{{{0, "Default"},
                                              {1, "TransparentFX"},
                                              {2, "Ignore Raycast"},
                                              {4, "Water"},
                                              {5, "UI"},
                                              {8, "Transparent"},
                                              {9, "Role"},
                                              {10, "Enemy"},
                                              {11, "Floor"},
                                              {12, "Build"},
                                              {13, "RoleInfo"}}};

}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  for (const auto& l : kLayers)
    if (name == l.name) return l.layer;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  for (const auto& l : kLayers)
    if (layer == l.layer) return l.name;
  return {};
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
  unsigned mask = 0;
  for (const auto& name : names) {
    const int layer = NameToLayer(name);
    // The -1 of an unknown name must not reach the shift below, where a negative count is
    // undefined.
    if (layer < 0) {
      Log::Warning("LayerMask.GetMask: no layer named '", name, "'");
      continue;
    }
    // "Default" and "Enemy" give 1 | 1024 = 1025; a repeated name changes nothing.
    mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

}  // namespace engine
