#pragma once
#include <mutex>
#include <vector>

#include "battle/SelectPoint.h"
#include "engine/core/Math.h"

// The enemy refresh points of the current map: the points as parsed, and a working pool from
// which spawners take points (hostages take theirs out until they are rescued).
//
// A predicate runs under the pool's lock, so it must not call back into the storage.
class RefreshPointStorage {
 public:
  // Keeps the list as the map's points and resets the pool to them.
  void init(std::vector<engine::Vector3> list);
  // The pool becomes a fresh copy of the map's points; points given back are dropped.
  void reset();
  // Gives a point back to the pool.
  void alsoPoint(const engine::Vector3& point);

  // One of the pool points the predicate accepts, each with equal chance; the first pool point
  // when none is accepted. With removePoint the point leaves the pool. False (and `out`
  // untouched) when the pool is empty.
  bool tryGetRefreshPoint(const SelectPoint& select, bool removePoint, engine::Vector3& out);
  // As above; an empty pool logs a warning and gives (0, 0, 0).
  engine::Vector3 getRefreshPoint(const SelectPoint& select, bool removePoint);

  const std::vector<engine::Vector3>& originalPoint() const { return _originalPoint; }
  // A copy of the working pool, taken under the lock.
  std::vector<engine::Vector3> refreshPoint() const;

 private:
  std::vector<engine::Vector3> _originalPoint;
  std::vector<engine::Vector3> _refreshPoint;
  mutable std::mutex syncObject;
};
