/*
 * Estimates from the data tables what a player earns before a given map, then spends it on the
 * current profile through the game's own windows. progressionBudget walks the earlier maps and
 * sums battle, hub, sign-in and supply takings; it needs the data manager alone. applyProgression
 * puts that sum into the profile and buys levels until something stops it, reading gold and levels
 * back from the profile each round. Awakenings and exchanges step engine frames, so an engine must
 * be current and its windows reachable.
 */
#include "app/ProgressionModel.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "data/DataManage.h"
#include "data/Records.h"
#include "data/TypeConstants.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "frame/GameConfig.h"
#include "profile/UserData.h"
#include "ui/RoleWidgets.h"
#include "ui/UIAwakeRole.h"
#include "ui/UIShop.h"
#include "ui/WindowManage.h"

namespace app {

namespace {

constexpr int kFirstMainMap = 4001;
constexpr int kFirstFamily = 1001;
constexpr int kEndlessPlayedBefore = 4011;
constexpr double kIncomeStepSeconds = 10.0;
// A battle on a map without a kill count ends before its crowd is gone: about half is killed.
constexpr double kNonKillShare = 0.5;

// Splits "a,b;c" table text into rows of integers. A point keeps just its x, and an unreadable or
// empty field becomes 0 so that later fields hold their positions: "5,1:2,3:4;6" gives {5,1,3} and
// {6}. Empty entries are dropped, so no returned row is empty.
std::vector<std::vector<int>> rows(const std::string& text) {
  std::vector<std::vector<int>> out;
  std::stringstream entries(text);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    std::vector<int> values;
    std::stringstream fields(entry);
    std::string field;
    while (std::getline(fields, field, ',')) {
      const size_t colon = field.find(':');
      if (colon != std::string::npos) field = field.substr(0, colon);  // a point, x:z
      try {
        values.push_back(std::stoi(field));
      } catch (...) {
        values.push_back(0);
      }
    }
    if (!values.empty()) out.push_back(values);
  }
  return out;
}

struct Pay {
  double gold = 0, gems = 0;
};

// Sums the gold and gems of one package; other item types, short rows and unknown ids add nothing.
Pay packagePay(int packageId) {
  Pay pay;
  DataManage* data = DataManage::Manage();
  DPackage* package = data ? data->getData<DPackage>(packageId) : nullptr;
  if (!package) return pay;
  for (const std::vector<int>& row : package->getPackageContent()) {
    if (row.size() < 2) continue;
    const DItem* item = data->getData<DItem>(row[0]);
    if (!item) continue;
    if (item->type == ItemType::Gold) pay.gold += row[1];
    if (item->type == ItemType::Gem) pay.gems += row[1];
  }
  return pay;
}

// What one kill of `enemyId` pays on average: its drop chance times its weighted packages.
Pay killPay(int enemyId) {
  Pay pay;
  DataManage* data = DataManage::Manage();
  const DEmeny* enemy = data ? data->getData<DEmeny>(enemyId) : nullptr;
  if (!enemy || enemy->drop.empty()) return pay;
  const auto drops = rows(enemy->drop);
  double weights = 0;
  for (const auto& d : drops) weights += d.size() > 1 ? d[1] : 0;
  // Also keeps the division below from dividing by zero.
  if (weights <= 0) return pay;
  for (const auto& d : drops) {
    if (d.size() < 2) continue;
    const Pay p = packagePay(d[0]);
    // With weights 30 and 10 and a dropPro of 50, the first package counts for 30 / 40 * 50 / 100
    // = 0.375 of its content.
    const double share = d[1] / weights * enemy->dropPro / 100.0;
    pay.gold += p.gold * share;
    pay.gems += p.gems * share;
  }
  return pay;
}

// Each listed id weighs the same and a repeated id counts again, so in "3001,3002,3001" enemy 3001
// makes up two thirds of the mean. Enemies that drop nothing still count in n and lower it.
Pay meanPay(const std::string& list) {
  Pay sum;
  int n = 0;
  for (const auto& row : rows(list))
    for (int id : row) {
      const Pay p = killPay(id);
      sum.gold += p.gold;
      sum.gems += p.gems;
      ++n;
    }
  if (n > 0) {
    sum.gold /= n;
    sum.gems /= n;
  }
  return sum;
}

// The expected takings of one battle on `map`: kills at their average drop, and its boxes.
Pay battlePay(const DMap& map) {
  DataManage* data = DataManage::Manage();
  Pay spawned;
  double enemies = 0;
  const auto range = rows(map.monsterList);
  // The first row of monsterList is a first and last refresh id, both included; ids without a
  // record or group are passed over.
  if (data && !range.empty() && range[0].size() >= 2)
    for (int id = range[0][0]; id <= range[0][1]; ++id) {
      const DERefresh* row = data->getData<DERefresh>(id);
      const DEGroup* group = row ? data->getData<DEGroup>(row->monGroup) : nullptr;
      if (!group) continue;
      for (const auto& [num, list] :
           {std::pair{row->ordNum, group->ordMon}, std::pair{row->eliteNum, group->eliteMon},
            std::pair{row->bossNum, group->bossMon}}) {
        if (num <= 0 || list.empty()) continue;
        const Pay p = meanPay(list);
        spawned.gold += p.gold * num;
        spawned.gems += p.gems * num;
        enemies += num;
      }
    }
  Pay pay;
  if (enemies > 0) {
    // With 120 spawns and a monsterNum of 80, a Kill map counts 80 kills and another type 60. The
    // minimum stops a goal above the spawn count from paying for enemies that never appear.
    const double kills = map.type == MapType::Kill ? std::min<double>(enemies, map.monsterNum)
                                                   : enemies * kNonKillShare;
    // The mean over all spawns times the kills, so the mix of ordinary, elite and boss enemies is
    // taken as the same among the killed.
    pay.gold = spawned.gold / enemies * kills;
    pay.gems = spawned.gems / enemies * kills;
  }
  for (const auto& box : rows(map.dropPro)) {
    if (box.empty()) continue;
    const Pay p = packagePay(box[0]);
    // The first field is the package and each field after it one box, so a row of four fields pays
    // its package three times.
    const double count = static_cast<double>(box.size() - 1);
    pay.gold += p.gold * count;
    pay.gems += p.gems * count;
  }
  return pay;
}

// The awakening window reveals for two seconds before a tap closes it (and stores the stage).
void takeAwakening() {
  WindowManage* windows = WindowManage::Manage();
  UIAwakeRole* awake = windows ? windows->getWindow<UIAwakeRole>() : nullptr;
  if (!awake) return;
  // The count bounds the wait at 200 rounds of 10 frames, so a window that refuses to close cannot
  // hang the caller.
  for (int i = 0; i < 200 && awake->gameObject()->activeSelf(); ++i) {
    engine::Engine::current().runFrames(10, 1.0 / 40.0);
    if (awake->canClose()) awake->closeWindow();
  }
}

// The exchange the level-up opens for a shortfall, bought when the gems cover it.
bool exchangeFor(int shortfall) {
  UserData* user = UserData::Manage();
  WindowManage* windows = WindowManage::Manage();
  UIExchange* exchange = windows ? windows->getWindow<UIExchange>() : nullptr;
  if (!user || !exchange) return false;
  RoleLevelUp::lackOfGold(shortfall);
  // The price is read after lackOfGold has been told the shortfall. A price of zero or less counts
  // as no offer.
  const bool affordable = exchange->buyPrice > 0 && user->gem() >= exchange->buyPrice;
  const int goldBefore = user->gold();
  if (affordable)
    exchange->buy();
  else
    exchange->closeWindow();
  engine::Engine::current().runFrames(40, 1.0 / 40.0);
  // Success is judged by the gold itself, once the frames have run. It means that gold rose, not
  // that the shortfall is covered.
  return user->gold() > goldBefore;
}

}  // namespace

