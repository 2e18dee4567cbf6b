#include "actors/EffectsManager.h"

#include "actors/EffectsItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/ObjectPool.h"
#include "frame/Res.h"

namespace {
engine::Transform* findParent(const char* path) {
  const std::string p(path);
  const auto slash = p.find('/');
  engine::GameObject* root = engine::GameObject::Find(p.substr(0, slash));
  if (!root) return nullptr;
  return slash == std::string::npos ? root->transform()
                                    : root->transform()->Find(p.substr(slash + 1));
}
}  // namespace

void EffectsManager::Awake() {
  parent = findParent("GameScenes/Effects");
}

PoolItem* EffectsManager::effectsLoader(const std::string& type) {
  auto tmpl = Res::getEffects(type);
  if (!tmpl) {
    engine::Log::Error("没有找到 Effects ", type, " 的模板");
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(tmpl);
  EffectsItem* item = go ? go->GetComponent<EffectsItem>() : nullptr;
  if (!item) {
    engine::Log::Error("模板 Effects_", type, " 没有 EffectsItem");
    if (go) engine::GameObject::Destroy(go);
    return nullptr;
  }
  item->init();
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
  if (!parent) parent = findParent("GameScenes/Effects");
  if (parent) item->transform()->SetParent(parent.get(), false);
  item->transform()->setPosition(bp);
  item->show(time, param, targetTag);
}
