#pragma once
#include <memory>
#include <string>

#include "engine/core/ProcessState.h"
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

  // Opening the data folder's store: it needs a usable folder and the folder's lock
  // (DataFolderLock), for which it waits up to the setting "data.lock-wait" in seconds
  // (KETTLERUN_DATA_LOCK_WAIT, default 10). Whatever fails, the store is then in memory only
  // (its saves report false) and `message` says why.
  enum class OpenStatus { Opened, FolderUnusable, Locked, StoreInMemory };
  struct OpenResult {
    OpenStatus status = OpenStatus::Opened;
    std::string message;
  };
  // Opens the store now (the app does it at start to report a failure); when a store is already
  // in place, reports how that one was opened.
  static OpenResult Open();

  // The store behind the statics, opened (see Open) on first use.
  static PrefsStore& store();
  // Puts a store in place (tests, or a store opened elsewhere); the old one is closed.
  static void UseStore(std::unique_ptr<PrefsStore> store);
  // Commits and closes the store and lets go of the folder's lock; the next call opens it
  // again. The app calls this on quit.
  static void Close();
  // The process's reset closes the store: the next test opens its own.
  static inline const bool kProcessReset = ProcessState::add(&Close);

  static constexpr const char* kFileName = "prefs.sqlite3";
  static constexpr double kDefaultLockWaitSeconds = 10.0;
};

}  // namespace engine
