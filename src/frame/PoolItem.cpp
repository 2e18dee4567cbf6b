#include "frame/PoolItem.h"

#include "frame/ObjectPool.h"

void PoolItem::SetActive(bool value) {
  if (value) {
    gameObject()->SetActive(true);
    return;
  }
  if (ObjectPool* pool = ObjectPool::Manage())
    pool->enObjectPool(this);
  else
    gameObject()->EndLife();  // the pool is gone (shutdown): just park in place
}
