/*
 * Hands out spawn points from a working pool that can be refilled from the map's own list. init
 * stores the list and fills the pool, tryGetRefreshPoint picks and optionally removes a point, and
 * alsoPoint puts one back. Access to the pool goes through syncObject.
 */
#include "battle/RefreshPointStorage.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

void RefreshPointStorage::init(std::vector<engine::Vector3> list) {
  _originalPoint = std::move(list);
  reset();
}

void RefreshPointStorage::reset() {
  // The copy is made before locking and the old pool is freed after the lock is released, so the
  // lock covers just the swap.
  std::vector<engine::Vector3> fresh = _originalPoint;
  std::lock_guard lock(syncObject);
  _refreshPoint.swap(fresh);
}

void RefreshPointStorage::alsoPoint(const engine::Vector3& point) {
  std::lock_guard lock(syncObject);
  _refreshPoint.push_back(point);
}

bool RefreshPointStorage::tryGetRefreshPoint(const SelectPoint& select, bool removePoint,
                                             engine::Vector3& out) {
  std::lock_guard lock(syncObject);
  if (_refreshPoint.empty()) return false;
  // Holds indexes rather than points, so that the chosen one can be erased from the pool. An empty
  // predicate accepts every point.
  std::vector<size_t> matches;
  for (size_t i = 0; i < _refreshPoint.size(); ++i)
    if (!select || select(_refreshPoint[i])) matches.push_back(i);
  size_t index = 0;  // nothing suits: the first point, wherever it is
  if (matches.size() == 1) {
    index = matches.front();
  } else if (matches.size() > 1) {
    index =
        matches[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(matches.size())))];
  }
  out = _refreshPoint[index];
  // erase keeps the order of the rest, which decides the point used next time nothing suits.
  if (removePoint) _refreshPoint.erase(_refreshPoint.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

engine::Vector3 RefreshPointStorage::getRefreshPoint(const SelectPoint& select, bool removePoint) {
  engine::Vector3 point(0.0f);
  if (!tryGetRefreshPoint(select, removePoint, point))
    engine::Log::Warning("RefreshPointStorage: no refresh point left, using (0, 0, 0)");
  return point;
}

std::vector<engine::Vector3> RefreshPointStorage::refreshPoint() const {
  std::lock_guard lock(syncObject);
  return _refreshPoint;
}
