/*
 * Answers layer names from one process-wide resolver, or from a small fixed table while none is
 * set.
 */
#include "engine/assets/LayerNames.h"

#include <array>
#include <utility>

namespace engine {
namespace {
LayerNames::Resolver& resolver() {
  static LayerNames::Resolver r;
  return r;
}
}  // namespace

void LayerNames::setResolver(Resolver r) {
  resolver() = std::move(r);
}

bool LayerNames::hasResolver() {
  return static_cast<bool>(resolver());
}

int LayerNames::resolve(const std::string& name) {
  return resolver() ? resolver()(name) : builtIn(name);
}

int LayerNames::builtIn(const std::string& name) {
  // Matching is exact: "Water" gives 4, while "water" gives -1. Index 3 has no name here.
  static const std::array<std::pair<const char*, int>, 5> table{
      {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}}};
  for (const auto& [n, index] : table)
    if (name == n) return index;
  return -1;
}

}  // namespace engine
