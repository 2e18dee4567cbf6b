#include "app/DevCommands.h"

#include <cstdio>
#include <limits>

#include "data/GameTables.h"
#include "engine/core/Engine.h"
#include "engine/json/Record.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "profile/UserData.h"

namespace app::dev {
namespace {

// A world with the tables loaded, as the game has it when the profile is first read.
struct ToolWorld {
  engine::Engine engine;
  ToolWorld() { GameTables::loadAll(); }
  ~ToolWorld() { engine::PlayerPrefs::Close(); }
};

}  // namespace

// Deliberate: the dump reads without writing. An unreadable stored profile is an error, not
// a new profile printed as if it were the stored one (and not backed up or replaced either).
int profileDump() {
  ToolWorld world;
  UserData::StoredProfile stored = UserData::readStored();
  using Status = UserData::StoredProfile::Status;
  if (stored.status == Status::Unreadable || stored.status == Status::KeyRefused) {
    std::fprintf(stderr, "kettlerun: the stored profile cannot be read: %s\n",
                 stored.error.c_str());
    return 1;
  }
  for (const std::string& line : stored.repairs)
    std::fprintf(stderr, "kettlerun: stored profile: %s\n", line.c_str());
  const UDData& record =
      stored.status == Status::Loaded ? stored.record : UserData::Manage()->udData();
  std::printf("%s\n", engine::toJson(record).dump(2).c_str());
  return 0;
}

int eraseAll() {
  ToolWorld world;
  UserData::eraseAllStoredData();
  std::printf("erased all stored data in %s\n", engine::DataFolder::path().c_str());
  return 0;
}

int addGold(int64_t amount) {
  ToolWorld world;
  UserData* ud = UserData::Manage();
  const int64_t total = static_cast<int64_t>(ud->gold()) + amount;
  const int64_t clamped =
      std::min<int64_t>(std::max<int64_t>(total, 0), std::numeric_limits<int>::max());
  ud->gold(static_cast<int>(clamped));
  if (!ud->save()) {
    std::fprintf(stderr, "kettlerun: the profile could not be saved\n");
    return 1;
  }
  std::printf("gold: %d\n", ud->gold());
  return 0;
}

}  // namespace app::dev
