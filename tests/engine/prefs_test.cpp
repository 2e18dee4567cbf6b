/*
 * Exercises the preference store, from typed values in memory to a file that must outlive a killed
 * process, then the data folder, its lock and the static PlayerPrefs on top. File tests write
 * through a store and then reopen it or read the file over a separate sqlite connection, which
 * tells pending values from committed ones. The data folder and PlayerPrefs are shared by the
 * whole process, so tests that set a folder close PlayerPrefs before using it and reset the folder
 * at the end.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

namespace fs = std::filesystem;
using engine::PrefsStore;

namespace {

// Gives each test its own temporary directory and a database path inside it. The file does not
// exist until a test creates it.
class PrefsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds the
    // real path.
    std::string pattern = (fs::temp_directory_path() / "kr-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    file = (dir / "prefs.sqlite3").string();
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(dir, ec);
  }
  // What is really in the file, read with a separate connection.
  std::string rawValue(const std::string& key) {
    sqlite3* db = nullptr;
    // Also the answer when the file cannot be opened; it keeps an absent key distinct from one
    // stored with empty text.
    std::string value = "<missing>";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* stmt = nullptr;
      sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
      sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(stmt) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      sqlite3_finalize(stmt);
    }
    // Runs after a failed open too, since sqlite can hand back a handle that still has to be
    // closed.
    sqlite3_close(db);
    return value;
  }
  fs::path dir;
  std::string file;
};

TEST(PrefsStoreMemory, EveryTypeRoundTripsAndMismatchesGiveTheDefault) {
  auto store = PrefsStore::open(":memory:");
  EXPECT_FALSE(store->persistent());
  store->setString("name", "Kettle");
  // The smallest int is written as a subtraction because 2147483648 does not fit in int before the
  // minus sign is applied.
  store->setInt("gold", -2147483647 - 1);
  store->setInt("gems", 2147483647);
  // 0.1 and 1/3 have no exact binary form, the next two are the largest float and the smallest
  // normal one, and 16777217 is 2^24 + 1, which already rounds to 16777216 here.
  const float awkward[] = {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1.17549435e-38f, -0.0f, 16777217.0f};
  for (size_t i = 0; i < std::size(awkward); ++i)
    store->setFloat("f" + std::to_string(i), awkward[i]);
  ASSERT_TRUE(store->save());

  EXPECT_EQ(store->getString("name"), "Kettle");
  EXPECT_EQ(store->getInt("gold"), -2147483647 - 1);
  EXPECT_EQ(store->getInt("gems"), 2147483647);
  for (size_t i = 0; i < std::size(awkward); ++i) {
    float back = store->getFloat("f" + std::to_string(i), 99.0f);
    // Compares bits, because == would accept 0.0 for -0.0.
    EXPECT_EQ(std::memcmp(&back, &awkward[i], sizeof back), 0) << i << ": " << back;
  }
  // Integers are floats too; texts that are not numbers are not.
  EXPECT_EQ(store->getFloat("gems"), 2147483647.0f);
  EXPECT_EQ(store->getString("gems"), "2147483647");

  struct Case {
    const char* text;
    int expected;
  };
  // The whole text must be a decimal integer within int. Spaces, fractions, hex, exponents and
  // values one past either end give the default 5.
  const Case ints[] = {{"12", 12}, {"-7", -7},        {"3.5", 5},        {"abc", 5},
                       {"", 5},    {" 12", 5},        {"12 ", 5},        {"0x10", 5},
                       {"1e3", 5}, {"2147483648", 5}, {"-2147483649", 5}};
  for (const auto& c : ints) {
    store->setString("i", c.text);
    EXPECT_EQ(store->getInt("i", 5), c.expected) << '"' << c.text << '"';
  }
  store->setString("x", "not a number");
  EXPECT_EQ(store->getFloat("x", 2.5f), 2.5f);
  // Well formed as a number but beyond the float range, so it counts as a mismatch, not as
  // infinity.
  store->setString("x", "1e999");
  EXPECT_EQ(store->getFloat("x", 2.5f), 2.5f);
  EXPECT_EQ(store->getInt("missing", 42), 42);
  EXPECT_EQ(store->getString("missing", "fallback"), "fallback");
  EXPECT_EQ(store->getFloat("missing", 1.5f), 1.5f);
}

TEST(PrefsStoreMemory, DeleteKeyAndDeleteAllBeforeAndAfterSave) {
  auto store = PrefsStore::open(":memory:");
  store->setInt("a", 1);
  store->setInt("b", 2);
  store->setInt("c", 3);
  ASSERT_TRUE(store->save());

  // The row is still in the database until the next save, so the pending deletion has to hide it
  // from hasKey and getInt.
  store->deleteKey("a");
  EXPECT_FALSE(store->hasKey("a"));
  EXPECT_EQ(store->getInt("a", -1), -1);
  EXPECT_TRUE(store->hasKey("b"));
  ASSERT_TRUE(store->save());
  EXPECT_FALSE(store->hasKey("a"));

  // Hides the saved b and c at once. Order counts from here: the save must clear the old rows and
  // still write d.
  store->deleteAll();
  EXPECT_FALSE(store->hasKey("b"));
  store->setInt("d", 4);  // set after DeleteAll survives it
  ASSERT_TRUE(store->save());
  EXPECT_FALSE(store->hasKey("b"));
  EXPECT_FALSE(store->hasKey("c"));
  EXPECT_EQ(store->getInt("d"), 4);
  EXPECT_EQ(store->pendingCount(), 0u);

  // Deleting an absent key is not an error and must not make the save fail.
  store->deleteKey("never-there");
  EXPECT_TRUE(store->save());
}

TEST_F(PrefsFile, SavedValuesSurviveReopenAndUnsavedOnesStayInMemory) {
  {
    auto store = PrefsStore::open(file);
    ASSERT_TRUE(store->persistent());
    store->setString("s", "saved");
    store->setInt("i", 17);
    store->setFloat("f", 0.1f);
    ASSERT_TRUE(store->save());
    // Overwrites a committed value, so memory and file now disagree until the next commit.
    store->setString("s", "changed later");
    store->setInt("unsaved", 5);

    // Another connection sees only what was committed.
    EXPECT_EQ(rawValue("s"), "saved");
    EXPECT_EQ(rawValue("unsaved"), "<missing>");
    // The text is short yet still reads back as the same float, as the check after reopening
    // shows.
    EXPECT_EQ(rawValue("f"), "0.1");
    EXPECT_EQ(store->getString("s"), "changed later");
    // The changed s and the new unsaved; i and f were committed by the save.
    EXPECT_EQ(store->pendingCount(), 2u);
  }  // a clean close commits what is pending
  auto store = PrefsStore::open(file);
  EXPECT_EQ(store->getString("s"), "changed later");
  EXPECT_EQ(store->getInt("i"), 17);
  EXPECT_EQ(store->getFloat("f"), 0.1f);
  EXPECT_EQ(store->getInt("unsaved"), 5);

  // WAL with full sync is what makes a finished save durable.
  sqlite3* db = nullptr;
  // WAL mode is recorded in the database file itself, so a fresh connection reports what the store
  // set up.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(PrefsFile, KeysAndValuesThatLookLikeSqlAreStoredVerbatim) {
  // Each entry serves as a key and as a value. The one with a NUL passes its length, 10, because a
  // plain literal would end at the NUL; the last checks that an empty key and an empty value are
  // kept.
  const std::string hostile[] = {
      "'",
      "\"",
      "it's \"quoted\"",
      "'); DROP TABLE prefs; --",
      "x' OR '1'='1",
      "key; DELETE FROM prefs WHERE 1=1",
      "?1 ?2 :name @p $v",
      std::string("nul\0inside", 10),
      "\xE3\x82\xB1\xE3\x83\x88\xE3\x83\xAB \xF0\x9F\x8D\xB3",
      "",
  };
  {
    auto store = PrefsStore::open(file);
    // Each string is the key for the next one in the list, and the last wraps round to the first,
    // so a key mixed up with its value would show.
    for (size_t i = 0; i < std::size(hostile); ++i)
      store->setString(hostile[i], hostile[(i + 1) % std::size(hostile)]);
    ASSERT_TRUE(store->save());
  }
  auto store = PrefsStore::open(file);
  for (size_t i = 0; i < std::size(hostile); ++i)
    EXPECT_EQ(store->getString(hostile[i], "<missing>"), hostile[(i + 1) % std::size(hostile)])
        << i;
  // The key must match as plain text here too: only this row goes, and the other keys stay.
  store->deleteKey("'); DROP TABLE prefs; --");
  ASSERT_TRUE(store->save());
  EXPECT_FALSE(store->hasKey("'); DROP TABLE prefs; --"));
  EXPECT_TRUE(store->hasKey("x' OR '1'='1"));
}

TEST_F(PrefsFile, CorruptFileIsKeptAsideAndAnEmptyStoreStarts) {
  std::string garbage;
  for (int i = 0; i < 512; ++i) garbage += "this is not a database ";
  {
    std::ofstream out(file, std::ios::binary);
    out << garbage;
  }
  engine::Log::Capture capture;
  auto store = PrefsStore::open(file);
  EXPECT_TRUE(capture.contains("unreadable")) << "the move is logged";
  EXPECT_TRUE(store->persistent());
  EXPECT_FALSE(store->hasKey("anything"));

  std::vector<fs::path> aside;
  // Only the start of the name is matched, as the store adds an ending of its own.
  for (auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0)
      aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), 1u);
  std::ifstream in(aside[0], std::ios::binary);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), garbage) << "the bad file is kept byte for byte";

  store->setInt("fresh", 1);
  ASSERT_TRUE(store->save());
  // Closes the store first, so the value below can only come from the file.
  store.reset();
  EXPECT_EQ(PrefsStore::open(file)->getInt("fresh"), 1);
}

TEST_F(PrefsFile, UnusableLocationFallsBackToMemoryAndSaveSaysSo) {
  // A folder where the file should be: nothing can be opened, nothing is moved.
  fs::create_directory(file);
  engine::Log::Capture capture;
  auto store = PrefsStore::open(file);
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(capture.contains("in memory only"));
  store->setInt("k", 3);
  // The store still takes and returns values, but save reports false because nothing will outlive
  // the process.
  EXPECT_FALSE(store->save());
  EXPECT_EQ(store->getInt("k"), 3);
  EXPECT_TRUE(fs::is_directory(file));
}

// Runs SQL on the file with a connection of its own.
void execOn(const std::string& file, const char* sql) {
  // A failed ASSERT returns from this helper only; the calling test goes on.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(PrefsFile, PrefsThatCannotTakeASaveAreKeptAsideAtOpen) {
  // Both can be read as key and value, so reading alone would not reveal the problem. The first
  // has no unique key for an ON CONFLICT clause to match, and the second is a view, which sqlite
  // cannot upsert into.
  const char* shapes[] = {
      "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('old', '1')",
      "CREATE TABLE other(key TEXT PRIMARY KEY, value TEXT); "
      "CREATE VIEW prefs AS SELECT key, value FROM other",
  };
  for (const char* sql : shapes) {
    // Clears the previous shape's database and its moved copy, so the count of 1 below belongs to
    // this shape alone.
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    execOn(file, sql);
    engine::Log::Capture capture;
    auto store = PrefsStore::open(file);
    EXPECT_TRUE(store->persistent()) << sql;
    EXPECT_TRUE(capture.contains("cannot be written")) << sql;
    store->setInt("k", 1);
    EXPECT_TRUE(store->save()) << sql;
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir))
      aside += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(aside, 1) << sql;
  }
}

TEST_F(PrefsFile, AFailedSaveReportsTheDatabaseError) {
  auto store = PrefsStore::open(file);
  ASSERT_TRUE(store->persistent());
  // Another hand replaces the table with one that has no key while the store is open.
  execOn(file, "DROP TABLE prefs; CREATE TABLE prefs(key TEXT, value TEXT)");
  engine::Log::Capture capture;
  store->setInt("k", 1);
  EXPECT_FALSE(store->save());  // fails writing, and the connection learns the new schema
  EXPECT_FALSE(store->save());  // fails preparing
  EXPECT_TRUE(capture.contains("save failed at prepare"));
  // "not an error" is sqlite's text for a success code. It would appear if the message were read
  // after the failure had been cleared from the connection.
  EXPECT_FALSE(capture.contains("not an error"));
  // Two matches also show that the failed value stayed pending, so the second save had something
  // to write.
  EXPECT_EQ(capture.count("ON CONFLICT"), 2u) << "the real reason, both times";
}

TEST_F(PrefsFile, DataFolderThatIsAFileGivesAMemoryStoreAndNoFileElsewhere) {
  const fs::path notAFolder = dir / "plain-file";
  std::ofstream(notAFolder) << "x";
  // The working folder is switched to an empty one, where a database opened by a bare relative
  // name would show up.
  const fs::path cwd = fs::current_path();
  fs::create_directory(dir / "cwd");
  fs::current_path(dir / "cwd");
  engine::DataFolder::set(notAFolder.string());
  // Drops any store already open, so that Open has to look at the folder just set.
  engine::PlayerPrefs::Close();
  engine::Log::Capture capture;
  const auto opened = engine::PlayerPrefs::Open();
  EXPECT_EQ(opened.status, engine::PlayerPrefs::OpenStatus::FolderUnusable);
  EXPECT_NE(opened.message.find("not a directory"), std::string::npos) << opened.message;
  EXPECT_TRUE(capture.contains("will not be saved"));
  engine::PlayerPrefs::SetInt("gold", 7);
  EXPECT_FALSE(engine::PlayerPrefs::Save()) << "said to be unsaved";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("gold"), 7);
  engine::PlayerPrefs::Close();
  // Restored before TearDown removes the directory the process is standing in, and for the tests
  // that follow.
  fs::current_path(cwd);
  EXPECT_TRUE(fs::is_empty(dir / "cwd")) << "nothing written to the working folder";
  engine::DataFolder::reset();
}

TEST_F(PrefsFile, ASecondHolderOfTheDataFolderWaitsThenIsRefused) {
  std::string error;
  auto held = engine::DataFolderLock::acquire(dir.string(), 0, &error);
  ASSERT_TRUE(held) << error;
  // Refused even within one process: the lock is not shared between two acquires.
  EXPECT_FALSE(engine::DataFolderLock::acquire(dir.string(), 0.05, &error));
  EXPECT_NE(error.find("in use by another"), std::string::npos) << error;

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // flock locks belong to the open file: another process is refused, then gets it once freed.
    std::string why;
    auto refused = engine::DataFolderLock::acquire(dir.string(), 0.05, &why);
    // Tried only after a refusal. The 5 leaves ample room for the parent, which lets go after
    // about 0.3 seconds.
    auto later = refused ? nullptr : engine::DataFolderLock::acquire(dir.string(), 5, &why);
    // _exit skips destructors, exit handlers and the fixture's TearDown, so the child cannot
    // delete the directory the parent is still using.
    _exit(!refused && later ? 0 : 1);
  }
  // Long enough for the child's short attempt to fail while the lock is still held.
  usleep(300 * 1000);
  // The child inherited a copy of the locked descriptor. A flock lasts until it is unlocked or
  // every copy is closed, so closing the parent's copy alone would not let the child in.
  held.reset();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(PrefsFile, SavedValueSurvivesSigkillRightAfterSave) {
  // The child reports through this pipe once save has returned, so the parent kills it after the
  // commit and not during it.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    auto store = PrefsStore::open(file);
    store->setString("durable", "committed");
    store->setInt("count", 41);
    bool saved = store->save();
    // Left pending on purpose: it must be gone after the kill, which shows that no closing commit
    // ran.
    store->setString("volatile", "never saved");
    char byte = saved ? 'S' : 'F';
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    for (;;) pause();  // killed here, with the store still open
  }
  // With the parent's write end closed, a child that dies before writing makes the read return 0
  // instead of blocking forever.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  // SIGKILL cannot be caught, so the store's destructor gets no chance to commit.
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Checked only after the child has been reaped, so a failed save leaves no process behind.
  ASSERT_EQ(byte, 'S');

  auto store = PrefsStore::open(file);
  EXPECT_EQ(store->getString("durable"), "committed");
  EXPECT_EQ(store->getInt("count"), 41);
  EXPECT_FALSE(store->hasKey("volatile"));
}

TEST(DataFolder, OverrideBeatsEnvironmentBeatsPlatformDefault) {
  // The first argument wins when it has text. Null and empty both fall back to .local/share under
  // the home folder, and a home that ends in a slash does not get a second one.
  EXPECT_EQ(engine::DataFolder::linuxDefault("/x/data", "/home/p"), "/x/data/Kettlerun/kettlerun/");
  EXPECT_EQ(engine::DataFolder::linuxDefault(nullptr, "/home/p"),
            "/home/p/.local/share/Kettlerun/kettlerun/");
  EXPECT_EQ(engine::DataFolder::linuxDefault("", "/home/p/"),
            "/home/p/.local/share/Kettlerun/kettlerun/");

  // The value is copied because later setenv calls may invalidate the pointer, which is then used
  // only to tell unset from empty.
  const char* saved = std::getenv("KETTLERUN_DATA_DIR");
  std::string savedValue = saved ? saved : "";
  engine::DataFolder::reset();
  unsetenv("KETTLERUN_DATA_DIR");
  // The layers are added from weakest to strongest, and each new one must win while those below it
  // are still set. Every path comes back with exactly one trailing slash.
  engine::DataFolder::setPlatformDefault("/platform");
  EXPECT_EQ(engine::DataFolder::path(), "/platform/");
  setenv("KETTLERUN_DATA_DIR", "/from-env", 1);
  EXPECT_EQ(engine::DataFolder::path(), "/from-env/");
  engine::DataFolder::set("/from-option/");
  EXPECT_EQ(engine::DataFolder::path(), "/from-option/");
  engine::DataFolder::reset();
  if (saved)
    setenv("KETTLERUN_DATA_DIR", savedValue.c_str(), 1);
  else
    unsetenv("KETTLERUN_DATA_DIR");
}

TEST_F(PrefsFile, PlayerPrefsUsesPrefsFileInTheDataFolderAndCreatesIt) {
  // Neither level exists yet, so opening the store has to create both.
  fs::path folder = dir / "nested" / "data";
  engine::DataFolder::set(folder.string());
  engine::PlayerPrefs::Close();
  engine::PlayerPrefs::SetString("lang", "th");
  engine::PlayerPrefs::SetFloat("volume", 0.75f);
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  engine::PlayerPrefs::SetInt("later", 9);
  // later was set after the save, so only this commit can bring it to the file.
  engine::PlayerPrefs::Close();  // commits

  EXPECT_TRUE(fs::exists(folder / "prefs.sqlite3"));
  EXPECT_EQ(engine::PlayerPrefs::GetString("lang"), "th");  // reopened on use
  EXPECT_EQ(engine::PlayerPrefs::GetFloat("volume"), 0.75f);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("later"), 9);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("lang"));
  engine::PlayerPrefs::DeleteKey("lang");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("lang"));
  engine::PlayerPrefs::DeleteAll();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("volume"));
  // The file store is swapped out before the folder setting is reset and its directory removed.
  engine::PlayerPrefs::UseStore(PrefsStore::open(":memory:"));
  engine::PlayerPrefs::Close();
  engine::DataFolder::reset();
}

}  // namespace
