#include "engine/prefs/PlayerPrefs.h"

#include <mutex>

#include "engine/prefs/DataFolder.h"

namespace engine {

namespace {

std::mutex g_storeMutex;
// Never destroyed at exit on purpose: the app closes it (PlayerPrefs::Close) while the logger
// and the rest of the engine are still alive.
PrefsStore* g_store = nullptr;

}  // namespace

PrefsStore& PlayerPrefs::store() {
  std::lock_guard lock(g_storeMutex);
  if (!g_store) {
    std::string folder = DataFolder::ensure();
    // Without a usable folder the store runs in memory (and the log says why).
    std::string path = folder.empty() ? std::string("./") + kFileName : folder + kFileName;
    g_store = PrefsStore::open(path).release();
  }
  return *g_store;
}

void PlayerPrefs::UseStore(std::unique_ptr<PrefsStore> store) {
  std::lock_guard lock(g_storeMutex);
  delete g_store;
  g_store = store.release();
}

void PlayerPrefs::Close() {
  std::lock_guard lock(g_storeMutex);
  delete g_store;
  g_store = nullptr;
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
