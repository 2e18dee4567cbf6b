/*
 * Forwards the static preference calls to one process-wide PrefsStore, opened on first use. store
 * and Open both go through openLocked, which takes the folder, then its lock, then the database,
 * and settles for memory if a step fails. The store pointer, the folder lock and the last open
 * result change together under g_storeMutex. That mutex covers finding the store, not the call
 * made on it afterwards, so a reference from store is good only until Close or UseStore.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <cstdlib>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/DataFolderLock.h"

namespace engine {

namespace {

std::mutex g_storeMutex;
// Never destroyed at exit on purpose: the app closes it (PlayerPrefs::Close) while the logger
// and the rest of the engine are still alive.
PrefsStore* g_store = nullptr;
std::unique_ptr<DataFolderLock> g_folderLock;
// Kept so that Open can repeat the first outcome; a failed open is not retried while its memory
// store is in place.
PlayerPrefs::OpenResult g_opened;

double lockWaitSeconds() {
  const std::string text = Settings::get("data.lock-wait", "");
  if (text.empty()) return PlayerPrefs::kDefaultLockWaitSeconds;
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  // The whole text must be a number: "5s" stops at the s. The range test is negated so that "nan",
  // which fails both comparisons, is refused too.
  if (end == text.c_str() || *end != '\0' || !(seconds >= 0 && seconds <= 3600)) {
    Log::Error("setting data.lock-wait \"", text, "\" is not a number of seconds; using ",
               PlayerPrefs::kDefaultLockWaitSeconds);
    return PlayerPrefs::kDefaultLockWaitSeconds;
  }
  return seconds;
}

// Deliberate: a data folder that cannot be used, or that another process holds, gives a store
// in memory whose saves report failure, never a database somewhere else (the working folder).
PlayerPrefs::OpenResult openLocked() {
  PlayerPrefs::OpenResult result;
  std::string error;
  const std::string folder = DataFolder::ensure(&error);
  if (folder.empty()) {
    result = {PlayerPrefs::OpenStatus::FolderUnusable, error};
  } else if (auto lock = DataFolderLock::acquire(folder, lockWaitSeconds(), &error); !lock) {
    result = {PlayerPrefs::OpenStatus::Locked, error};
  } else {
    auto store = PrefsStore::open(folder + PlayerPrefs::kFileName, !DataFolder::scratch());
    // open hands back a store even when the file failed, so persistence is what tells success.
    // Otherwise the lock is released when this if statement ends.
    if (store->persistent()) {
      g_folderLock = std::move(lock);
      g_store = store.release();
      return result;
    }
    result = {PlayerPrefs::OpenStatus::StoreInMemory,
              "cannot use the preferences database in \"" + folder + "\""};
  }
  Log::Error("Prefs: ", result.message,
             "; preferences are kept in memory only and will not be saved this session");
  g_store = PrefsStore::memoryFallback().release();
  return result;
}

}  // namespace

PlayerPrefs::OpenResult PlayerPrefs::Open() {
  std::lock_guard lock(g_storeMutex);
  if (!g_store) g_opened = openLocked();
  return g_opened;
}

PrefsStore& PlayerPrefs::store() {
  std::lock_guard lock(g_storeMutex);
  if (!g_store) g_opened = openLocked();
  return *g_store;
}

void PlayerPrefs::UseStore(std::unique_ptr<PrefsStore> store) {
  std::lock_guard lock(g_storeMutex);
  // The old store is deleted first, because its destructor may still write to the folder that
  // g_folderLock guards.
  delete g_store;
  g_store = store.release();
  g_folderLock.reset();
  g_opened = {};
}

void PlayerPrefs::Close() {
  std::lock_guard lock(g_storeMutex);
  // Deleting the store saves what is pending, so the lock may go only afterwards.
  delete g_store;
  g_store = nullptr;
  g_folderLock.reset();
  g_opened = {};
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return store().getString(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  store().setString(key, value);
}
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  return store().getInt(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
  store().setInt(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return store().getFloat(key, defaultValue);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  store().setFloat(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) {
  return store().hasKey(key);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
  store().deleteKey(key);
}
void PlayerPrefs::DeleteAll() {
  store().deleteAll();
}
bool PlayerPrefs::Save() {
  return store().save();
}

}  // namespace engine
