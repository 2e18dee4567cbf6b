#include "profile/UserData.h"

#include <algorithm>

#include "data/DataManage.h"
#include "data/Formula.h"
#include "data/Records.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/Currency.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/TextFormat.h"
#include "frame/Utils.h"
#include "profile/DataStorageHelper.h"
#include "profile/ProfileRepair.h"

namespace {
std::unique_ptr<UserData>& instance() {
  static std::unique_ptr<UserData> data;
  return data;
}
bool g_savingStopped = false;

// The order in which a backup was kept lives under "UserData.keptOrder.<backup key>".
const char kOrderPrefix[] = "UserData.keptOrder.";
std::string orderKey(const std::string& backupKey) {
  return kOrderPrefix + backupKey;
}
bool isBackupOrder(const std::string& key) {
  return key.rfind(kOrderPrefix, 0) == 0;
}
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

std::string UserData::secretKeyProblem() {
  const std::string key = SecretKey();
  if (AesCipher::validKeyText(key)) return {};
  return "the profile key setting \"profile.key\" (" +
         engine::Settings::environmentName("profile.key") + ") must be 16, 24 or 32 bytes, not " +
         std::to_string(key.size());
}

UserData::StoredProfile UserData::readStored() {
  using Status = StoredProfile::Status;
  StoredProfile out;
  if (std::string problem = secretKeyProblem(); !problem.empty()) {
    out.status = Status::KeyRefused;
    out.error = std::move(problem);
    return out;
  }
  auto stored = DataStorageHelper::loadData<UDData>(StorageKey, SecretKey(),
                                                    ProfileRepair::newProfileFields(), true);
  out.stored = std::move(stored.stored);
  out.error = std::move(stored.error);
  switch (stored.status) {
    case DataStorageHelper::LoadStatus::Missing:
      out.status = Status::Missing;
      break;
    case DataStorageHelper::LoadStatus::Unreadable:
      out.status = Status::Unreadable;
      break;
    case DataStorageHelper::LoadStatus::Loaded:
      out.status = Status::Loaded;
      out.record = std::move(*stored.value);
      out.repairs = std::move(stored.problems);
      ProfileRepair::clampFields(out.record, out.repairs);
      break;
  }
  return out;
}

void UserData::init() {
  if (loaded) return;
  using Status = StoredProfile::Status;
  StoredProfile stored = readStored();
  switch (stored.status) {
    case Status::KeyRefused:
      // Deliberate: a key that cannot encrypt is refused at once; the stored profile is left
      // as it is (no backup, no overwrite) and this run plays on a new profile it cannot save.
      engine::Log::Error("profile not loaded: ", stored.error,
                         "; the stored profile is left untouched and progress is not saved");
      keyRefused = true;
      createNewProfile();
      break;
    case Status::Missing:
      createNewProfile();
      break;
    case Status::Unreadable:
      engine::Log::Error("stored profile could not be read (", stored.error, ")");
      if (!restoreNewestBackup()) createNewProfile();
      keepBackup(stored.stored);
      break;
    case Status::Loaded:
      _udData = std::move(stored.record);
      if (getRoleIdByType(1001) <= 0) {
        // Every profile has the first family from its creation on; without it no squad starts.
        stored.repairs.push_back("valueList: no starting role; role 1001 unlocked");
        unlockRoleByType(1001, 1001);
      }
      for (const std::string& line : stored.repairs) engine::Log::Warning("stored profile: ", line);
      if (!stored.repairs.empty()) keepBackup(stored.stored);
      break;
  }
  buildIndex();
  loaded = true;
}

// Deliberate: a stored value the game could not take as it is stays under a backup key, so
// what the player earned can be recovered by hand. The key is named by the value's digest, so
// the same value is kept once however often it is met, and the record the game goes on with is
// saved at once over it, so the next start does not meet it again.
void UserData::keepBackup(const std::string& storedText) {
  const std::string base =
      std::string(StorageKey) + ".unreadable." + AesCipher::sha256Hex(storedText).substr(0, 16);
  std::string backupKey = base;
  for (int n = 2; engine::PlayerPrefs::HasKey(backupKey) &&
                  engine::PlayerPrefs::GetString(backupKey) != storedText;
       ++n)
    backupKey = base + "-" + std::to_string(n);
  engine::PlayerPrefs::SetString(backupKey, storedText);
  // The order it was kept in: the newest readable backup is the one a later start restores.
  int newest = 0;
  for (const std::string& key : engine::PlayerPrefs::store().keys())
    if (isBackupOrder(key)) newest = std::max(newest, engine::PlayerPrefs::GetInt(key, 0));
  engine::PlayerPrefs::SetInt(orderKey(backupKey), newest + 1);
  engine::Log::Error("the stored profile is kept as ", backupKey);
  if (!DataStorageHelper::saveData(StorageKey, SecretKey(), _udData))
    engine::Log::Error("the repaired profile could not be saved; the backup waits for a save");
}

// Deliberate: a stored profile that does not read (saved under another key, say) is not the end
// of the player's progress: the newest backup that reads with this key comes back, so a start
// with a wrong key followed by one with the right key loses nothing.
bool UserData::restoreNewestBackup() {
  const std::string prefix = std::string(StorageKey) + ".unreadable.";
  std::string best;
  int bestOrder = -1;
  UDData restored;
  std::vector<std::string> repairs;
  for (const std::string& key : engine::PlayerPrefs::store().keys()) {
    if (key.rfind(prefix, 0) != 0) continue;
    const int order = engine::PlayerPrefs::GetInt(orderKey(key), 0);
    if (order <= bestOrder) continue;
    auto loaded = DataStorageHelper::loadData<UDData>(key, SecretKey(),
                                                      ProfileRepair::newProfileFields(), true);
    if (loaded.status != DataStorageHelper::LoadStatus::Loaded) continue;
    best = key;
    bestOrder = order;
    restored = std::move(*loaded.value);
    repairs = std::move(loaded.problems);
  }
  if (best.empty()) return false;
  ProfileRepair::clampFields(restored, repairs);
  _udData = std::move(restored);
  if (getRoleIdByType(1001) <= 0) unlockRoleByType(1001, 1001);
  for (const std::string& line : repairs) engine::Log::Warning("restored profile: ", line);
  engine::Log::Error("the profile is restored from the backup ", best);
  return true;
}

void UserData::createNewProfile() {
  // The new record's fields, then the first family, as a first start has them.
  _udData = ProfileRepair::newProfileFields();
  unlockRoleByType(1001, 1001);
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
  if (g_savingStopped || keyRefused) return false;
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
  // Deliberate: the lifetime total is 64-bit and held at its limit, so it never wraps
  // negative (a negative total made the next start set the profile aside).
  if (_udData.gold > old)
    _udData.getGoldTotal =
        Currency::add64(_udData.getGoldTotal, static_cast<int64_t>(_udData.gold) - old);
}

void UserData::gem(int value) {
  _udData.gem = value <= 0 ? 0 : value;
  OnGemChange.Invoke(_udData.gem);
}

// Deliberate: the sum is held at the limits of int instead of wrapping, so a large payout
// leaves the most gold there can be rather than none.
void UserData::addGold(int64_t amount) {
  gold(Currency::add(_udData.gold, amount));
}

void UserData::addGem(int64_t amount) {
  gem(Currency::add(_udData.gem, amount));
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
      // Deliberate: counters (kills, skill cards, levels) stop at their limit, not wrap.
      entry->value = Currency::add(entry->value, value);
      entry->longValue = Currency::add64(entry->longValue, longvalue);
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
  const std::string key = formatText(GameConfig::MapSurplusTimeKey, id);
  const bool hadPeriod = getValue(key) != 0;
  changeDate(key, Utils::GetCurrentTimeUnix(true) + tasteMinutes * 60, 0, false);
  // Deliberate: a period that follows another clears the map's best score, so its score tasks
  // can pay again; otherwise a period's end changed nothing and a task once reached never paid
  // again. The first period keeps whatever best there is.
  if (hadPeriod) changeDate(formatText(GameConfig::MapMaxScoreKey, id), 0, 0, false);
}

void UserData::saveCommodityStateById(int id, int state) {
  changeDate(formatText(GameConfig::PermanentGoodsState, id), state, 0, false);
}

void UserData::saveNewbieGuideTaskState(int id, int state) {
  changeDate(formatText(GameConfig::NewbieGuideTask, id), state, 0, false);
}
