/*
 * Gives combat code one entry point for finding targets on either side, creating pooled bullets
 * and converting positions to the main canvas. Target queries go to the squad or enemy manager by
 * tag. Bullet creation takes an object from the pool, with a loader function for building one by
 * name, then parents, places and initialises it. Scene parents and the canvas are kept in static
 * references and looked up again when those no longer hold.
 */
#include "actors/CodeFragment.h"

#include <algorithm>

#include "actors/Bullet.h"
#include "actors/Enemy.h"
#include "actors/Role.h"
#include "actors/TrapBullet.h"
#include "battle/EnemyManage.h"
#include "battle/RoleManage.h"
#include "engine/assets/GameObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "frame/GameConfig.h"
#include "frame/ObjectPool.h"
#include "frame/PoolLoader.h"
#include "frame/Res.h"
#include "frame/Utils.h"

// Returns null when the manager is absent, so callers need a single check for that and for nobody
// being in range.
Actor* CodeFragment::getNearestTargetByTag(const std::string& attackTag,
                                           const engine::Vector3& position, float range) {
  if (attackTag == GameConfig::RoleTag) {
    RoleManage* roles = RoleManage::Manage();
    return roles ? roles->findNearestRole(position, range) : nullptr;
  }
  EnemyManage* enemies = EnemyManage::Manage();
  return enemies ? enemies->findNearestEnemy(position, range) : nullptr;
}

// Copies the manager's list into base-class pointers in the same order; a missing manager gives an
// empty list.
std::vector<Actor*> CodeFragment::getTargets_SortByDis(const std::string& attackTag,
                                                       const engine::Vector3& position) {
  std::vector<Actor*> out;
  if (attackTag == GameConfig::RoleTag) {
    if (RoleManage* roles = RoleManage::Manage())
      for (Role* r : roles->getAllRole_SortByDis(position)) out.push_back(r);
  } else if (EnemyManage* enemies = EnemyManage::Manage()) {
    for (Enemy* e : enemies->getAllEnemy_SortByDis(position)) out.push_back(e);
  }
  return out;
}

engine::Transform* CodeFragment::BulletsParent() {
  static engine::Ref<engine::Transform> cached;
  // The lookup runs only while the reference is empty, and is tried again on later calls if the
  // parent was not found.
  if (!cached) cached = findGameScenesChild("Bullets");
  return cached.get();
}

PoolItem* CodeFragment::BulletLoader(const std::string& type) {
  Bullet* bullet = instantiatePoolItem<Bullet>(Res::getBullet(type), "Bullet", type);
  if (bullet) bullet->gameObject()->setName(type);
  return bullet;
}

// Returns an active bullet that is not yet moving; the caller launches it with DOMove. Null means
// there was no pool or no bullet of that name could be had.
Bullet* CodeFragment::CrateBullet(const std::string& name, const engine::Vector3& position,
                                  const std::string& attackTag, int64_t attackPowe) {
  ObjectPool* pool = ObjectPool::Manage();
  if (!pool) return nullptr;
  Bullet* bullet = pool->getObject<Bullet>(&CodeFragment::BulletLoader, name);
  if (!bullet) return nullptr;
  if (engine::Transform* parent = BulletsParent()) bullet->transform()->SetParent(parent, true);
  // Placed before init, which clears the trail and activates the bullet, so it first appears at
  // the right spot.
  bullet->transform()->setPosition(position);
  bullet->init(attackTag, attackPowe);
  return bullet;
}

PoolItem* CodeFragment::TrapBulletLoader(const std::string& type) {
  TrapBullet* bullet = instantiatePoolItem<TrapBullet>(Res::getTrap(type), "TrapBullet", type);
  if (bullet) bullet->gameObject()->setName(type);
  return bullet;
}

TrapBullet* CodeFragment::CrateTrapBullet(const std::string& name, const engine::Vector3& position,
                                          float size, int64_t attackPower, float shotPower) {
  ObjectPool* pool = ObjectPool::Manage();
  if (!pool) return nullptr;
  TrapBullet* bullet = pool->getObject<TrapBullet>(&CodeFragment::TrapBulletLoader, name);
  if (!bullet) return nullptr;
  static engine::Ref<engine::Transform> parent;
  if (!parent) parent = findGameScenesChild("TrapBullets");
  if (parent) bullet->transform()->SetParent(parent.get(), true);
  bullet->transform()->setPosition(position);
  bullet->transform()->setLocalScale(engine::Vector3(size));
  // Activation is explicit here, whereas CrateBullet leaves it to Bullet::init.
  bullet->SetActive(true);
  bullet->init(attackPower, shotPower);
  return bullet;
}

int CodeFragment::getDropNum(int num) {
  // Keeps the count between 1 and 5: 0 becomes 1, 3 stays, 9 becomes 5.
  return std::clamp(num, 1, 5);
}

namespace {
engine::Canvas* mainCanvas() {
  static engine::Ref<engine::Canvas> kept;
  // The kept canvas is used only while it is active; a hidden or vanished one leads to a new
  // search by name, which may end in null.
  if (engine::Canvas* c = kept.get(); c && c->gameObject()->activeInHierarchy()) return c;
  engine::GameObject* go = engine::GameObject::Find("MainCanvas");
  kept = go ? go->GetComponent<engine::Canvas>() : nullptr;
  return kept.get();
}
}  // namespace

engine::Vector3 CodeFragment::worldToUi(const engine::Vector3& sp) {
  return Utils::worldPointToUiPoint(sp, mainCanvas());
}

// Goes through screen space: the element's local origin is mapped to a screen point, then to the
// canvas. A missing element or canvas gives the zero vector.
engine::Vector3 CodeFragment::uiToUi(engine::Transform* uiElement) {
  engine::Canvas* canvas = mainCanvas();
  if (!uiElement || !canvas) return engine::Vector3(0.0f);
  const engine::RectTransform* rt = engine::RectTransform::Of(uiElement->gameObject());
  // An element shown this frame has no place on screen until the layout has run.
  if (!rt->screenMap().valid) engine::UISystem::get().layoutAll();
  // The map is fetched again here, so it reflects a layout that has just run.
  const engine::Vector2 screen = rt->screenMap().apply({0.0f, 0.0f});
  return Utils::screenPointToUiPoint(screen, canvas);
}
