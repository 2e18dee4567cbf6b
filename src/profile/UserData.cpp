#include "profile/UserData.h"

#include <algorithm>

#include "data/DataManage.h"
#include "data/Formula.h"
#include "data/Records.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/TextFormat.h"
#include "frame/Utils.h"
#include "profile/DataStorageHelper.h"

namespace {
std::unique_ptr<UserData>& instance() {
  static std::unique_ptr<UserData> data;
  return data;
}
bool g_savingStopped = false;
}  // namespace

std::string UserData::SecretKey() {
  return engine::Settings::get("profile.key", DefaultSecretKey);
}

UserData* UserData::Manage() {
  auto& data = instance();
  if (!data) {
    data = std::make_unique<UserData>();
    data->init();
  }
  return data.get();
}

void UserData::resetForTests() {
  instance().reset();
  g_savingStopped = false;
}

void UserData::eraseAllStoredData() {
  engine::PlayerPrefs::DeleteAll();
  engine::PlayerPrefs::Save();
  g_savingStopped = true;
}

bool UserData::savingStopped() {
  return g_savingStopped;
}

// --- load and save ------------------------------------------------------------------------

void UserData::init() {
  if (loaded) return;
  auto stored = DataStorageHelper::loadData<UDData>(StorageKey, SecretKey());
  using Status = DataStorageHelper::LoadStatus;
  if (stored.status == Status::Loaded) {
    _udData = std::move(*stored.value);
  } else {
    if (stored.status == Status::Unreadable) {
      // Deliberate: an unreadable profile is kept under a backup key before a new one starts,
      // so what the player earned can still be recovered by hand.
      const std::string backupKey =
          std::string(StorageKey) + ".unreadable." + std::to_string(Utils::nowUnixSeconds());
      engine::PlayerPrefs::SetString(backupKey, stored.stored);
      engine::PlayerPrefs::Save();
      engine::Log::Error("stored profile could not be read (", stored.error, "); kept as ",
                         backupKey, " and a new profile started");
    }
    createNewProfile();
  }
  buildIndex();
  loaded = true;
}

void UserData::createNewProfile() {
  _udData = UDData();
  unlockRoleByType(1001, 1001);
  _udData.maxLevel = 4001;
  _udData.mapId = 4001;
  _udData.level = 1;
  _udData.offlineGainAwardRate = 1;
  _udData.gold = 0;
  _udData.gem = 5;
  _udData.dailyIncomeGold = 0;
}

void UserData::buildIndex() {
  valueDic.clear();
  for (size_t i = 0; i < _udData.valueList.size(); ++i) {
    // Deliberate: a stored list with a key twice keeps the first entry as the live one rather
    // than failing the load.
    valueDic.try_emplace(_udData.valueList[i].key, i);
  }
  indexed = true;
}

bool UserData::save() {
  if (g_savingStopped) return false;
  return DataStorageHelper::saveData(StorageKey, SecretKey(), _udData);
}

void UserData::refresh() {
  OnLeveChange.Invoke(_udData.level);
  OnGoldChange.Invoke(_udData.gold);
  OnGemChange.Invoke(_udData.gem);
  bool found = false;
  const int need = levelRequirement(found);
  OnEmpiricalProgresChange.Invoke(formatText("{0:d}/{1:d}", _udData.experience, need));
}

int UserData::levelRequirement(bool& found) {
  DLevel* row =
      DataManage::Manage() ? DataManage::Manage()->getData<DLevel>(_udData.level) : nullptr;
  found = row != nullptr;
  return row ? row->exp : 0;
}

// --- properties ---------------------------------------------------------------------------

void UserData::level(int value) {
  _udData.level = value;
  OnLeveChange.Invoke(_udData.level);
}

void UserData::exp(int value) {
  _udData.experience = value;
  int need = 0;
  while (true) {
    bool found = false;
    need = levelRequirement(found);
    if (!found) return;
    if (need >= _udData.experience) break;
    _udData.experience -= need;
    level(_udData.level + 1);
  }
  OnEmpiricalProgresChange.Invoke(formatText("{0:d}/{1:d}", _udData.experience, need));
}

void UserData::gold(int value) {
  const int old = _udData.gold;
  _udData.gold = value <= 0 ? 0 : value;
  OnGoldChange.Invoke(_udData.gold);
  if (_udData.gold > old) _udData.getGoldTotal += _udData.gold - old;
}

void UserData::gem(int value) {
  _udData.gem = value <= 0 ? 0 : value;
  OnGemChange.Invoke(_udData.gem);
}

void UserData::onlineTime(float value) {
  _udData.onlineTime = value;
  OnlineTimeChange.Invoke(_udData.onlineTime);
}

void UserData::offlineGainSurplus(int value) {
  _udData.offlineGainSurplus = value;
  if (value < 0) {
    _udData.offlineGainTime = 0;
    offlineGainAwardRate(_udData.offlineGainAwardRate - 1);
    _udData.offlineGainSurplus = 0;
  }
}

void UserData::offlineGainAwardRate(int value) {
  _udData.offlineGainAwardRate = std::clamp(value, 0, 3);
}

void UserData::maxScore(int value) {
  _udData.maxScore = value;
  OnMaxScoreChange.Invoke(_udData.maxScore);
}

