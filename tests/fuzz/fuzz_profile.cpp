// The stored profile as the game reads it at start: Base64 → AES → JSON → record, then the
// repairs, the backup and the save. The first byte chooses the input's form: odd = the plain
// JSON text (encrypted here with the profile key, so the JSON reader is reached), even = the
// stored Base64 text itself.
#include "data/GameTables.h"
#include "engine/prefs/PlayerPrefs.h"
#include "fuzz_world.h"
#include "profile/AesCipher.h"
#include "profile/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzzWorld();
    GameTables::loadAll();
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  std::string text = fuzzText(data + 1, size - 1);
  const std::string stored =
      (data[0] & 1) ? AesCipher::encrypt(text, UserData::DefaultSecretKey) : text;
  engine::PlayerPrefs::UseStore(engine::PrefsStore::open(":memory:"));
  engine::PlayerPrefs::SetString(UserData::StorageKey, stored);
  UserData::resetForTests();
  UserData* ud = UserData::Manage();
  ud->save();
  // A second start reads what the first left behind: it must read.
  UserData::resetForTests();
  if (UserData::readStored().status != UserData::StoredProfile::Status::Loaded) __builtin_trap();
  UserData::resetForTests();
  return 0;
}