ProgressionBudget progressionBudget(int mapId) {
  ProgressionBudget b;
  b.families.push_back(kFirstFamily);
  DataManage* data = DataManage::Manage();
  if (!data) return b;
  // The endless maps are played midway: with what two chapters earn.
  if (const DMap* asked = data->getData<DMap>(mapId); asked && asked->levNum <= 0)
    mapId = kEndlessPlayedBefore;
  // For map 4007 this is 6, which gives (6 - 1) / 5 + 1 = 2 days; for the first map it is 0 and so
  // are the days.
  const int passed = std::max(0, mapId - kFirstMainMap);
  for (int id = kFirstMainMap; id < mapId; ++id) {
    const DMap* map = data->getData<DMap>(id);
    // Stops at the first gap or endless map instead of skipping it, so the main maps must have
    // consecutive ids.
    if (!map || map->levNum <= 0) break;
    const Pay pay = battlePay(*map);
    // These two fields hold the reward once and settlementBonus the two further shares: 100 pass
    // gold and 50 battle gold add a bonus of 300, 450 in all.
    b.passGold += map->passGold;
    b.battleGold += static_cast<int64_t>(pay.gold);
    // The settlement's video: three times the whole reward, gems too.
    b.settlementBonus += 2 * (map->passGold + static_cast<int64_t>(pay.gold));
    // Gems have no bonus field, so the tripling happens here, after the fraction is cut: 1.9
    // expected gems add 3.
    b.battleGems += 3 * static_cast<int64_t>(pay.gems);
    if (map->unlockRole > 0) b.families.push_back(map->unlockRole);
    // The hub between this battle and the next, counting at the next map's rate.
    const DMap* next = data->getData<DMap>(map->nextLev);
    const int perStep = next ? next->dailyIncome : map->dailyIncome;
    // Two minutes in steps of ten seconds make 12 payments, so a rate of 50 adds 600.
    b.income += static_cast<int64_t>(perStep * (kHubMinutes * 60.0 / kIncomeStepSeconds));
  }
  // Days played: a chapter a day; the sign-in opens once a map is won.
  b.days = passed > 0 ? (passed - 1) / kMapsPerDay + 1 : 0;
  for (int day = 0; day < b.days; ++day) {
    // Sign-in records are numbered from 0 and pay for the first seven days; the supply steps below
    // repeat on every day.
    if (DSign* sign = data->getData<DSign>(day); sign && day < 7)
      for (const auto& reward : rows(sign->content)) {
        if (reward.size() < 2) continue;
        const DItem* item = data->getData<DItem>(reward[0]);
        if (!item) continue;
        if (item->type == ItemType::Gold) b.signInGold += 2 * reward[1];
        if (item->type == ItemType::Gem) b.signInGems += 2 * reward[1];
      }
    for (int step = 1; step <= 6; ++step)
      if (DSupplyStation* supply = data->getData<DSupplyStation>(step))
        for (const auto& reward : rows(supply->content))
          if (reward.size() >= 2) b.supplyGems += reward[1];
  }
  // The order settles ties in applyProgression, where the lowest type among equally weak families
  // is raised first.
  std::sort(b.families.begin(), b.families.end());
  return b;
}

