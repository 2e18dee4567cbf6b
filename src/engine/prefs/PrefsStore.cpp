/*
 * Keeps string preferences in an SQLite table with a copy in memory. Opening loads the rows into
 * committed_; reads look there and in pending_, not in the database. Setters and deletes only
 * record changes in pending_ and pendingClear_, and a save writes them in one transaction, then
 * folds them into committed_. A damaged file is moved aside and replaced, and if that fails too
 * the store runs in memory with fallback_ set, which makes saves report false. lookup, saveLocked
 * and applyPending expect the caller to hold mutex_.
 */
#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

// Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_VTAB, 267, gives 11,
// SQLITE_CORRUPT. Other failures, such as a full disk or a busy file, do not mean the file itself
// is damaged and must not get it moved aside.
bool isBadFileCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// One prepared statement, finalised on scope exit.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    // Kept now: the next call on the connection replaces the message.
    if (rc_ != SQLITE_OK) error_ = sqlite3_errmsg(db);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK && stmt_; }
  int rc() const { return rc_; }
  const std::string& error() const { return error_; }
  sqlite3_stmt* get() const { return stmt_; }
  int bind(int index, const std::string& text) {
    return sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
  std::string error_;
};

// The conflict target needs a primary key or unique index on key; without one this does not even
// prepare, which openFile uses to test a table it did not create.
const char* const kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
const char* const kRemove = "DELETE FROM prefs WHERE key = ?1";

