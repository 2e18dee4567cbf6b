#pragma once
#include <memory>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace engine {

// The game's preferences, one store for the process: "prefs.sqlite3" in the data folder
// (see DataFolder), opened on first use. Main thread. Set* changes wait until Save; see
// PrefsStore for the durability rules.
class PlayerPrefs {
 public:
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetFloat(const std::string& key, float value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static bool Save();

  // The store behind the statics, opened from the data folder on first use.
  static PrefsStore& store();
  // Puts a store in place (tests, or a store opened elsewhere); the old one is closed.
  static void UseStore(std::unique_ptr<PrefsStore> store);
  // Commits and closes the store; the next call opens it again. The app calls this on quit.
  static void Close();

  static constexpr const char* kFileName = "prefs.sqlite3";
};

}  // namespace engine
