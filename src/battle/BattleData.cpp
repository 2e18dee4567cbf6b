/*
 * Keeps the running totals of a battle and the schedule of its enemy waves. intTimeLine() turns
 * the map's refresh rows into nodes keyed by battle time, which tryGetEnemyTimeLine() hands out.
 * The setters store a value and then tell listeners through an event; those for time and hostages,
 * along with addKillInfo(), also judge the goal of their map type and end the battle through
 * GameEvents::OnGameOver. The map and the user are looked up afresh through their managers, and a
 * missing one is tolerated.
 */
#include "battle/BattleData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/MapManage.h"
#include "data/DataManage.h"
#include "data/Formula.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/timer/Timer.h"
#include "frame/Currency.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "profile/UserData.h"

namespace {
const DMap* currentMap() {
  MapManage* maps = MapManage::Manage();
  return maps ? maps->curMapDat() : nullptr;
}

// Reads comma-separated ids and drops what is not a number: "12,,x,7" gives 12 and 7. Order and
// duplicates are kept, which matters to drawIds().
std::vector<int> parseIds(const std::string& text) {
  std::vector<int> out;
  size_t at = 0;
  // With no comma left, comma becomes text.size() and at ends one past it, which stops the loop.
  while (at <= text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    const std::string part = text.substr(at, comma - at);
    if (!part.empty()) {
      try {
        out.push_back(std::stoi(part));
      } catch (const std::exception&) {
        // an unreadable entry is skipped; the caller logs the group
      }
    }
    at = comma + 1;
  }
  return out;
}
}  // namespace

int BattleData::currentMapType() const {
  const DMap* map = currentMap();
  return map ? map->type : 0;
}

// Resets go through the setters so that listeners see them too. The time becomes -1, before 0, the
// earliest time at which a row can spawn. The enemy timeline and roleSurvivalInfo are left as they
// are.
void BattleData::clear() {
  gold(0);
  gem(0);
  score(0);
  hostagesRescued(0);
  battleTime(-1);
  survivorsPointIndex = 0;
  killEnemyNUm(0);
  dropProps.clear();
  killInfo.clear();
  squadHarm.clear();
}

void BattleData::intTimeLine() {
  enemyTimeLine.clear();
  killInfo.clear();
  int count = 0;
  double sum = 0.0;
  MapManage* maps = MapManage::Manage();
  const DMap* map = currentMap();
  if (!maps || !map) return;
  UserData* user = UserData::Manage();
  // Narrows the weighted roles to those the player owns (level 1 or more) and averages their
  // combat power: owned roles of 100 and 300 give 200, and unowned ones do not pull it down. For
  // RoleRefTyp::Three this is skipped and the average stays 0.
  if (map->roleRefTyp != RoleRefTyp::Three) {
    std::vector<WeightItem> list;
    for (const WeightItem& item : maps->roleWeightList()) {
      if (user && user->getRoleLevelByType(item.id) >= 1) {
        list.push_back(item);
        ++count;
        sum += user->getRoleCombatByType(item.id);
      }
    }
    roleWeight.init(list, true);
  }
  // Deliberate: with no weighted role owned the average is 0 instead of 0/0, so endless and
  // rescue maps keep the rows' own groups.
  const float average = count > 0 ? static_cast<float>(sum / count) : 0.0f;
  analyzingMonsterInterval(maps->enemyRefreshRect(), average, false);
}

// Draws num ids independently, so one id can come up several times. An id listed twice fills two
// slots: in "7,7,9" two of the three slots are 7.
std::vector<int> BattleData::drawIds(const std::string& list, int num, const char* column,
                                     int groupId) {
  std::vector<int> out;
  if (list.empty() || num < 1) return out;
  const std::vector<int> ids = parseIds(list);
  if (ids.empty()) {
    engine::Log::Error("DEGroup ", groupId, " ", column, ": no enemy id in '", list, "'");
    return out;
  }
  for (int i = 0; i < num; ++i)
    out.push_back(ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))]);
  return out;
}

