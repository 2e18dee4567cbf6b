/*
 * Turns an effect kind into a pooled item standing at a point. playEffects uses the kind's name as
 * the pool key, effectsLoader builds an item from the template of that name, and the item's own
 * show starts its life.
 */
#include "actors/EffectsManager.h"

#include "actors/EffectsItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/ObjectPool.h"
#include "frame/PoolLoader.h"
#include "frame/Res.h"

void EffectsManager::Awake() {
  parent = findGameScenesChild("Effects");
}

PoolItem* EffectsManager::effectsLoader(const std::string& type) {
  EffectsItem* item = instantiatePoolItem<EffectsItem>(Res::getEffects(type), "Effects", type);
  if (item) item->init();
  return item;
}

void EffectsManager::playEffects(EffectsType tmp, const engine::Vector3& bp, float time,
                                 int64_t param, const std::string& targetTag) {
  if (tmp == EffectsType::None) return;
  const std::string key = effectsTypeName(tmp);
  if (key.empty()) {
    engine::Log::Error("EffectsManager: unknown effect kind ", static_cast<int>(tmp));
    return;
  }
  ObjectPool* pool = ObjectPool::Manage();
  if (!pool) return;
  auto* item = pool->getObject<EffectsItem>(&EffectsManager::effectsLoader, key);
  if (!item) return;
  // The scene's parent can be gone after a map change: look again.
  if (!parent) parent = findGameScenesChild("Effects");
  if (parent) item->transform()->SetParent(parent.get(), false);
  // Set after parenting, so a change of parent cannot shift the item off bp; show comes last
  // because it makes the item active.
  item->transform()->setPosition(bp);
  item->show(time, param, targetTag);
}