std::string columnText(sqlite3_stmt* stmt, int column) {
  // The byte count is asked after the text, since fetching the text may convert the value and
  // change its length. NULL reads as an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (!text) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

// Runs a statement that takes no parameters, stepping through any rows; returns the first
// column of the first row in `firstValue` when asked.
int runSimple(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
  Statement stmt(db, sql);
  if (!stmt.ok()) return stmt.rc() == SQLITE_OK ? SQLITE_ERROR : stmt.rc();
  bool first = true;
  for (;;) {
    int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (rc != SQLITE_ROW) return rc;
    if (first && firstValue) *firstValue = columnText(stmt.get(), 0);
    first = false;
  }
}

std::string asideName(const std::string& path) {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
  std::string base = path + ".corrupt-" + std::to_string(seconds);
  std::string name = base;
  std::error_code ec;
  // Bad files set aside in the same second get "-1", "-2" and so on, so an earlier copy is not
  // renamed over.
  for (int n = 1; std::filesystem::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Keeps the bad file (and its write-ahead log) under a new name; the shared-memory index is
// only a cache and goes.
bool moveAside(const std::string& path) {
  std::string aside = asideName(path);
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    Log::Error("Prefs: cannot move the bad database \"", path, "\" aside: ", ec.message());
    return false;
  }
  // The log may hold commits not yet in the main file, so it takes the matching name; left behind,
  // it would lie beside the new database under the old name.
  if (std::filesystem::exists(path + "-wal", ec))
    std::filesystem::rename(path + "-wal", aside + "-wal", ec);
  std::filesystem::remove(path + "-shm", ec);
  Log::Error("Prefs: the database \"", path, "\" is unreadable; kept it as \"", aside,
             "\" and started an empty store");
  return true;
}

std::optional<int> parseInt(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text has to be one number in range: "12x" and "2147483648" both give nothing, and
  // the getter then returns its default.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::optional<float> parseFloat(const std::string& text) {
  float value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::open(const std::string& path, bool durable) {
  std::unique_ptr<PrefsStore> store(new PrefsStore());
  store->path_ = path;
  // Asked for by name, memory is no failure: fallback_ is not set here, unlike at the end of this
  // method.
  if (path == ":memory:") {
    store->openMemory();
    return store;
  }
  bool badFile = false;
  if (store->openFile(path, badFile, durable)) return store;
  // Deliberate: a damaged file is kept under another name instead of being overwritten, and
  // the game goes on with an empty store.
  if (badFile && moveAside(path) && store->openFile(path, badFile, durable)) return store;
  Log::Error("Prefs: cannot use \"", path,
             "\"; preferences are kept in memory only and will "
             "not be saved this session");
  store->openMemory();
  store->fallback_ = true;
  return store;
}

std::unique_ptr<PrefsStore> PrefsStore::memoryFallback() {
  std::unique_ptr<PrefsStore> store(new PrefsStore());
  store->path_ = ":memory:";
  store->openMemory();
  store->fallback_ = true;
  return store;
}

PrefsStore::~PrefsStore() {
  close();
}

// Steps run in a fixed order: journal settings, integrity check, schema, then reading. persistent_
// turns true only once they all pass, and each failure closes the connection first, so open can
// rename the file or fall back to memory.
bool PrefsStore::openFile(const std::string& path, bool& badFile, bool durable) {
  badFile = false;
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite usually hands out a connection even when opening fails; it holds the message and still
  // has to be closed. The code is passed by value, as closeDb ends the connection it came from.
  auto fail = [&](const char* step, int code) {
    Log::Error("Prefs: ", step, " failed on \"", path,
               "\": ", db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code), " (code ", code, ")");
    badFile = badFile || isBadFileCode(code);
    closeDb();
    return false;
  };
  if (rc != SQLITE_OK) return fail("open", rc);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 1000);

  // A scratch store syncs nothing, from the first write of the file (the switch to WAL) on; it
  // still survives a killed process, only not a power cut.
  if (!durable && (rc = runSimple(db_, "PRAGMA synchronous=OFF")) != SQLITE_OK)
    return fail("synchronous", rc);
  std::string mode;
  if ((rc = runSimple(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK)
    return fail("journal mode", rc);
  if (mode != "wal") Log::Warning("Prefs: \"", path, "\" runs in journal mode ", mode, ", not wal");
  // With WAL, FULL syncs the log on every commit: a finished save survives a kill or a power cut.
  if (durable && (rc = runSimple(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK)
    return fail("synchronous", rc);
  std::string check;
  if ((rc = runSimple(db_, "PRAGMA quick_check", &check)) != SQLITE_OK)
    return fail("integrity check", rc);
  // A sound database yields the single row "ok"; otherwise the rows describe damage, and the first
  // one is logged.
  if (check != "ok") {
    Log::Error("Prefs: integrity check of \"", path, "\" says: ", check);
    badFile = true;
    closeDb();
    return false;
  }
  if ((rc = runSimple(db_, kSchema)) != SQLITE_OK) return fail("create table", rc);
  // Deliberate: a "prefs" that is a view, or a table without its key, cannot take a save; it is
  // kept aside like a damaged file instead of failing every save of the run.
  std::string kind;
  runSimple(db_, "SELECT type FROM sqlite_master WHERE name = 'prefs'", &kind);
  Statement upsert(db_, kUpsert);
  Statement remove(db_, kRemove);
  if (kind != "table" || !upsert.ok() || !remove.ok()) {
    Log::Error("Prefs: \"", path, "\" holds a \"prefs\" ", kind,
               " that cannot be written: ", !upsert.ok() ? upsert.error() : remove.error());
    badFile = true;
    // The two statements are still alive here. sqlite3_close_v2 allows that and finishes closing
    // when they are finalised on return, before open moves the file.
    closeDb();
    return false;
  }
  if (!loadAll()) {
    // The file holds some other "prefs" table we cannot read: keep it aside like a damaged one.
    badFile = true;
    return fail("read", sqlite3_errcode(db_));
  }
  persistent_ = true;
  return true;
}

// Starts from empty committed values, dropping rows a failed loadAll may have left. Even without a
// database the store works, since reads use the maps alone.
bool PrefsStore::openMemory() {
  persistent_ = false;
  committed_.clear();
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
          SQLITE_OK ||
      runSimple(db_, kSchema) != SQLITE_OK) {
    Log::Error("Prefs: cannot open an in-memory database; values live in this store only");
    closeDb();
    return false;
  }
  return true;
}

void PrefsStore::closeDb() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool PrefsStore::loadAll() {
  committed_.clear();
  Statement stmt(db_, "SELECT key, value FROM prefs");
  if (!stmt.ok()) return false;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
    committed_[columnText(stmt.get(), 0)] = columnText(stmt.get(), 1);
  return rc == SQLITE_DONE;
}

// Newest first: a pending entry decides even when it is empty, which marks a deletion. After
// deleteAll the committed values are hidden, though not yet erased.
std::optional<std::string> PrefsStore::lookup(const std::string& key) const {
  if (auto it = pending_.find(key); it != pending_.end()) return it->second;
  if (pendingClear_) return std::nullopt;
  if (auto it = committed_.find(key); it != committed_.end()) return it->second;
  return std::nullopt;
}

std::string PrefsStore::getString(const std::string& key, const std::string& defaultValue) const {
  std::lock_guard lock(mutex_);
  auto value = lookup(key);
  return value ? *value : defaultValue;
}

void PrefsStore::setString(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  pending_[key] = value;
}

int PrefsStore::getInt(const std::string& key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  auto value = lookup(key);
  if (!value) return defaultValue;
  // "3.5" saved as a float is no int and gives the default, while 3.0f is saved as "3" and reads
  // back as 3.
  auto parsed = parseInt(*value);
  return parsed ? *parsed : defaultValue;
}

void PrefsStore::setInt(const std::string& key, int value) {
  std::lock_guard lock(mutex_);
  pending_[key] = std::to_string(value);
}

float PrefsStore::getFloat(const std::string& key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  auto value = lookup(key);
  if (!value) return defaultValue;
  auto parsed = parseFloat(*value);
  return parsed ? *parsed : defaultValue;
}

void PrefsStore::setFloat(const std::string& key, float value) {
  char buffer[64];
  // The shortest text that reads back to exactly this float.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text = ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
  std::lock_guard lock(mutex_);
  pending_[key] = std::move(text);
}

bool PrefsStore::hasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return lookup(key).has_value();
}

std::vector<std::string> PrefsStore::keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  // Keys with a pending entry are left to the second loop, which avoids listing them twice:
  // committed a and b, with b deleted and c set, gives a and c.
  if (!pendingClear_)
    for (const auto& [key, value] : committed_)
      if (!pending_.count(key)) out.push_back(key);
  for (const auto& [key, value] : pending_)
    if (value) out.push_back(key);
  std::sort(out.begin(), out.end());
  return out;
}

void PrefsStore::deleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  // An empty entry, not an erase: it hides the committed value now and becomes a DELETE at the
  // next save.
  pending_[key] = std::nullopt;
}

void PrefsStore::deleteAll() {
  std::lock_guard lock(mutex_);
  // Changes made earlier are void; ones made after this land in pending_ and survive, because a
  // save clears before it writes.
  pending_.clear();
  pendingClear_ = true;
}

size_t PrefsStore::pendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size() + (pendingClear_ ? 1 : 0);
}