// rect holds the first and last DERefresh ids, both included: (101, 103) reads three rows.
void BattleData::analyzingMonsterInterval(const engine::Vector2& rect, float average, bool isAdd) {
  DataManage* data = DataManage::Manage();
  if (!data) return;
  const int mapType = currentMapType();
  for (int id = static_cast<int>(rect.x); static_cast<float>(id) <= rect.y; ++id) {
    DERefresh* row = data->getData<DERefresh>(id);
    if (!row) continue;  // logged by the lookup; the other rows still spawn
    // The clock starts at 0: a row before it stays in the timeline and never spawns.
    if (row->time < 0)
      engine::Log::Error("DERefresh ", id, " time ", row->time,
                         ": before the battle starts, never spawns");
    TimeLineNode node;
    node.time = row->time;
    if (!row->prompt.empty()) node.timeTips = row->prompt;
    if (!row->point.empty()) {
      // The point is written "x:z": "3:-2" becomes (3, 0, -2), and "3" alone gets z 0. If either
      // number is unreadable the node keeps its default point.
      const auto colon = row->point.find(':');
      try {
        const float x = std::stof(row->point.substr(0, colon));
        const float z = colon == std::string::npos ? 0.0f : std::stof(row->point.substr(colon + 1));
        node.enemyBornPoint = engine::Vector3(x, 0.0f, z);
      } catch (const std::exception&) {
        engine::Log::Error("DERefresh ", id, " point: cannot read '", row->point, "'");
      }
    }
    int groupId = row->monGroup;
    if (average != 0.0f && (mapType == MapType::Endless || mapType == MapType::Rescue))
      groupId = Formula::getMonGroupId(average, row->monGroup, row->coe);
    DEGroup* group = data->getData<DEGroup>(groupId);
    if (group) {
      node.reward = group->reward;
      // Ordinary enemies and elites share one list, while bosses get their own. The order of the
      // draws decides which random numbers each takes, so swapping them changes what a given seed
      // spawns.
      std::vector<int> enemies = drawIds(group->ordMon, row->ordNum, "ordMon", groupId);
      std::vector<int> elites = drawIds(group->eliteMon, row->eliteNum, "eliteMon", groupId);
      enemies.insert(enemies.end(), elites.begin(), elites.end());
      if (!enemies.empty()) node.enemyList = std::move(enemies);
      std::vector<int> bosses = drawIds(group->bossMon, row->bossNum, "bossMon", groupId);
      if (!bosses.empty()) node.bossList = std::move(bosses);
    } else {
      engine::Log::Error("DERefresh ", id, ": group DEGroup ", groupId, " missing, no enemies");
    }
    // With isAdd the row's time counts from now: time 5 added at battle time 60 is filed under 65,
    // while node.time stays 5.
    const int key = node.time + (isAdd ? _battleTime : 0);
    // Added even when the group is missing, so the row's tip still has its place in the timeline.
    AddEnemyTimeLineNode(key, std::move(node));
  }
}

// Several nodes may share a key. limiTime is raised to the latest key, except on reward maps,
// where battleTime() ends the battle at limiTime and a late wave would prolong it.
void BattleData::AddEnemyTimeLineNode(int timeKey, TimeLineNode timeNode) {
  enemyTimeLine[timeKey].push_back(std::move(timeNode));
  if (currentMapType() != MapType::Reward)
    if (MapManage* maps = MapManage::Manage())
      if (timeKey > maps->limiTime) maps->limiTime = timeKey;
}

// Null means nothing is scheduled at that time. The pointer refers to the stored list, so it must
// not be kept across intTimeLine(), which clears the timeline.
const std::vector<TimeLineNode>* BattleData::tryGetEnemyTimeLine(int time) const {
  auto it = enemyTimeLine.find(time);
  return it == enemyTimeLine.end() ? nullptr : &it->second;
}

int BattleData::getRandomRole() {
  return roleWeight.getRandomItem();
}

// Hands out the points in order, each once until clear(). When they run out it returns the zero
// vector, which looks like a real point, so ask isHaveSurvivors() first.
engine::Vector3 BattleData::getSurvivorsPoint() {
  MapManage* maps = MapManage::Manage();
  if (!maps || survivorsPointIndex >= static_cast<int>(maps->SurvivorsPoint().size()))
    return engine::Vector3(0.0f);
  return maps->SurvivorsPoint()[static_cast<size_t>(survivorsPointIndex++)];
}

bool BattleData::isHaveSurvivors() const {
  MapManage* maps = MapManage::Manage();
  return maps && survivorsPointIndex < static_cast<int>(maps->SurvivorsPoint().size());
}

void BattleData::addDrop(int id, int num) {
  dropProps[id] += num;
}

