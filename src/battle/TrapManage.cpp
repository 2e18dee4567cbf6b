#include "battle/TrapManage.h"

#include <string>

#include "actors/Trap.h"
#include "battle/MapManage.h"
#include "data/DataManage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/GameEvents.h"
#include "frame/ObjectPool.h"
#include "frame/PoolLoader.h"
#include "frame/Res.h"

namespace {

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find(sep, start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// "a:b" as two numbers; nothing when the text is not two numbers.
std::optional<engine::Vector2> pair(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  try {
    size_t used = 0;
    const float a = std::stof(text.substr(0, colon), &used);
    const std::string rest = text.substr(colon + 1);
    const float b = std::stof(rest, &used);
    return engine::Vector2(a, b);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

void TrapManage::Awake() {
  trapParent = findGameScenesChild("Traps");
  overSub_ = GameEvents::OnGameOver.subscribe([this](bool s) { gameOver(s); });
}

void TrapManage::OnDestroy() {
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
    if (auto lw = pair(row.lw))
      tD.lw = engine::Vector2(static_cast<int>(lw->x), static_cast<int>(lw->y));
    else
      engine::Log::Error("DTrap ", row.id, " lw: cannot read '", row.lw, "'");
  }
  if (!row.section.empty()) {
    if (auto s = pair(row.section))
      tD.monsterSection = engine::Vector3(static_cast<int>(s->x), static_cast<int>(s->y), 0);
    else
      engine::Log::Error("DTrap ", row.id, " section: cannot read '", row.section, "'");
  }
  tD.shotPower = row.power;
  tD.warnTime = row.warnTime;
  return tD;
}

void TrapManage::init() {
  clear();
  MapManage* maps = MapManage::Manage();
  const DMap* map = maps ? maps->curMapDat() : nullptr;
  if (!map || map->trap.empty()) return;
  DataManage* data = DataManage::Manage();
  if (!data) return;
  // The scene may have changed since the manager was made.
  if (!trapParent) trapParent = findGameScenesChild("Traps");
  for (const std::string& entry : split(map->trap, ';')) {
    if (entry.empty()) continue;
    const std::vector<std::string> parts = split(entry, ',');
    int id = 0;
    try {
      id = std::stoi(parts[0]);
    } catch (const std::exception&) {
      engine::Log::Error("DMap ", map->id, " trap: cannot read the trap id of '", entry, "'");
      continue;
    }
    const DTrap* row = data->getData<DTrap>(id);
    if (!row) continue;  // logged by the lookup, naming the table and the id
    TrapData tD = makeTrapData(*row);
    for (size_t i = 1; i < parts.size(); ++i) {
      const auto p = pair(parts[i]);
      if (!p) {
        engine::Log::Error("DMap ", map->id, " trap ", id, ": cannot read the position '", parts[i],
                           "'");
        continue;
      }
      tD.point = engine::Vector3(p->x, 0.0f, p->y);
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
  const std::string key = TrapPreStr + std::to_string(tD.type);
  Trap* trap = pool->getObject<Trap>(&TrapManage::trapLoader, key);
  if (!trap) return nullptr;  // logged by the loader: this trap is skipped
  trap->transform()->setPosition(tD.point);
  if (trapParent) trap->transform()->SetParent(trapParent.get(), true);
  trap->init(tD);
  trap->SetActive(true);
  trapList.emplace_back(trap);
  return trap;
}

void TrapManage::clear() {
  for (const auto& t : trapList)
    if (Trap* trap = t.get(); trap && trap->gameObject()->activeSelf()) trap->SetActive(false);
  trapList.clear();
}

void TrapManage::gameOver(bool) {
  clear();
}
