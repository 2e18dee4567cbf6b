#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

// The target rules both sides share: only selectable units count, distances are squared and
// horizontal, the bound is exclusive and the first of equals wins; sorted lists put selectable
// units first, nearest first.
namespace TargetQuery {

inline float groundDistSq(const engine::Vector3& a, const engine::Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

template <typename T>
T* nearest(const std::vector<engine::Ref<T>>& units, const engine::Vector3& sp, float maxDis) {
  T* best = nullptr;
  float bound = maxDis;
  for (const auto& ref : units) {
    T* unit = ref.get();
    if (!unit || !unit->isCanSelected) continue;
    const float d = groundDistSq(unit->transform()->position(), sp);
    if (d < bound) {
      bound = d;
      best = unit;
    }
  }
  return best;
}

template <typename T>
std::vector<T*> sortedByDistance(const std::vector<engine::Ref<T>>& units,
                                 const engine::Vector3& sp) {
  std::vector<T*> out;
  for (const auto& ref : units)
    if (T* unit = ref.get()) out.push_back(unit);
  std::stable_sort(out.begin(), out.end(), [&sp](T* x, T* y) {
    if (x->isCanSelected != y->isCanSelected) return x->isCanSelected;
    if (!x->isCanSelected) return false;
    return groundDistSq(x->transform()->position(), sp) <
           groundDistSq(y->transform()->position(), sp);
  });
  return out;
}

}  // namespace TargetQuery