void BattleData::addKillInfo(int killId) {
  MapManage* maps = MapManage::Manage();
  // Deliberate: the goal is judged only during a battle; the hub's backdrop fight kills too,
  // and its kills must not end a battle that has not started.
  if (currentMapType() == MapType::Kill && maps && GameConfig::IsBattle()) {
    // Each goal pairs an enemy id (x) with the kills it needs (y). With goals (11, 3) and (12, 2)
    // the battle is won once both counts are met; extra kills of 11 do not make up for 12.
    for (const engine::Vector2& pair : maps->killInfo) {
      if (static_cast<int>(pair.x) != killId) continue;
      killInfo[static_cast<float>(killId)] += 1;
      size_t reached = 0;
      for (const engine::Vector2& goal : maps->killInfo) {
        auto it = killInfo.find(goal.x);
        if (it != killInfo.end() && goal.y <= static_cast<float>(it->second)) ++reached;
      }
      if (reached >= 1 && reached >= maps->killInfo.size()) {
        GameEvents::OnGameOver.Invoke(true);
        engine::Time::setTimeScale(0.2f);
        engine::Timer::Register(0.3f, [] { engine::Time::setTimeScale(1.0f); });
      }
      // Stops at the first match, so one kill counts once even if two goals name the same id.
      break;
    }
  }
  // The total grows with each kill, whether or not the enemy belongs to a goal.
  killEnemyNUm(_killEnemyNUm + 1);
}

// The count stops at 0: 1 changed by -3 gives 0. The entry itself remains, so
// getRoleSurvivalInfo() still lists that type.
void BattleData::changeRoleSurvivalInfo(int rid, int num) {
  int& v = roleSurvivalInfo[rid];
  v = std::max(0, v + num);
}

// Puts the strongest type first and the rest in rising order: powers 5, 9, 7 sort to 5, 7, 9 and
// rotate to 9, 5, 7. A type without a level row counts as 0.
std::vector<int> BattleData::getRoleSurvivalInfo() {
  std::vector<int> out;
  for (const auto& [type, n] : roleSurvivalInfo) out.push_back(type);
  DataManage* data = DataManage::Manage();
  UserData* user = UserData::Manage();
  auto power = [&](int type) {
    if (!data || !user) return 0;
    const DCLevel* lv =
        data->getData<DCLevel>(std::to_string(type), user->getRoleLevelByType(type));
    return lv ? lv->comPower : 0;
  };
  std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return power(a) < power(b); });
  if (!out.empty()) std::rotate(out.begin(), out.end() - 1, out.end());
  return out;
}

// Outside a battle the clock wraps to 1 on reaching InUIMainRefreshEnemyTime, so the backdrop
// fight can run through its timeline again. Listeners get the wrapped value.
void BattleData::battleTime(int value) {
  _battleTime = value;
  if (!GameConfig::IsBattle() && _battleTime >= GameConfig::InUIMainRefreshEnemyTime)
    _battleTime = 1;
  if (currentMapType() == MapType::Reward)
    if (MapManage* maps = MapManage::Manage())
      if (_battleTime >= maps->limiTime) GameEvents::OnGameOver.Invoke(true);
  OnGameTimeChange.Invoke(_battleTime);
}

void BattleData::gold(int value) {
  _gold = value;
  OnGoldChange.Invoke(value);
}

void BattleData::gem(int value) {
  _gem = value;
  OnGemChange.Invoke(value);
}

// Deliberate: drops and scores add up without wrapping; a mutated table with huge counts
// leaves the most an int holds.
void BattleData::addGold(int64_t amount) {
  gold(Currency::add(_gold, amount));
}

void BattleData::addGem(int64_t amount) {
  gem(Currency::add(_gem, amount));
}

void BattleData::addScore(int64_t amount) {
  score(Currency::add(_score, amount));
}

// The user's best score only rises, so the score(0) in clear() does not lower it.
void BattleData::score(int value) {
  _score = value;
  OnScoreChange.Invoke(value);
  if (UserData* user = UserData::Manage())
    if (user->maxScore() < value) user->maxScore(value);
}

// On survivor maps the progress is the share rescued: 1 of 4 sends 0.25.
void BattleData::hostagesRescued(int value) {
  _hostagesRescued = value;
  if (currentMapType() != MapType::SurvivorRole) return;
  MapManage* maps = MapManage::Manage();
  const int need = maps ? maps->rescueNumber : 0;
  OnGameProgresChange.Invoke(need > 0 ? static_cast<float>(value) / static_cast<float>(need)
                                      : 0.0f);
  // MapManage gives a survivor map at least one hostage; a count of 0 is never a win.
  if (need > 0 && value >= need) GameEvents::OnGameOver.Invoke(true);
}

// Only reports progress, 30 of 120 as 0.25; addKillInfo() judges the win from the separate goals.
void BattleData::killEnemyNUm(int value) {
  _killEnemyNUm = value;
  if (currentMapType() != MapType::Kill) return;
  const DMap* map = currentMap();
  const int total = map ? map->monsterNum : 0;
  OnGameProgresChange.Invoke(total > 0 ? static_cast<float>(value) / static_cast<float>(total)
                                       : 0.0f);
}