int UserData::mapId() {
  if (_udData.mapId <= 0) _udData.mapId = _udData.maxLevel;
  return _udData.mapId;
}

void UserData::dailyIncomeGold(int value) {
  _udData.dailyIncomeGold = std::clamp(value, 0, std::max(0, GameConfig::IncomeUppermost));
  OnDailyIncomeChange.Invoke(_udData.dailyIncomeGold);
}

// --- keyed values -------------------------------------------------------------------------

UDKeyValue* UserData::find(const std::string& key) {
  if (indexed) {
    auto it = valueDic.find(key);
    return it == valueDic.end() ? nullptr : &_udData.valueList[it->second];
  }
  for (auto& entry : _udData.valueList)
    if (entry.key == key) return &entry;
  return nullptr;
}

UDKeyValue& UserData::newUDKeyValue(const std::string& key, int value, int64_t longvalue) {
  _udData.valueList.emplace_back(key, value, longvalue);
  if (indexed) valueDic.try_emplace(key, _udData.valueList.size() - 1);
  return _udData.valueList.back();
}

UDKeyValue& UserData::getData(const std::string& key) {
  if (UDKeyValue* entry = find(key)) return *entry;
  return newUDKeyValue(key, 0, 0);
}

void UserData::changeDate(const std::string& key, int value, int64_t longvalue, bool add) {
  if (UDKeyValue* entry = find(key)) {
    if (add) {
      entry->value += value;
      entry->longValue += longvalue;
    } else {
      entry->value = value;
      entry->longValue = longvalue;
    }
    return;
  }
  newUDKeyValue(key, value, longvalue);
}

int UserData::getRoleIdByType(int type) {
  return getValue(formatText(GameConfig::RoleIdKey, type));
}
int UserData::getRoleLevelByType(int type) {
  return getValue(formatText(GameConfig::RoleLevelKey, type));
}
int UserData::getRoleCombatByType(int type) {
  return getValue(formatText(GameConfig::RoleCombatPowerKey, type));
}
int UserData::getSkillCardById(int id) {
  return getValue(formatText(GameConfig::skillCardNumKey, id));
}
int UserData::getMaxScoreByMapId(int id) {
  return getValue(formatText(GameConfig::MapMaxScoreKey, id));
}
int UserData::getSurplusTimeByMapId(int id) {
  return getValue(formatText(GameConfig::MapSurplusTimeKey, id));
}
int UserData::getCommodityStateById(int id) {
  return getValue(formatText(GameConfig::PermanentGoodsState, id));
}
int UserData::getNewbieGuideTaskState(int id) {
  return getValue(formatText(GameConfig::NewbieGuideTask, id));
}
bool UserData::getMapChall(int id) {
  return getValue(formatText(GameConfig::MapChallTagKey, id)) > 0;
}

void UserData::saveRoleIdByType(int type, int id, bool updataCombat) {
  changeDate(formatText(GameConfig::RoleIdKey, type), id, 0, false);
  if (updataCombat) saveRoleCombatByType(type, 0, 0);
}

void UserData::saveRoleLevelByType(int type, int level, bool add) {
  changeDate(formatText(GameConfig::RoleLevelKey, type), level, 0, add);
  if (add) saveRoleCombatByType(type, 0, 0);
}

void UserData::saveRoleCombatByType(int type, int rid, int level) {
  if (rid <= 0) rid = getRoleIdByType(type);
  if (level <= 0) level = getRoleLevelByType(type);
  DataManage* dm = DataManage::Manage();
  DCharacter* role = dm ? dm->getData<DCharacter>(rid) : nullptr;
  const int value = role ? Formula::getRoleCombat(level, role->awakeLv) : 0;
  changeDate(formatText(GameConfig::RoleCombatPowerKey, type), value, 0, false);
}

void UserData::unlockRoleByType(int type, int id) {
  saveRoleIdByType(type, id, false);
  saveRoleLevelByType(type, 1, false);
  saveRoleCombatByType(type, id, 1);
  GameEvents::OnRoleLevelChange.Invoke(id);
}

void UserData::saveSkillCardById(int id, int num) {
  changeDate(formatText(GameConfig::skillCardNumKey, id), num, 0, true);
  OnSkillCardChange.Invoke(id);
}

void UserData::saveMapChall(int id, int) {
  changeDate(formatText(GameConfig::MapChallTagKey, id), 1, 0, false);
}

void UserData::saveMaxScoreByMapId(int id, int score) {
  if (score <= 0) score = getMaxScoreByMapId(id);
  changeDate(formatText(GameConfig::MapMaxScoreKey, id), score, 0, false);
}

void UserData::saveSurplusTimeByMapId(int id) {
  DataManage* dm = DataManage::Manage();
  DMap* map = dm ? dm->getData<DMap>(id) : nullptr;
  const int tasteMinutes = map ? map->tasteTime : 0;
  changeDate(formatText(GameConfig::MapSurplusTimeKey, id),
             Utils::GetCurrentTimeUnix(true) + tasteMinutes * 60, 0, false);
}

void UserData::saveCommodityStateById(int id, int state) {
  changeDate(formatText(GameConfig::PermanentGoodsState, id), state, 0, false);
}

void UserData::saveNewbieGuideTaskState(int id, int state) {
  changeDate(formatText(GameConfig::NewbieGuideTask, id), state, 0, false);
}
