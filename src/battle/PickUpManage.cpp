/*
 * Turns the drop text of the current map into pooled reward boxes and keeps references to them so
 * they can be taken back. init reads the map record and calls createBox for each parsed point;
 * clear switches the tracked boxes off, both before a new placement and at game over.
 */
#include "battle/PickUpManage.h"

#include "battle/MapManage.h"
#include "battle/PickUpObj.h"
#include "battle/PlacementText.h"
#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/core/GameObject.h"
#include "frame/GameEvents.h"
#include "frame/ObjectPool.h"
#include "frame/PoolLoader.h"
#include "frame/Res.h"

void PickUpManage::Awake() {
  parent = findGameScenesChild("PickUp");
  overSub_ = GameEvents::OnGameOver.subscribe([this](bool s) { onGameOver(s); });
}

void PickUpManage::OnDestroy() {
  overSub_.reset();
  BaseManage<PickUpManage>::OnDestroy();
}

// Clearing first means a repeated call replaces the boxes instead of stacking a second set on
// them. A map without drop text ends up with none.
void PickUpManage::init() {
  clear();
  MapManage* maps = MapManage::Manage();
  const DMap* map = maps ? maps->curMapDat() : nullptr;
  if (!map || map->dropPro.empty()) return;
  if (!parent) parent = findGameScenesChild("PickUp");
  for (const Placement& entry : parsePlacements(map->dropPro, map->id, "dropPro"))
    for (const engine::Vector3& point : entry.points) createBox(entry.id, point, true);
}

PoolItem* PickUpManage::boxLoader(const std::string& key) {
  return instantiatePoolItem<PickUpObj>(Res::getPickUp(key), "PickUp", key);
}

// Returns null when the package, the pool or the box cannot be had. With addCur false the box is
// not tracked, so clear() will not remove it.
PickUpObj* PickUpManage::createBox(int tmp, const engine::Vector3& bP, bool addCur) {
  DataManage* data = DataManage::Manage();
  ObjectPool* pool = ObjectPool::Manage();
  DPackage* package = data ? data->getData<DPackage>(tmp) : nullptr;
  if (!package || !pool) return nullptr;  // a missing package is logged by the lookup
  const std::string key = PickUpPreStr + std::to_string(package->type);
  PickUpObj* box = pool->getObject<PickUpObj>(&PickUpManage::boxLoader, key);
  if (!box) return nullptr;  // logged by the loader: the box is skipped
  // A pooled box may still be marked as picked from its last use, so it is reset before it is
  // switched on.
  box->init(package);
  if (parent) box->transform()->SetParent(parent.get(), false);
  box->transform()->setPosition(bP);
  box->SetActive(true);
  if (addCur) currentPickUps.emplace_back(box);
  return box;
}

void PickUpManage::clear() {
  // Not just tidying: switching off a box that is still opening pays its package, see
  // PickUpObj::SetActive. Boxes already inactive are left alone.
  for (const auto& b : currentPickUps)
    if (PickUpObj* box = b.get(); box && box->gameObject()->activeSelf()) box->SetActive(false);
  currentPickUps.clear();
}

void PickUpManage::onGameOver(bool) {
  clear();
}