bool PrefsStore::save() {
  std::lock_guard lock(mutex_);
  return saveLocked();
}

bool PrefsStore::saveLocked() {
  if (pending_.empty() && !pendingClear_) return !fallback_;
  if (!db_) {
    // Without any database the values simply stay in memory.
    applyPending();
    return false;
  }
  // Deliberate: the message is taken right after the failing call, before the rollback or
  // another statement replaces it.
  auto failed = [&](const char* step, const std::string& message) {
    Log::Error("Prefs: save failed at ", step, " on \"", path_, "\": ", message);
    // pending_ is left as it was, so a later save tries the same changes again. If BEGIN itself
    // failed, the rollback finds no transaction and its error is ignored.
    runSimple(db_, "ROLLBACK");
    return false;
  };
  auto lastError = [&] { return std::string(sqlite3_errmsg(db_)); };
  // IMMEDIATE takes the write lock at once, so a competing writer is met here and not halfway
  // through the changes.
  if (runSimple(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return failed("begin", lastError());
  if (pendingClear_ && runSimple(db_, "DELETE FROM prefs") != SQLITE_OK)
    return failed("clear", lastError());
  {
    Statement upsert(db_, kUpsert);
    if (!upsert.ok()) return failed("prepare", upsert.error());
    Statement remove(db_, kRemove);
    if (!remove.ok()) return failed("prepare", remove.error());
    for (auto& [key, value] : pending_) {
      Statement& stmt = value ? upsert : remove;
      sqlite3_reset(stmt.get());
      sqlite3_clear_bindings(stmt.get());
      stmt.bind(1, key);
      if (value) stmt.bind(2, *value);
      if (sqlite3_step(stmt.get()) != SQLITE_DONE) return failed("write", lastError());
    }
  }
  if (runSimple(db_, "COMMIT") != SQLITE_OK) return failed("commit", lastError());

  // Only after COMMIT, so committed_ does not get ahead of the file.
  applyPending();
  return !fallback_;
}

void PrefsStore::applyPending() {
  if (pendingClear_) committed_.clear();
  for (auto& [key, value] : pending_) {
    if (value)
      committed_[key] = *value;
    else
      committed_.erase(key);
  }
  pending_.clear();
  pendingClear_ = false;
}

void PrefsStore::close() {
  std::lock_guard lock(mutex_);
  if (!db_) return;
  // Changes not saved yet get a last attempt; mutex_ is already held, hence saveLocked.
  if (!pending_.empty() || pendingClear_) saveLocked();
  closeDb();
}

}  // namespace engine
