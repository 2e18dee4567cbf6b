/*
 * Hands out pooled objects and takes them back through one queue per key. A request takes the
 * oldest idle object, or has the loader build one; a returned object has its life ended, is parked
 * under the cemetery and is queued again under the key stored in its `type`. `members` holds the
 * ids of queued objects so that a second return does not queue one twice, and `owned` holds a life
 * token for everything created, which is how sizes include objects in use.
 */
#include "frame/ObjectPool.h"

// Clears dead entries at the front only; one further back stays until it gets there, which is why
// getPoolNum tests each entry instead of using the queue's size.
void ObjectPool::prune(Queue& queue) {
  while (!queue.items.empty() &&
         (!queue.items.front() || queue.items.front()->gameObject()->destroyed())) {
    queue.items.pop_front();
  }
}

PoolItem* ObjectPool::take(const PoolItemLoader& loader, const std::string& key,
                           const std::function<bool(PoolItem*)>& isWanted) {
  PoolItem* item = nullptr;
  auto it = pool.find(key);
  if (it != pool.end()) {
    Queue& queue = it->second;
    // Entries whose object was destroyed while idle are skipped.
    prune(queue);
    if (!queue.items.empty()) {
      PoolItem* front = queue.items.front().get();
      // On a mismatch the idle object stays queued and the loader is not tried, so the request
      // fails while that object is at the front.
      if (!isWanted(front)) {
        engine::Log::Error("对象池 ", key, " 中的对象类型不符");
        return nullptr;
      }
      queue.items.pop_front();
      // Without this, the object's next return would look like a second one, and it would be
      // neither ended nor queued.
      queue.members.erase(front->instanceId());
      item = front;
    }
  }
  if (!item) {
    if (it == pool.end()) it = pool.emplace(key, Queue{}).first;
    item = create(loader, key, it->second);
    if (!item) return nullptr;
    if (!isWanted(item)) {
      engine::Log::Error("对象池 ", key, " 加载的对象类型不符");
      engine::GameObject::Destroy(item->gameObject());
      return nullptr;
    }
  }
  item->gameObject()->SetActive(true);
  return item;
}

PoolItem* ObjectPool::create(const PoolItemLoader& loader, const std::string& key, Queue& queue) {
  if (!loader) {
    engine::Log::Error("对象池 ", key, " 没有加载器");
    return nullptr;
  }
  PoolItem* item = loader(key);
  if (!item) {
    engine::Log::Error("对象池 ", key, " 加载失败");
    return nullptr;
  }
  item->type = key;
  item->gameObject()->setPooled(true);
  // Tokens of destroyed objects are dropped only when something new is created, so getPoolSize
  // still has to check `alive`.
  std::erase_if(queue.owned, [](const auto& life) { return !life->alive; });
  queue.owned.push_back(item->gameObject()->lifeToken());
  return item;
}

// Objects in use count too: with 3 handed out and 1 idle, a count of 10 creates 6. A count already
// reached creates nothing.
int ObjectPool::warm(const PoolItemLoader& loader, const std::string& key, int count) {
  Queue& queue = pool[key];
  int owned = getPoolSize(key);
  while (owned < count) {
    PoolItem* item = create(loader, key, queue);
    if (!item) break;
    // Parked exactly as a returned object is, without its own deactivation (it never ran).
    if (engine::GameObject* cemetery = _ObjectCemetery())
      item->transform()->SetParent(cemetery->transform(), false);
    // EndLife must come before the queue takes its Ref: a Ref taken earlier would read empty, and
    // prune would throw the entry away.
    item->gameObject()->EndLife();
    queue.members.insert(item->instanceId());
    queue.items.emplace_back(item);
    ++owned;
  }
  return owned;
}

int ObjectPool::getPoolSize(const std::string& type) const {
  auto it = pool.find(type);
  if (it == pool.end()) return 0;
  int n = 0;
  for (const auto& life : it->second.owned)
    if (life->alive) ++n;
  return n;
}

std::map<std::string, int> ObjectPool::poolSizes() const {
  std::map<std::string, int> out;
  for (const auto& [key, queue] : pool) out[key] = getPoolSize(key);
  return out;
}

void ObjectPool::enObjectPool(PoolItem* poolItem) {
  if (!poolItem) {
    engine::Log::Error("对象池 回收了空对象");
    return;
  }
  auto it = pool.find(poolItem->type);
  Queue* queue = it == pool.end() ? nullptr : &it->second;
  const bool alreadyIdle = queue && queue->members.count(poolItem->instanceId()) > 0;
  if (engine::GameObject* cemetery = _ObjectCemetery())
    poolItem->transform()->SetParent(cemetery->transform(), false);
  // The whole teardown of this life: Refs taken on it read empty from here on, also in its
  // next life. An object already idle keeps its parked life (the queue's own Ref).
  if (!alreadyIdle) poolItem->gameObject()->EndLife();
  // An object whose key has no queue is still parked and ended, but nothing will hand it out
  // again.
  if (queue && !alreadyIdle) {
    queue->members.insert(poolItem->instanceId());
    queue->items.emplace_back(poolItem);
  }
}

int ObjectPool::getPoolNum(const std::string& type) {
  auto it = pool.find(type);
  if (it == pool.end()) return 0;
  int live = 0;
  for (const auto& ref : it->second.items)
    if (ref && !ref->gameObject()->destroyed()) ++live;
  return live;
}

engine::GameObject* ObjectPool::_ObjectCemetery() {
  if (!_objectCemetery || _objectCemetery->destroyed())
    _objectCemetery = engine::GameObject::Create("Cemetery", transform());
  return _objectCemetery.get();
}
