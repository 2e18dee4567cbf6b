#include "app/DevCommands.h"

#include <cstdio>
#include <limits>

#include "data/GameTables.h"
#include "engine/core/Engine.h"
#include "engine/json/Record.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "profile/UserData.h"
#include "services/LocalAnalyticsStore.h"

namespace app::dev {
namespace {

// A world with the tables loaded, as the game has it when the profile is first read.
struct ToolWorld {
  engine::Engine engine;
  ToolWorld() { GameTables::loadAll(); }
  ~ToolWorld() { engine::PlayerPrefs::Close(); }
};

}  // namespace

int profileDump() {
  ToolWorld world;
  UserData* ud = UserData::Manage();
  std::printf("%s\n", engine::toJson(ud->udData()).dump(2).c_str());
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

int printAnalytics() {
  const std::string path = engine::DataFolder::path() + LocalAnalyticsStore::FileName;
  const auto lines = LocalAnalyticsStore::readAll(path);
  if (lines.empty()) std::printf("no analytics events in %s\n", path.c_str());
  for (const auto& line : lines) std::printf("%s\n", LocalAnalyticsStore::describe(line).c_str());
  return 0;
}

}  // namespace app::dev
