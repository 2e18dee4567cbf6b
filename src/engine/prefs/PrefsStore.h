#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

// A key-value preferences store on one SQLite database (table
// `prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)`, WAL, synchronous=FULL).
// Every value is kept as text: integers as decimal, floats with the shortest text that reads
// back to the same float.
//
// Writes (Set*, deleteKey, deleteAll) only change memory: they wait in a pending list until
// `save()` commits them in one transaction. A committed save survives the process being killed
// at any moment after it returns; pending changes are lost on a kill (the game saves at its own
// points). Closing the store cleanly (destructor, `close`) commits what is pending.
//
// A database file that is not a database, or is damaged, is renamed to
// "<file>.corrupt-<unix seconds>" (kept for inspection) and an empty store starts in its place.
// When no file can be used at all the store runs in memory and says so in the log.
class PrefsStore {
 public:
  // Opens (creating when missing) the database at `path`; ":memory:" keeps it in memory.
  // Never fails: see the class comment for what happens to a bad file. Not `durable`: commits
  // are not synced to disk (a scratch folder's, thrown away at the end).
  static std::unique_ptr<PrefsStore> open(const std::string& path, bool durable = true);
  // A store in memory standing in for a file that cannot be used: save() reports false, so
  // callers can say their progress is not kept.
  static std::unique_ptr<PrefsStore> memoryFallback();
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  std::string getString(const std::string& key, const std::string& defaultValue = "") const;
  void setString(const std::string& key, const std::string& value);
  // The default when the key is missing or its text is not a whole int.
  int getInt(const std::string& key, int defaultValue = 0) const;
  void setInt(const std::string& key, int value);
  // The default when the key is missing or its text is not a number.
  float getFloat(const std::string& key, float defaultValue = 0.0f) const;
  void setFloat(const std::string& key, float value);
  bool hasKey(const std::string& key) const;
  // Every key, pending changes included, in order.
  std::vector<std::string> keys() const;
  void deleteKey(const std::string& key);
  void deleteAll();

  // Commits the pending changes durably. Returns false (and keeps them pending) when the
  // database refuses; an in-memory store returns true.
  bool save();
  // Commits, then closes the database; the store then only serves from memory.
  void close();

  const std::string& path() const { return path_; }
  // False when the store fell back to memory or was opened as ":memory:".
  bool persistent() const { return persistent_; }
  // Number of changes waiting for save().
  size_t pendingCount() const;

 private:
  PrefsStore() = default;
  bool openFile(const std::string& path, bool& badFile, bool durable);
  bool openMemory();
  void closeDb();
  bool loadAll();
  bool saveLocked();
  void applyPending();
  std::optional<std::string> lookup(const std::string& key) const;

  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::string path_;
  bool persistent_ = false;
  bool fallback_ = false;  // wanted a file, got memory
  std::map<std::string, std::string> committed_;
  // Pending changes: a value to write, or nullopt to delete.
  std::map<std::string, std::optional<std::string>> pending_;
  bool pendingClear_ = false;
};

}  // namespace engine
