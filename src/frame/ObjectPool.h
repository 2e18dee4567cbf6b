#pragma once
#include <cstdint>

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <unordered_set>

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
  engine::GameObject* _ObjectCemetery();

 private:
  struct Queue {
    std::deque<engine::Ref<PoolItem>> items;
    std::unordered_set<uint64_t> members;  // instance ids, never reused
  };

  PoolItem* take(const PoolItemLoader& loader, const std::string& key,
                 const std::function<bool(PoolItem*)>& isWanted);
  static void prune(Queue& queue);

  std::map<std::string, Queue> pool;
  engine::Ref<engine::GameObject> _objectCemetery;
};