std::map<int, int> applyProgression(int mapId) {
  std::map<int, int> levels;
  UserData* user = UserData::Manage();
  DataManage* data = DataManage::Manage();
  if (!user || !data) return levels;
  const ProgressionBudget budget = progressionBudget(mapId);
  // A level of zero or less means not owned, so families the profile already has keep their
  // levels.
  for (int type : budget.families)
    if (user->getRoleLevelByType(type) <= 0) user->unlockRoleByType(type, type);
  // The furthest map sets the exchange rate and the income.
  user->maxLevel(mapId);
  // The budget is 64-bit and the profile takes int, so totals are capped before the cast.
  constexpr int64_t kMost = std::numeric_limits<int>::max();
  user->gold(static_cast<int>(std::min(budget.gold(), kMost)));
  user->gem(static_cast<int>(std::min(budget.gems(), kMost)));
  while (true) {
    // The weakest owned family first, as the settlement's one-click level-up does.
    int type = 0, lowest = GameConfig::MaxLevelLimit;
    for (int t : budget.families)
      if (const int lv = user->getRoleLevelByType(t); lv > 0 && lv < lowest) {
        lowest = lv;
        type = t;
      }
    // The search starts at MaxLevelLimit and takes only lower levels, so type stays 0 once every
    // owned family has reached the limit.
    if (type == 0) break;
    DCharacter* stage = RoleWidgets::stage(user->getRoleIdByType(type));
    const DCLevel* row = RoleWidgets::level(type, lowest);
    // A cost of zero or less ends the spending too; otherwise free levels would be bought without
    // gold ever running out.
    if (!stage || !row || row->upCost <= 0) break;
    if (user->gold() < row->upCost && !exchangeFor(row->upCost - user->gold())) break;
    // The exchange may have brought some gold but less than the cost, so the balance is checked
    // again before raising.
    if (user->gold() < row->upCost) break;
    if (RoleLevelUp::raise(stage, row->upCost, false, nullptr).awakening) takeAwakening();
  }
  for (int t : budget.families) levels[t] = user->getRoleLevelByType(t);
  return levels;
}

}  // namespace app
