/*
 * Checks how the player's profile gets its defaults, limits its values, is encrypted into the
 * preferences and is read back from them. Each ProfileTest starts on an in-memory preference store
 * and two small data tables. The first UserData::Manage() reads the stored value or builds a new
 * profile, and save() writes it encrypted under the key "UserData". UserData::resetForTests()
 * drops the instance, so the next Manage() behaves like a fresh start of the game; a pointer taken
 * before the reset must not be used after it. The ProfileCipher tests call the encryption and the
 * JSON format directly and need no store.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "data/DataManage.h"
#include "data/Records.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/GameConfig.h"
#include "frame/GameEvents.h"
#include "frame/Utils.h"
#include "frame_fixture.h"
#include "profile/AesCipher.h"
#include "profile/DataStorageHelper.h"
#include "profile/UserData.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ProfileTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The store lives in memory, so no test reads or writes a real profile. It must be open before
    // the first UserData::Manage(), which looks there for a stored value.
    engine::PlayerPrefs::UseStore(engine::PrefsStore::open(":memory:"));
    // Role 1001 has awakeLv 1 and role 1101 has awakeLv 2, which gives the combat checks two
    // different results. The level table ends at 2 on purpose: level 3 is the case without a row.
    files["Data/character"] =
        R"({"dataArray": [{"id": 1001, "roleType": 1001, "awakeLv": 1}, {"id": 1101, "awakeLv": 2}]})";
    files["Data/player_level"] = R"({"dataArray": [{"id": 1, "exp": 10}, {"id": 2, "exp": 20}]})";
    // The loader reads from the files map, and a path that is not in it gives an empty string. It
    // captures this, so it must not outlive the fixture.
    DataManage::setLoader([this](const std::string& path) {
      auto it = files.find(path);
      return it == files.end() ? std::string() : it->second;
    });
    // The tables are parsed here through the loader set above, so files has to be filled first.
    DataManage::Manage()->laodDataTable<DCharacter>("Data/character", false);
    DataManage::Manage()->laodDataTable<DLevel>("Data/player_level", false);
  }
  void TearDown() override {
    // Drops the loader that captures this before the fixture and its files map are destroyed.
    DataManage::setLoader(nullptr);
    FrameTest::TearDown();
    engine::PlayerPrefs::Close();
  }
  std::map<std::string, std::string> files;
};

TEST_F(ProfileTest, NewProfileDefaults) {
  int roleLevelEvents = 0;
  // Subscribed before the first Manage(), because the event is raised while the new profile is
  // being created. Subscribing later would miss it.
  auto sub =
      GameEvents::OnRoleLevelChange.subscribe([&](int id) { roleLevelEvents += id == 1001; });
  UserData* ud = UserData::Manage();
  EXPECT_EQ(ud->gem(), 5);
  EXPECT_EQ(ud->gold(), 0);
  EXPECT_EQ(ud->maxLevel(), 4001);
  EXPECT_EQ(ud->mapId(), 4001);
  EXPECT_EQ(ud->level(), 1);
  EXPECT_EQ(ud->offlineGainAwardRate(), 1);
  EXPECT_EQ(ud->getRoleIdByType(1001), 1001);
  EXPECT_EQ(ud->getRoleLevelByType(1001), 1);
  // Combat is the role level plus three times the awakeLv of the role's record: level 1 and
  // awakeLv 1 give 4.
  EXPECT_EQ(ud->getRoleCombatByType(1001), 1 + 3 * 1);
  EXPECT_EQ(roleLevelEvents, 1);
  EXPECT_EQ(ud->udData().valueList.size(), 3u);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("UserData")) << "not saved until a save point";
}

TEST_F(ProfileTest, PropertySideEffects) {
  UserData* ud = UserData::Manage();
  // Collects the values as subscribers receive them: the -10 set below arrives as 0, so the limit
  // is applied before the notification.
  std::vector<int> goldSeen;
  auto sub = ud->OnGoldChange.subscribe([&](int g) { goldSeen.push_back(g); });
  // The lifetime total grows by increases and ignores decreases: 0 to 100 adds 100, 100 to 50 adds
  // nothing, and 50 to 80 adds 30, which makes 130.
  ud->gold(100);
  ud->gold(50);
  EXPECT_EQ(ud->getGoldTotal(), 100);
  ud->gold(80);
  EXPECT_EQ(ud->getGoldTotal(), 130);
  ud->gold(-10);
  EXPECT_EQ(ud->gold(), 0);
  EXPECT_EQ(goldSeen, (std::vector<int>{100, 50, 80, 0}));
  ud->gem(-3);
  EXPECT_EQ(ud->gem(), 0);

  // Written straight into the data to get past the setter. A map id of 0 is replaced by maxLevel
  // when it is read, and the result is stored, so raising maxLevel to 4009 later leaves it at
  // 4007.
  ud->udData().mapId = 0;
  ud->maxLevel(4007);
  EXPECT_EQ(ud->mapId(), 4007);
  ud->maxLevel(4009);
  EXPECT_EQ(ud->mapId(), 4007) << "replaced once, then stored";

  // The upper limit for the daily income comes from GameConfig, so it is set before the value: 900
  // is cut to 500, and -1 is raised to 0.
  GameConfig::IncomeUppermost = 500;
  ud->dailyIncomeGold(900);
  EXPECT_EQ(ud->dailyIncomeGold(), 500);
  ud->dailyIncomeGold(-1);
  EXPECT_EQ(ud->dailyIncomeGold(), 0);

  // The award rate is held to at most 3, so 7 becomes 3.
  ud->offlineGainAwardRate(7);
  EXPECT_EQ(ud->offlineGainAwardRate(), 3);
  ud->offlineGainAwardRate(0);
  ud->offlineGainLength(600);
  // A surplus below zero uses up one step of the rate and is itself stored as 0. At rate 0 there
  // is no step left, so the rate stays 0 and the length reads 0 instead of 600. Further down, rate
  // 2 with surplus -1 leaves rate 1.
  ud->offlineGainSurplus(-5);
  EXPECT_EQ(ud->offlineGainAwardRate(), 0);
  EXPECT_EQ(ud->offlineGainLength(), 0);
  EXPECT_EQ(ud->offlineGainSurplus(), 0);
  ud->offlineGainAwardRate(2);
  ud->offlineGainSurplus(-1);
  EXPECT_EQ(ud->offlineGainAwardRate(), 1);
}

TEST_F(ProfileTest, ExperienceLevelsUpOnlyPastTheRequirement) {
  UserData* ud = UserData::Manage();
  std::vector<std::string> progress;
  auto sub =
      ud->OnEmpiricalProgresChange.subscribe([&](const std::string& p) { progress.push_back(p); });
  // Level 1 needs 10, and reaching exactly 10 is not enough. With 11 the level rises and the
  // requirement is taken off, which leaves 1 towards the 20 of level 2.
  ud->exp(10);
  EXPECT_EQ(ud->level(), 1);
  ud->exp(11);
  EXPECT_EQ(ud->level(), 2);
  EXPECT_EQ(ud->exp(), 1);
  EXPECT_EQ(progress, (std::vector<std::string>{"10/10", "1/20"}));
  ud->exp(25);  // level 2 needs 20; level 3 has no row: stop without a notification
  EXPECT_EQ(ud->level(), 3);
  EXPECT_EQ(progress.size(), 2u);
}

TEST_F(ProfileTest, KeyedValues) {
  UserData* ud = UserData::Manage();
  // The arguments are the key, the int half, the 64-bit half and whether to add. The second call
  // adds to both halves, so the long value becomes 9 + 9 = 18.
  ud->changeDate("Fresh", 4, 9, true);
  EXPECT_EQ(ud->getValue("Fresh"), 4) << "add on a missing key stores the value itself";
  ud->changeDate("Fresh", 4, 9, true);
  EXPECT_EQ(ud->getLongValue("Fresh"), 18);
  const size_t before = ud->udData().valueList.size();
  // Reading a level that was never stored is not free of effects: it returns 0 and appends an
  // entry for the key, so the list grows by one.
  EXPECT_EQ(ud->getRoleLevelByType(1005), 0);
  EXPECT_EQ(ud->udData().valueList.size(), before + 1);
  EXPECT_EQ(ud->udData().valueList.back().key, "RoleLevel_1005");

  // Switching role type 1001 to record 1101 keeps level 1 but uses awakeLv 2, so combat becomes 1
  // + 3 * 2 = 7. Adding 9 levels then gives 10 + 6 = 16.
  ud->saveRoleIdByType(1001, 1101, true);
  EXPECT_EQ(ud->getRoleCombatByType(1001), 1 + 3 * 2);
  ud->saveRoleLevelByType(1001, 9, true);
  EXPECT_EQ(ud->getRoleLevelByType(1001), 10);
  EXPECT_EQ(ud->getRoleCombatByType(1001), 10 + 6);
  ud->saveRoleIdByType(1002, 9999, true);
  EXPECT_EQ(ud->getRoleCombatByType(1002), 0) << "unknown role record";

  int cardEvents = 0;
  auto sub = ud->OnSkillCardChange.subscribe([&](int id) { cardEvents += id == 2005; });
  // Card counts are added to what is stored, so 3 and then -1 leave 2. Both calls raise the event,
  // the decrease included.
  ud->saveSkillCardById(2005, 3);
  ud->saveSkillCardById(2005, -1);
  EXPECT_EQ(ud->getSkillCardById(2005), 2);
  EXPECT_EQ(cardEvents, 2);
  // The second argument is not kept as it is: 7 is stored as 1, a plain flag.
  ud->saveMapChall(4002, 7);
  EXPECT_TRUE(ud->getMapChall(4002));
  EXPECT_EQ(ud->getValue("MapChall_4002"), 1);
  // A lower score does not replace the best one, so the 0 saved next leaves 300.
  ud->saveMaxScoreByMapId(4501, 300);
  ud->saveMaxScoreByMapId(4501, 0);
  EXPECT_EQ(ud->getMaxScoreByMapId(4501), 300);
}

TEST_F(ProfileTest, SavedProfileComesBackFieldForField) {
  UserData* ud = UserData::Manage();
  ud->gold(777);
  ud->onlineTime(12.75f);
  // A value of 2^41 does not fit in 32 bits, so a narrowing anywhere between saving and loading
  // would show up here.
  ud->chanageLongValue("Big", int64_t{1} << 41, false);
  ud->OnAppFirstStartTime("2026/12/23 04:00:00");
  ASSERT_TRUE(ud->save());
  // Taken before the reset, since ud may not be used afterwards. Comparing the whole JSON text
  // covers the fields that have no check of their own.
  const std::string first = engine::stringifyJson(ud->udData());
  UserData::resetForTests();
  UserData* again = UserData::Manage();
  EXPECT_EQ(engine::stringifyJson(again->udData()), first);
  EXPECT_EQ(again->getLongValue("Big"), int64_t{1} << 41);
}

TEST_F(ProfileTest, CurrencyHoldsAtItsLimitsInsteadOfWrapping) {
  constexpr int kIntMax = std::numeric_limits<int>::max();
  constexpr int64_t kLongMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();
  UserData* ud = UserData::Manage();
  // Each row holds the starting amount, the amount added and the expected result. The rows with
  // the 64-bit limits would overflow in a plain 64-bit sum or fall outside int, so the addition
  // has to be limited as well as the result.
  struct Case {
    int start;
    int64_t add;
    int gold;
  } cases[] = {
      {500, kLongMax, kIntMax},  {500, kLongMin, 0},
      {kIntMax, 1, kIntMax},     {5, -7, 0},
      {kIntMax - 1, 1, kIntMax}, {0, int64_t{1} << 40, kIntMax},
  };
  for (const Case& c : cases) {
    ud->gold(c.start);
    ud->addGold(c.add);
    EXPECT_EQ(ud->gold(), c.gold) << c.start << " + " << c.add;
    // Gems follow the same limits as gold, so the same rows serve for both.
    ud->gem(c.start);
    ud->addGem(c.add);
    EXPECT_EQ(ud->gem(), c.gold) << c.start << " + " << c.add;
  }

  // The lifetime total passes 2^31 without turning negative, and stops at its own limit.
  ud->udData().getGoldTotal = 0;
  ud->gold(0);
  // The first step fills gold to the int limit, the second empties it without touching the total,
  // and the third fills it again. Without the middle step the last addition would be cut off at
  // the limit and the total would not grow.
  for (int64_t add : {int64_t{2147483647}, int64_t{-2147483647}, int64_t{2147483647}})
    ud->addGold(add);
  EXPECT_EQ(ud->getGoldTotal(), int64_t{2} * 2147483647);
  ud->udData().getGoldTotal = kLongMax - 3;
  // Gold goes to 0 first so that setting 100 counts as an increase of 100, while the total has
  // room for just 3 more.
  ud->gold(0);
  ud->gold(100);
  EXPECT_EQ(ud->getGoldTotal(), kLongMax);

  // Added keyed values stop at the limits of both halves.
  ud->changeDate("Kills", kIntMax, kLongMax, false);
  // Both halves already stand at their limits, so adding 1 to either would wrap to a negative
  // number if it were not held.
  ud->changeDate("Kills", 1, 1, true);
  EXPECT_EQ(ud->getValue("Kills"), kIntMax);
  EXPECT_EQ(ud->getLongValue("Kills"), kLongMax);
}

TEST_F(ProfileTest, LifetimeGoldPast32BitsIsStoredAndOldProfilesReadUnchanged) {
  UserData* ud = UserData::Manage();
  ud->udData().getGoldTotal = int64_t{5} << 33;
  ASSERT_TRUE(ud->save());
  UserData::resetForTests();
  EXPECT_EQ(UserData::Manage()->getGoldTotal(), int64_t{5} << 33);

  // A profile stored with a 32-bit total reads as it is, with no repair and no backup.
  engine::PlayerPrefs::SetString(
      "UserData", AesCipher::encrypt(R"({"gold": 9, "getGoldTotal": 2147483647, "maxLevel": 4001,
              "valueList": [{"key": "RoleId_1001", "value": 1001, "longValue": 0}]})",
                                     UserData::DefaultSecretKey));
  UserData::resetForTests();
  // The capture starts before Manage(), because the stored value is read and any repair is logged
  // inside that call.
  engine::Log::Capture cap;
  EXPECT_EQ(UserData::Manage()->getGoldTotal(), 2147483647);
  EXPECT_FALSE(cap.contains("stored profile:")) << "nothing repaired";
}

// Every preference key that holds a backup of a stored profile.
std::vector<std::string> backupKeys() {
  std::vector<std::string> keys;
  // Keys are matched by their prefix, so the rest of the name, which tells several backups apart,
  // does not matter here.
  for (const std::string& key : engine::PlayerPrefs::store().keys())
    if (key.rfind("UserData.unreadable.", 0) == 0) keys.push_back(key);
  return keys;
}

TEST_F(ProfileTest, UnreadableStoredProfileIsBackedUpOnceAndReplacedAtOnce) {
  // Balanced brackets nested 100000 deep: well-formed JSON that must be refused for its depth
  // instead of exhausting the stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string cases[] = {
      "not base64 at all!",                                                     // not Base64
      AesCipher::encrypt("{\"gold\": 5}", "00000000000000000000000000000000"),  // wrong key
      AesCipher::encrypt("{\"gold\": \"five\"", UserData::DefaultSecretKey),    // not JSON
      AesCipher::encrypt("{\"gold\": 1e400}", UserData::DefaultSecretKey),      // out of range
      AesCipher::encrypt(deep, UserData::DefaultSecretKey),                     // too deep
      AesCipher::encrypt("[1, 2]", UserData::DefaultSecretKey),                 // not an object
  };
  for (const std::string& stored : cases) {
    // Clears the backups of the previous case too; otherwise the count of one below would fail
    // from the second case on.
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::SetString("UserData", stored);
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    UserData::resetForTests();
    engine::Log::Capture cap;
    UserData* ud = UserData::Manage();
    EXPECT_EQ(ud->gem(), 5) << "a new profile";
    EXPECT_TRUE(cap.contains("kept as UserData.unreadable."));
    auto keys = backupKeys();
    ASSERT_EQ(keys.size(), 1u) << stored.substr(0, 40);
    // The backup holds the encrypted text exactly as it was stored, so it can still be read later
    // if the fault lay in the key.
    EXPECT_EQ(engine::PlayerPrefs::GetString(keys[0]), stored);
    EXPECT_NE(engine::PlayerPrefs::GetString("UserData"), stored) << "the new profile is saved";

    // The next start reads the new profile and makes no second backup.
    UserData::resetForTests();
    engine::Log::Capture again;
    EXPECT_EQ(UserData::Manage()->gem(), 5);
    EXPECT_FALSE(again.contains("kept as"));
    EXPECT_EQ(backupKeys().size(), 1u);
  }
}

TEST_F(ProfileTest, StoredFieldsOutOfTheirDomainAreRepairedByName) {
  // Replaces the whole store with one profile given as plain JSON and starts again on it. The
  // pointer it returns is valid until the next call.
  auto start = [](const std::string& plain) {
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::SetString("UserData",
                                   AesCipher::encrypt(plain, UserData::DefaultSecretKey));
    UserData::resetForTests();
    return UserData::Manage();
  };
  {
    engine::Log::Capture cap;
    // An empty object is readable, so the missing fields take the values of a new profile and not
    // zero.
    UserData* ud = start("{}");
    EXPECT_EQ(ud->gem(), 5);
    EXPECT_EQ(ud->maxLevel(), 4001);
    EXPECT_EQ(ud->mapId(), 4001);
    EXPECT_EQ(ud->level(), 1);
    EXPECT_EQ(ud->offlineGainAwardRate(), 1);
    EXPECT_EQ(ud->getRoleIdByType(1001), 1001) << "the starting hero";
    EXPECT_EQ(ud->getRoleLevelByType(1001), 1);
  }
  {
    engine::Log::Capture cap;
    // Each bad field is repaired alone: negative gold becomes 0, level -3 becomes 1, rate 9
    // becomes 3, and 1e300, too large for a float, becomes 0. The long value of "Big" is 2^63, one
    // past the 64-bit limit, so it falls to 0 while its int half stays 1.
    UserData* ud = start(R"({"gold": -50, "level": -3, "signInDays": -2, "gem": 12,
        "onlineTime": 1e300, "offlineGainAwardRate": 9,
        "valueList": [{"key": "RoleId_1001", "value": 1001, "longValue": 0},
                      {"key": "RoleLevel_1001", "value": -4, "longValue": 0},
                      {"key": "Big", "value": 1, "longValue": 9223372036854775808.0}]})");
    EXPECT_EQ(ud->gold(), 0);
    EXPECT_EQ(ud->level(), 1);
    EXPECT_EQ(ud->signInDays(), 0);
    EXPECT_EQ(ud->gem(), 12) << "what is in range stays";
    EXPECT_EQ(ud->onlineTime(), 0.0f);
    EXPECT_EQ(ud->offlineGainAwardRate(), 3);
    EXPECT_EQ(ud->getRoleLevelByType(1001), 0);
    EXPECT_EQ(ud->getValue("Big"), 1);
    EXPECT_EQ(ud->getLongValue("Big"), 0);
    for (const char* field : {"gold", "level", "signInDays", "onlineTime", "offlineGainAwardRate",
                              "RoleLevel_1001", "longValue"})
      EXPECT_TRUE(cap.contains(field)) << field;
    EXPECT_EQ(backupKeys().size(), 1u) << "the value as stored is kept";
  }
  {
    // A key stored twice: the first entry is the live one, read and written.
    UserData* ud = start(R"({"valueList": [{"key": "RoleId_1001", "value": 1001, "longValue": 0},
                      {"key": "RoleLevel_1001", "value": 7, "longValue": 0},
                      {"key": "RoleLevel_1001", "value": 2, "longValue": 0}]})");
    EXPECT_EQ(ud->getRoleLevelByType(1001), 7);
    // Adds 1 to the first entry, 7 + 1 = 8. The check on index 1 proves that the write went to the
    // same entry as the read and not to the duplicate behind it.
    ud->saveRoleLevelByType(1001, 1, true);
    EXPECT_EQ(ud->getRoleLevelByType(1001), 8);
    EXPECT_EQ(ud->udData().valueList.at(1).value, 8);
  }
}

TEST_F(ProfileTest, KeySettingOfTheWrongLengthLeavesTheStoredProfileAlone) {
  UserData* ud = UserData::Manage();
  ud->gold(321);
  ASSERT_TRUE(ud->save());
  const std::string stored = engine::PlayerPrefs::GetString("UserData");
  const UDData data = ud->udData();  // ud goes with the reset below

  {
    // The setting holds within this block and is put back at its end, so the last check runs with
    // the right key again.
    engine::ScopedSetting wrongKey("profile.key", "12345");
    EXPECT_NE(UserData::secretKeyProblem().find("profile.key"), std::string::npos);
    UserData::resetForTests();
    engine::Log::Capture cap;
    UserData* refused = UserData::Manage();
    EXPECT_TRUE(cap.contains("left untouched"));
    EXPECT_FALSE(refused->canSave());
    // The refused profile can still be played and changed in memory; the change is just not
    // written, and the stored text must stay the same to the byte.
    refused->gold(5);
    EXPECT_FALSE(refused->save());
    EXPECT_EQ(engine::PlayerPrefs::GetString("UserData"), stored);
    EXPECT_TRUE(backupKeys().empty());
  }
  // Below the profile's own refusal, the store's save fails too and writes nothing over it.
  EXPECT_FALSE(DataStorageHelper::saveData("UserData", "12345", data));
  EXPECT_EQ(engine::PlayerPrefs::GetString("UserData"), stored);

  UserData::resetForTests();
  EXPECT_EQ(UserData::Manage()->gold(), 321) << "the right key reads it again";
}

// Started with a wrong key of the right length, then with the right one: the progress comes
// back from the newest backup that reads, and what did not read is still kept.
TEST_F(ProfileTest, AStartWithAWrongKeyDoesNotStrandTheProfile) {
  const char* wrongKey = "00000000000000000000000000000000";
  auto startWith = [](const char* key) {
    // A null key returns to the default setting, which is the right key here. The reset follows
    // the change of key so that the next Manage() reads with the new one.
    if (key)
      engine::Settings::set("profile.key", key);
    else
      engine::Settings::reset();
    UserData::resetForTests();
    return UserData::Manage();
  };
  UserData* ud = startWith(nullptr);
  ud->gold(100);
  ASSERT_TRUE(ud->save());

  // Two rounds show that the newest backup wins. The first brings back 100; 250 is then saved
  // under the right key, and the second round must find that value and not the older 100.
  for (int gold : {100, 250}) {
    EXPECT_EQ(startWith(wrongKey)->gold(), 0) << "a new profile under the wrong key";
    // Read before the next start, which replaces the stored value with the restored profile.
    const std::string underWrongKey = engine::PlayerPrefs::GetString("UserData");
    engine::Log::Capture cap;
    ud = startWith(nullptr);
    EXPECT_EQ(ud->gold(), gold) << "the newest readable backup";
    EXPECT_TRUE(cap.contains("restored from the backup UserData.unreadable."));
    bool kept = false;
    for (const std::string& key : backupKeys())
      kept |= engine::PlayerPrefs::GetString(key) == underWrongKey;
    EXPECT_TRUE(kept) << "the value that did not read is kept";
    ud->gold(250);
    ASSERT_TRUE(ud->save());
  }
  // Restored once, the profile reads as it is at the next start.
  engine::Log::Capture again;
  EXPECT_EQ(startWith(nullptr)->gold(), 250);
  EXPECT_FALSE(again.contains("restored"));
}

TEST_F(ProfileTest, EraseStopsSavingForTheRun) {
  UserData* ud = UserData::Manage();
  ud->gold(10);
  ASSERT_TRUE(ud->save());
  // The instance still holds its gold after the erase, so a later save point could write the old
  // profile back. For that reason save() has to refuse from here on.
  UserData::eraseAllStoredData();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("UserData"));
  EXPECT_FALSE(ud->save());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("UserData"));
}

TEST(ProfileCipher, RoundTripDeterminismAndPadding) {
  const std::string key = UserData::DefaultSecretKey;
  UDData d;
  // The long value is above 32 bits, so the round trip also covers the wide half of an entry.
  d.valueList.push_back({"k", 1, (int64_t{1} << 40) + 7});
  const std::string plain = engine::stringifyJson(d);
  const std::string a = DataStorageHelper::ConductEncryption(plain, key);
  EXPECT_EQ(a, DataStorageHelper::ConductEncryption(plain, key)) << "ECB has no random part";
  EXPECT_EQ(*DataStorageHelper::ConductDecrypt(a, key), plain);

  // The text is 32 bytes long, two full AES blocks. Padding adds a block even then, which makes 48
  // bytes; without it the end of the text could not be told from padding.
  const std::string sixteen(32, 'x');  // a multiple of the block size
  const std::string dense = AesCipher::encrypt(sixteen, key);
  auto bytes = AesCipher::base64Decode(dense);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 48u) << "a whole padding block is added";
  EXPECT_EQ(dense.size() % 4, 0u);
  EXPECT_EQ(*AesCipher::decrypt(dense, key), sixteen);

  // Three malformed inputs: empty text, a length that is not a multiple of four, and a padding
  // sign in the middle. Each gives no value, and a key of the wrong length gives an empty string
  // when encrypting.
  EXPECT_FALSE(AesCipher::decrypt("", key));
  EXPECT_FALSE(AesCipher::decrypt("abc", key));
  EXPECT_FALSE(AesCipher::decrypt("ab=c", key));
  EXPECT_TRUE(AesCipher::encrypt("x", "short").empty());
  EXPECT_EQ(AesCipher::base64Encode("ab"), "YWI=");
  EXPECT_EQ(*AesCipher::base64Decode("YWI="), "ab") << "padding is not counted as bytes";
}

TEST(ProfileCipher, DecodesTheOpensslCommandLineVector) {
  const std::string dir = std::string(KR_FIXTURES_DIR) + "/profile/";
  // Both files are read as raw bytes, because the checks compare them exactly. A newline added to
  // the end of either would break the test.
  const std::string vector = readFile(dir + "openssl_vector.b64");
  auto plain = DataStorageHelper::ConductDecrypt(vector, UserData::DefaultSecretKey);
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, readFile(dir + "openssl_plain.json"));
  UDData d = engine::parseJson<UDData>(*plain);
  EXPECT_EQ(d.gold, 1234);
  // This is 2^33 + 5, which shows that the long half is read with its full width.
  EXPECT_EQ(d.valueList.at(2).longValue, 8589934597);
  EXPECT_EQ(d.onlineTime, 321.5f);
  EXPECT_EQ(DataStorageHelper::ConductEncryption(*plain, UserData::DefaultSecretKey), vector)
      << "and we produce the same bytes";
}

TEST(ProfileCipher, StoredFormatKeepsFieldOrder) {
  UDData d;
  const std::string json = engine::stringifyJson(d);
  // Finding the text at position 0 pins the first fields, and the search below pins the last two.
  // The data is a bare UDData, so its numbers are 0 and not the defaults of a new profile.
  EXPECT_EQ(json.rfind("{\"id\":0,\"name\":\"\",\"gold\":0,\"gem\":0,", 0), 0u);
  EXPECT_NE(json.find("\"maxLevel\":0,\"valueList\":[]}"), std::string::npos);
}

}  // namespace
