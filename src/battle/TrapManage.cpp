/*
 * Turns the trap text of the current map into live, pooled traps. init clears the old ones, parses
 * the text into entries, looks up each entry's row, converts it with makeTrapData and calls
 * creatTrap for each point. trapList holds what was placed, so clear can switch it off again at
 * the next init or at game over.
 */
#include "battle/TrapManage.h"

#include <string>

#include "actors/Trap.h"
#include "battle/MapManage.h"
#include "battle/PlacementText.h"
#include "data/DataManage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/GameEvents.h"
#include "frame/ObjectPool.h"
#include "frame/PoolLoader.h"
#include "frame/Res.h"

void TrapManage::Awake() {
  trapParent = findGameScenesChild("Traps");
  overSub_ = GameEvents::OnGameOver.subscribe([this](bool s) { gameOver(s); });
}

void TrapManage::OnDestroy() {
  // The handler captures this, so the subscription is ended before the manager goes away.
  overSub_.reset();
  BaseManage<TrapManage>::OnDestroy();
}

TrapData TrapManage::makeTrapData(const DTrap& row) {
  TrapData tD;
  tD.type = row.type;
  tD.angle = row.angle;
  tD.coolingTime = row.coolTime;
  tD.hurtValue = row.hurt;
  tD.attackInterval = static_cast<float>(row.interval);
  tD.motionFrequency = static_cast<float>(row.frequency);
  tD.radius = row.size;
  if (!row.lw.empty()) {
    // The pair is cut to whole numbers: 2.7 becomes 2. An empty text keeps the default of
    // TrapData, and so does an unreadable one after logging.
    if (engine::Vector2 lw; parseNumberPair(row.lw, lw))
      tD.lw = engine::Vector2(static_cast<int>(lw.x), static_cast<int>(lw.y));
    else
      engine::Log::Error("DTrap ", row.id, " lw: cannot read '", row.lw, "'");
  }
  if (!row.section.empty()) {
    if (engine::Vector2 s; parseNumberPair(row.section, s))
      tD.monsterSection = engine::Vector3(static_cast<int>(s.x), static_cast<int>(s.y), 0);
    else
      engine::Log::Error("DTrap ", row.id, " section: cannot read '", row.section, "'");
  }
  tD.shotPower = row.power;
  tD.warnTime = row.warnTime;
  return tD;
}

void TrapManage::init() {
  // Clearing comes before the early returns, so a map without traps also ends with an empty list.
  clear();
  MapManage* maps = MapManage::Manage();
  const DMap* map = maps ? maps->curMapDat() : nullptr;
  if (!map || map->trap.empty()) return;
  DataManage* data = DataManage::Manage();
  if (!data) return;
  // The scene may have changed since the manager was made.
  if (!trapParent) trapParent = findGameScenesChild("Traps");
  for (const Placement& entry : parsePlacements(map->trap, map->id, "trap")) {
    const DTrap* row = data->getData<DTrap>(entry.id);
    if (!row) continue;  // logged by the lookup, naming the table and the id
    // All traps of one entry share one record; its point ends as the entry's last position.
    TrapData tD = makeTrapData(*row);
    for (const engine::Vector3& point : entry.points) {
      tD.point = point;
      creatTrap(tD);
    }
  }
}

PoolItem* TrapManage::trapLoader(const std::string& key) {
  return instantiatePoolItem<Trap>(Res::getTrap(key), "Trap", key);
}

Trap* TrapManage::creatTrap(const TrapData& tD) {
  ObjectPool* pool = ObjectPool::Manage();
  if (!pool) return nullptr;
  // The pool is asked for this key and trapLoader builds from it: type 3 gives "Trap_3".
  const std::string key = TrapPreStr + std::to_string(tD.type);
  Trap* trap = pool->getObject<Trap>(&TrapManage::trapLoader, key);
  if (!trap) return nullptr;  // logged by the loader: this trap is skipped
  // The point is a world position; SetParent with true then keeps it, whatever transform
  // trapParent has.
  trap->transform()->setPosition(tD.point);
  if (trapParent) trap->transform()->SetParent(trapParent.get(), true);
  trap->init(tD);
  trap->SetActive(true);
  trapList.emplace_back(trap);
  return trap;
}

void TrapManage::clear() {
  // Traps that are already inactive are skipped, so SetActive(false) is not repeated on them.
  for (const auto& t : trapList)
    if (Trap* trap = t.get(); trap && trap->gameObject()->activeSelf()) trap->SetActive(false);
  trapList.clear();
}

void TrapManage::gameOver(bool) {
  clear();
}
