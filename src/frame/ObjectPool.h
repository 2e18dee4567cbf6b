#pragma once
#include <cstdint>

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "frame/BaseManage.h"
#include "frame/PoolItem.h"

// Takes the key and returns a freshly created object's PoolItem; the pool never creates
// objects itself.
using PoolItemLoader = std::function<PoolItem*(const std::string&)>;

// The key used for a class when the caller gives an empty one: the name the class declares
// with KR_POOL_CLASS_NAME, else its C++ class name without namespaces.
template <typename T>
std::string poolClassName() {
  if constexpr (requires { typename T::PoolClassSelf; }) {
    if constexpr (std::is_same_v<typename T::PoolClassSelf, T>) return T::ClassName;
  }
  return engine::shortTypeName<T>();
}

// Idle pooled objects, one first-in-first-out queue per key, parked inactive under
// "Cemetery" below AllManage so they survive map changes.
class ObjectPool : public BaseManage<ObjectPool> {
 public:
  // An idle object of the key, or a new one from `loader`; activated (plainly, without the
  // virtual SetActive) and left under whatever parent it has. nullptr when the loader gives
  // nothing or an object of another class.
  template <typename T>
  T* getObject(const PoolItemLoader& loader, const std::string& type) {
    static_assert(std::is_base_of_v<PoolItem, T>);
    const std::string key = type.empty() ? poolClassName<T>() : type;
    return static_cast<T*>(
        take(loader, key, [](PoolItem* item) { return dynamic_cast<T*>(item) != nullptr; }));
  }

  void enObjectPool(PoolItem* poolItem);
  int getPoolNum(const std::string& type);

  // Creates idle objects of the key until it owns `count` (idle and handed out together), so
  // a battle's peak is built while it is prepared, not in its first frames. Returns how many
  // the key owns afterwards (fewer when the loader fails).
  int warm(const PoolItemLoader& loader, const std::string& key, int count);
  // Every object the key owns, idle or handed out, that still exists.
  int getPoolSize(const std::string& type) const;
  // getPoolSize of every key the pool has seen.
  std::map<std::string, int> poolSizes() const;
  engine::GameObject* _ObjectCemetery();

 private:
  struct Queue {
    std::deque<engine::Ref<PoolItem>> items;
    std::unordered_set<uint64_t> members;  // instance ids, never reused
    // Everything created under the key: life tokens, since Refs read empty once an object
    // goes back to the pool.
    std::vector<std::shared_ptr<engine::LifeToken>> owned;
  };

  PoolItem* create(const PoolItemLoader& loader, const std::string& key, Queue& queue);

  PoolItem* take(const PoolItemLoader& loader, const std::string& key,
                 const std::function<bool(PoolItem*)>& isWanted);
  static void prune(Queue& queue);

  std::map<std::string, Queue> pool;
  engine::Ref<engine::GameObject> _objectCemetery;
};
