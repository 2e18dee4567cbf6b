#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

// The target rules both sides share: only selectable units count, distances are squared and
// horizontal, the bound is exclusive and the first of equals wins; sorted lists put selectable
// units first, nearest first.
namespace TargetQuery {

inline float groundDistSq(const engine::Vector3& a, const engine::Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// A unit's world position. Units stand under the scene's plain containers ("GameScenes/Enemys",
// "GameScenes/Roles": no offset, turn or scale), where the local position is the world one and
// the parent chain need not be multiplied out for every query.
inline engine::Vector3 worldPosition(const engine::Transform* t) {
  for (const engine::Transform* p = t->parent(); p; p = p->parent()) {
    if (p->localPosition() != engine::Vector3(0.0f) || p->localScale() != engine::Vector3(1.0f) ||
        p->localRotation() != engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f))
      return t->position();
  }
  return t->localPosition();
}

template <typename T>
T* nearest(const std::vector<engine::Ref<T>>& units, const engine::Vector3& sp, float maxDis) {
  T* best = nullptr;
  float bound = maxDis;
  for (const auto& ref : units) {
    T* unit = ref.get();
    if (!unit || !unit->isCanSelected) continue;
    const float d = groundDistSq(worldPosition(unit->transform()), sp);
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
  // Each unit's distance once (a world position walks the parents), then the sort.
  struct Entry {
    T* unit;
    bool selectable;
    float d;
  };
  std::vector<Entry> entries;
  entries.reserve(units.size());
  for (const auto& ref : units)
    if (T* unit = ref.get())
      entries.push_back(
          {unit, unit->isCanSelected,
           unit->isCanSelected ? groundDistSq(worldPosition(unit->transform()), sp) : 0.0f});
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
    if (x.selectable != y.selectable) return x.selectable;
    return x.selectable && x.d < y.d;
  });
  std::vector<T*> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(e.unit);
  return out;
}

}  // namespace TargetQuery
