// The settings store: values survive a reopen and a killed process, type rules, damaged
// files moved aside, and failed writes kept in memory until writing works again.
#include "engine/store/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <future>

#include "engine/store/prefs.h"
#include "tests/engine/store/scratch.h"

namespace junk::test {
namespace {

using Store = SettingsStore;

// Drives SettingsStore over real SQLite files: one instance writes, and a second instance or a
// plain sqlite3 connection then shows what reached the disk. Three table-driven suites cover
// values that persist, damaged files and files with SQL code of their own. The other tests cover
// locked, blocked, full and read-only places. Inner blocks matter throughout, since leaving one
// closes a store, ends a size limit or hands back the log before the next step.
class SettingsStoreTest : public ScratchDir {
 public:
  std::string db() const { return Path("settings.db"); }
  // A moved journal also begins with this prefix, so names containing -wal are dropped; otherwise
  // one damaged store would count as two copies.
  std::vector<std::string> DamagedCopies() const {
    std::vector<std::string> out;
    for (auto& n : List())
      if (n.rfind("settings.db.damaged-", 0) == 0 && n.find("-wal") == std::string::npos) out.push_back(n);
    return out;
  }
  // A valid store file holding `n` keys, closed.
  void MakeStoreWithKeys(int n) {
    // The store is destroyed on return, so callers can cut or overwrite a file that no store has
    // open.
    Store s;
    ASSERT_TRUE(s.Open(db()));
    // The values are long so that the file spans several pages: 200 keys already carry 40,000
    // bytes of text.
    for (int i = 0; i < n; ++i) s.SetString("key" + std::to_string(i), std::string(200, 'x'));
  }
};

TEST_F(SettingsStoreTest, FreshStoreGivesTheDefaults) {
  Store s;
  ASSERT_TRUE(s.Open(db()));
  EXPECT_EQ(s.GetInt("level", 1), 1);
  EXPECT_EQ(s.GetInt("LevelStage"), 0);
  EXPECT_FLOAT_EQ(s.GetFloat("Game.Currency.Money"), 0.f);
  EXPECT_FLOAT_EQ(s.GetFloat("x", -2.5f), -2.5f);
  EXPECT_EQ(s.GetString("Skin.Avatar.Head"), "");
  EXPECT_EQ(s.GetString("s", "dflt"), "dflt");
  EXPECT_FALSE(s.HasKey("MiniCartTaken"));
  // Reading with a default must not create the key: the store is still empty after all the reads
  // above.
  EXPECT_TRUE(s.Keys().empty());
  EXPECT_TRUE(s.persistent());
}

// The check runs twice, on the session that wrote and on a reopened store, so it takes a const
// store and must hold in both.
struct PersistCase {
  const char* name;
  std::function<void(Store&)> write;
  std::function<void(const Store&)> check;
};

class PersistenceTest : public SettingsStoreTest, public ::testing::WithParamInterface<PersistCase> {};

TEST_P(PersistenceTest, HoldsBeforeAndAfterAReopen) {
  const PersistCase& c = GetParam();
  {
    // The block closes the first store, so the second has only the file to read from.
    Store s;
    ASSERT_TRUE(s.Open(db()));
    c.write(s);
    // The label lives as long as its block, which tells a failure in the session from one after
    // reopening.
    SCOPED_TRACE("same session");
    c.check(s);
  }
  Store again;
  ASSERT_TRUE(again.Open(db()));
  SCOPED_TRACE("after reopening");
  c.check(again);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PersistenceTest,
    ::testing::Values(
        PersistCase{"Int", [](Store& s) { s.SetInt("level", 7); },
                    [](const Store& s) {
                      EXPECT_EQ(s.GetInt("level", 1), 7);
                      EXPECT_TRUE(s.HasKey("level"));
                    }},
        PersistCase{"IntExtremes",
                    [](Store& s) {
                      s.SetInt("min", INT_MIN);
                      s.SetInt("max", INT_MAX);
                      // Read back with a default of 5, so a stored -1 cannot be mistaken for a
                      // missing key.
                      s.SetInt("Box_Index", -1);
                    },
                    [](const Store& s) {
                      EXPECT_EQ(s.GetInt("min"), INT_MIN);
                      EXPECT_EQ(s.GetInt("max"), INT_MAX);
                      EXPECT_EQ(s.GetInt("Box_Index", 5), -1);
                    }},
        PersistCase{"FloatIsExact",
                    [](Store& s) {
                      // Checked with exact equality, not a tolerance: 0.1f has no exact binary
                      // form, but widening a float to a double loses nothing, so the same value
                      // can come back.
                      s.SetFloat("Game.Currency.Money", 0.1f);
                      s.SetFloat("neg", -12345.678f);
                    },
                    [](const Store& s) {
                      EXPECT_EQ(s.GetFloat("Game.Currency.Money"), 0.1f);
                      EXPECT_EQ(s.GetFloat("neg"), -12345.678f);
                    }},
        PersistCase{"Strings",
                    [](Store& s) {
                      s.SetString("Skin.Avatar.Head", "héad_01 \"quoted\" 头");
                      s.SetString("empty", "");
                      // The explicit lengths keep the zero bytes in both key and value; a store
                      // that treated them as C strings would cut them to "nul" and "a".
                      s.SetString(std::string("nul\0key", 7), std::string("a\0b", 3));
                    },
                    [](const Store& s) {
                      EXPECT_EQ(s.GetString("Skin.Avatar.Head"), "héad_01 \"quoted\" 头");
                      EXPECT_TRUE(s.HasKey("empty"));
                      // A stored empty string counts as a value, so the default is not returned.
                      EXPECT_EQ(s.GetString("empty", "dflt"), "");
                      EXPECT_EQ(s.GetString(std::string("nul\0key", 7)), std::string("a\0b", 3));
                    }},
        PersistCase{"OverwriteChangesTheType",
                    [](Store& s) {
                      s.SetInt("k", 3);
                      // The second write replaces the value together with its type, so the old 3
                      // is no longer reachable and GetInt gives its default.
                      s.SetString("k", "now text");
                    },
                    [](const Store& s) {
                      EXPECT_EQ(s.GetInt("k", -1), -1);
                      EXPECT_EQ(s.GetString("k"), "now text");
                      EXPECT_EQ(s.TypeOf("k"), Store::Type::String);
                    }},
        PersistCase{"DeleteKey",
                    [](Store& s) {
                      s.SetInt("CartTaken3", 1);
                      s.SetInt("gemCount", 2);
                      s.DeleteKey("CartTaken3");
                      // Deleting an absent key does nothing and leaves the other keys alone.
                      s.DeleteKey("never-there");
                    },
                    [](const Store& s) {
                      EXPECT_FALSE(s.HasKey("CartTaken3"));
                      EXPECT_EQ(s.GetInt("CartTaken3", 9), 9);
                      EXPECT_EQ(s.Keys(), std::vector<std::string>{"gemCount"});
                    }},
        PersistCase{"DeleteAllThenWrite",
                    [](Store& s) {
                      s.SetInt("a", 1);
                      s.SetFloat("b", 2);
                      // Order counts: the write after the clearing must survive the reopen, and
                      // the two before it must not.
                      s.DeleteAll();
                      s.SetString("c", "after");
                    },
                    [](const Store& s) { EXPECT_EQ(s.Keys(), std::vector<std::string>{"c"}); }},
        PersistCase{"KeysAreSorted",
                    [](Store& s) {
                      for (const char* k : {"b", "a", "Settings.Sound", "c"}) s.SetInt(k, 1);
                    },
                    [](const Store& s) {
                      // The order is by byte value, so the capital S (0x53) comes before the small
                      // letters (from 0x61).
                      EXPECT_EQ(s.Keys(), (std::vector<std::string>{"Settings.Sound", "a", "b", "c"}));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, ReadsOfAnotherTypeGiveTheDefaultExceptIntAsFloat) {
  Store s;
  // The type rules do not depend on a file, so the store stays in memory here.
  s.OpenInMemory();
  s.SetInt("i", 3);
  s.SetFloat("f", 2.75f);
  // Text that looks like a number, so a store that parsed it would return 5 instead of the
  // default.
  s.SetString("s", "5");
  EXPECT_FLOAT_EQ(s.GetFloat("i", -1), 3.f) << "an int widens to a float";
  EXPECT_EQ(s.GetString("i", "d"), "d");
  EXPECT_EQ(s.GetInt("f", -1), -1) << "a float is never truncated into an int";
  EXPECT_EQ(s.GetString("f", "d"), "d");
  EXPECT_EQ(s.GetInt("s", -1), -1) << "text is never parsed as a number";
  EXPECT_FLOAT_EQ(s.GetFloat("s", -1), -1.f);
}

TEST_F(SettingsStoreTest, FileUsesTheWriteAheadJournal) {
  Store s;
  ASSERT_TRUE(s.Open(db()));
  s.SetInt("x", 1);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db().c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  // Write-ahead mode is recorded in the database file itself, so a separate connection can see it
  // while the store is still open.
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &q, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "wal");
  // The statement has to go first; sqlite3_close refuses while one is still open.
  sqlite3_finalize(q);
  sqlite3_close(raw);
}

TEST_F(SettingsStoreTest, WritesSurviveAKilledProcess) {
  // The fork comes before any store is opened, because an SQLite connection must not be carried
  // into a child process.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child writes and dies without closing anything, as a crash would.
    Store s;
    // The exit code separates a failed open from the intended kill: the parent requires a signal
    // and otherwise prints the code.
    if (!s.Open(db())) ::_exit(3);
    s.SetInt("level", 4);
    s.SetFloat("Game.Currency.Money", 125.5f);
    s.SetInt("MiniCartTaken", 1);
    s.DeleteKey("MiniCartTaken");
    s.SetString("Skin.Avatar.Torso", "t2");
    ::raise(SIGKILL);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  Store s;
  ASSERT_TRUE(s.Open(db()));
  EXPECT_EQ(s.GetInt("level", 1), 4);
  EXPECT_FLOAT_EQ(s.GetFloat("Game.Currency.Money"), 125.5f);
  // This key was set and then deleted just before the kill, so deletions must be as durable as
  // writes.
  EXPECT_FALSE(s.HasKey("MiniCartTaken"));
  EXPECT_EQ(s.GetString("Skin.Avatar.Torso"), "t2");
}

// Damaged files ------------------------------------------------------------------------------
struct DamageCase {
  const char* name;
  // Receives the fixture so that it can use the scratch folder helpers; it runs before the store
  // under test is opened.
  std::function<void(SettingsStoreTest&)> damage;
};

class DamagedStoreTest : public SettingsStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideReportedOnceAndAFreshStoreWorks) {
  GetParam().damage(*this);
  // Read before opening, since afterwards the name belongs to the fresh store.
  std::string before = Read("settings.db");
  LogCapture log;
  Store s;
  EXPECT_TRUE(s.Open(db()));
  ASSERT_EQ(DamagedCopies().size(), 1u) << log.All();
  const std::string aside = Path(DamagedCopies()[0]);
  EXPECT_EQ(s.movedAsidePath(), aside);
  EXPECT_TRUE(Read(DamagedCopies()[0]) == before) << "the damaged file is kept as it was";
  EXPECT_EQ(log.Errors(), 1) << log.All();
  // The one error names both the original path and the place the file was moved to.
  EXPECT_EQ(log.Count({db(), aside}), 1) << log.All();

  EXPECT_TRUE(s.Keys().empty());
  s.SetInt("level", 2);
  Store again;
  // Takes over the log from the first capture, so its count covers only the second open. It is
  // destroyed first and hands the log back in the right order.
  LogCapture quiet;
  ASSERT_TRUE(again.Open(db()));
  EXPECT_EQ(again.GetInt("level"), 2);
  EXPECT_EQ(quiet.Errors(), 0) << "the fresh store is not damaged: " << quiet.All();
  EXPECT_EQ(DamagedCopies().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStoreTest,
    ::testing::Values(
        DamageCase{"GarbageBytes",
                   [](SettingsStoreTest& t) {
                     std::string junk;
                     // A fixed pattern, so each run sees the same bytes: 11, 48, 85 and so on. It
                     // does not begin with the SQLite header.
                     for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 37 + 11) & 0xff);
                     t.Write("settings.db", junk);
                   }},
        DamageCase{"TextFile", [](SettingsStoreTest& t) { t.Write("settings.db", "level=3\nmoney=20\n"); }},
        DamageCase{"TruncatedDatabase",
                   [](SettingsStoreTest& t) {
                     t.MakeStoreWithKeys(200);
                     auto size = std::filesystem::file_size(t.db());
                     ASSERT_GT(size, 8192u);
                     // Half the size plus 100 ends in the middle of a page, while the untouched
                     // header still describes the longer file.
                     std::filesystem::resize_file(t.db(), size / 2 + 100);
                   }},
        DamageCase{"OverwrittenPages",
                   [](SettingsStoreTest& t) {
                     t.MakeStoreWithKeys(200);
                     std::string bytes = t.Read("settings.db");
                     // Scribble over every page after the first: the header still looks fine.
                     for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
                     t.Write("settings.db", bytes);
                   }},
        DamageCase{"UnreadableSchema",
                   [](SettingsStoreTest& t) {
                     // The result is a sound SQLite database whose settings table lacks the
                     // expected columns, so damage is judged by the schema as well as by the
                     // bytes.
                     sqlite3* raw = nullptr;
                     ASSERT_EQ(sqlite3_open(t.db().c_str(), &raw), SQLITE_OK);
                     ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE settings(name TEXT, v BLOB)", nullptr, nullptr, nullptr),
                               SQLITE_OK);
                     sqlite3_close(raw);
                   }},
        DamageCase{"SettingsIsAView",
                   [](SettingsStoreTest& t) {
                     // The view has the right column names and would even answer a read with level
                     // 7, but it cannot take writes. The test requires an empty store afterwards,
                     // so that 7 must not come through.
                     sqlite3* raw = nullptr;
                     ASSERT_EQ(sqlite3_open(t.db().c_str(), &raw), SQLITE_OK);
                     ASSERT_EQ(sqlite3_exec(raw, "CREATE VIEW settings(key, type, value) AS SELECT 'level', 0, 7",
                                            nullptr, nullptr, nullptr),
                               SQLITE_OK);
                     sqlite3_close(raw);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Crafted files ------------------------------------------------------------------------------
// A file with code of its own in it: the code never runs, the values read and save as usual,
// one warning says so, and nothing is moved aside.
struct CraftedCase {
  const char* name;
  // Run through a plain sqlite3 connection on a closed store file. It only creates triggers or
  // views; nothing in it is executed at that point.
  const char* sql;
};

class CraftedStoreTest : public SettingsStoreTest, public ::testing::WithParamInterface<CraftedCase> {};

// Counts a whole 64-bit range: minutes of work if it ever ran.
#define JUNK_ENDLESS "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n"

TEST_P(CraftedStoreTest, NeverRunsItsCodeAndKeepsWorking) {
  {
    // The store makes its own table first, so that the triggers have something to attach to.
    Store s;
    ASSERT_TRUE(s.Open(db()));
    s.SetInt("Game.Level", 4);
    s.SetString("name", "kept");
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db().c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, GetParam().sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
  sqlite3_close(raw);

  LogCapture log;
  // The clock covers opening, reading, writing and closing, which are the moments when a trigger
  // or view from the file could run.
  const auto start = std::chrono::steady_clock::now();
  {
    Store s;
    ASSERT_TRUE(s.Open(db()));
    EXPECT_EQ(s.GetInt("Game.Level"), 4);
    EXPECT_EQ(s.GetString("name"), "kept");
    // With the cheat trigger active, this write would end up as 999999 and a money key would
    // appear.
    s.SetInt("Game.Level", 5);
    s.DeleteKey("name");
    // The keep trigger aborts deletions, so a count of zero shows that the delete went through
    // despite it.
    EXPECT_EQ(s.unsavedCount(), 0u);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(DamagedCopies().empty());
  EXPECT_EQ(log.lines.size(), 1u) << log.All();
  EXPECT_EQ(log.Count({"ignored"}), 1) << log.All();

  // What is on disk is what was written, not what the file's code would have made of it.
  ASSERT_EQ(sqlite3_open(db().c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT key, value FROM settings ORDER BY key", -1, &q, nullptr), SQLITE_OK);
  std::string rows;
  while (sqlite3_step(q) == SQLITE_ROW)
    rows += std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) + "=" +
            reinterpret_cast<const char*>(sqlite3_column_text(q, 1)) + ";";
  sqlite3_finalize(q);
  sqlite3_close(raw);
  // The single row rules out three effects at once: a rewritten level, an added money key, and a
  // name that could not be deleted.
  EXPECT_EQ(rows, "Game.Level=5;");
}

// The triggers of the first case would show in the saved rows, and the endless queries in the
// elapsed time. The macro is joined to its neighbours as adjacent string literals, so it must stay
// a literal itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, CraftedStoreTest,
    ::testing::Values(
        CraftedCase{"TriggerRewritingValues",
                    "CREATE TRIGGER cheat AFTER INSERT ON settings BEGIN "
                    "UPDATE settings SET value = 999999 WHERE key = NEW.key; INSERT OR REPLACE INTO settings "
                    "VALUES('Game.Currency.Money', 1, 1e30); END; "
                    "CREATE TRIGGER keep BEFORE DELETE ON settings BEGIN SELECT RAISE(ABORT, 'no'); END"},
        CraftedCase{"View", "CREATE VIEW everything AS SELECT * FROM settings"},
        CraftedCase{"EndlessView", "CREATE VIEW endless AS " JUNK_ENDLESS},
        CraftedCase{"EndlessTrigger",
                    "CREATE TRIGGER slow BEFORE INSERT ON settings BEGIN SELECT (" JUNK_ENDLESS "); END"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, AStatementPastItsBudgetIsInterruptedAndTheFileKept) {
  MakeStoreWithKeys(300);
  const std::string before = Read("settings.db");
  LogCapture log;
  Store s;
  // A budget of zero is used up at once. Running out of time is not damage: the file must keep its
  // bytes and its name, and the store falls back to memory.
  EXPECT_FALSE(s.Open(db(), 2000, /*statementBudgetMs=*/0));
  EXPECT_FALSE(s.persistent());
  EXPECT_EQ(log.Errors(), 1) << log.All();
  EXPECT_EQ(log.Count({db(), "interrupted"}), 1) << log.All();
  EXPECT_TRUE(DamagedCopies().empty());
  EXPECT_TRUE(Read("settings.db") == before);
  s.SetInt("level", 3);
  EXPECT_EQ(s.GetInt("level"), 3) << "the session goes on in memory";
}

TEST_F(SettingsStoreTest, APipeOrAFolderInItsPlaceIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(db().c_str(), 0644), 0);
  LogCapture log;
  Store s;
  // Opened on another thread because a blocking open of a pipe waits for a writer, and the test
  // could not time itself out.
  auto open = std::async(std::launch::async, [&] { return s.Open(db()); });
  if (open.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
    // Let a reader stuck on the pipe go, so the failure is reported rather than hanging.
    while (open.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
      // A non-blocking open for writing succeeds only while a reader is waiting on the pipe, and
      // it then lets that reader go. This must happen before FAIL returns, as the future's
      // destructor waits for the thread.
      int fd = ::open(db().c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
    FAIL() << "opening waited on the pipe";
  }
  // get() also waits for the thread to finish, so the same store can be used again from here.
  EXPECT_FALSE(open.get());
  EXPECT_EQ(log.Count({db(), "named pipe"}), 1) << log.All();
  EXPECT_TRUE(DamagedCopies().empty()) << "a pipe is not ours to move";
  ::unlink(db().c_str());
  std::filesystem::create_directory(db());
  EXPECT_FALSE(s.Open(db()));
  EXPECT_EQ(log.Count({db(), "a directory"}), 1) << log.All();
  // The log was not reset between the attempts: one error for the pipe and one for the folder.
  EXPECT_EQ(log.Errors(), 2) << log.All();
}

TEST_F(SettingsStoreTest, ASecondDamageNeverOverwritesTheFirstCopy) {
  Write("settings.db", "first damaged file");
  LogCapture log;
  {
    Store s;
    s.Open(db());
  }
  // The first open left a fresh database under this name; it makes way for the second damaged
  // file.
  std::filesystem::remove(db());
  Write("settings.db", "second damaged file");
  {
    Store s;
    s.Open(db());
  }
  auto copies = DamagedCopies();
  ASSERT_EQ(copies.size(), 2u) << log.All();
  std::vector<std::string> contents{Read(copies[0]), Read(copies[1])};
  // Sorted because the test is about both contents surviving, not about which name holds which.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

TEST_F(SettingsStoreTest, TheJournalOfADamagedFileGoesAsideWithIt) {
  Write("settings.db", "not a database");
  // SQLite pairs a database with files of the same name plus -wal and -shm, so a journal left in
  // place would lie beside the fresh store as if it were its own.
  Write("settings.db-wal", "journal of the damaged file");
  Write("settings.db-shm", "index");
  LogCapture log;
  Store s;
  ASSERT_TRUE(s.Open(db()));
  ASSERT_FALSE(s.movedAsidePath().empty());
  // The journal takes the new name plus -wal, which keeps the moved pair together.
  EXPECT_EQ(Read(std::filesystem::path(s.movedAsidePath() + "-wal").filename().string()),
            "journal of the damaged file");
  s.SetInt("level", 2);
  EXPECT_EQ(s.GetInt("level"), 2);
}

TEST_F(SettingsStoreTest, AnUnusablePathFallsBackToMemory) {
  LogCapture log;
  Store s;
  // Missing folders are not created, and with no file there is nothing to move aside.
  EXPECT_FALSE(s.Open(Path("no/such/folder/settings.db")));
  EXPECT_FALSE(s.persistent());
  EXPECT_EQ(log.Errors(), 1) << log.All();
  s.SetInt("level", 3);
  EXPECT_EQ(s.GetInt("level"), 3);
  EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(SettingsStoreTest, FailedWritesStayReadableAndAreSavedWhenWritingWorksAgain) {
  Store s;
  ASSERT_TRUE(s.Open(db()));
  // Saved before the limit begins, so the later delete concerns a row that is really on disk.
  s.SetInt("saved", 1);
  LogCapture log;
  {
    FileSizeLimit full(1);
    s.SetInt("level", 5);
    s.SetString("Skin.Avatar.Head", "h1");
    s.DeleteKey("saved");
    EXPECT_EQ(s.GetInt("level"), 5) << "the session keeps the value";
    EXPECT_EQ(s.GetString("Skin.Avatar.Head"), "h1");
    // The row is still in the file at this point; the pending delete has to hide it from the
    // session.
    EXPECT_FALSE(s.HasKey("saved"));
    // Two values and one deletion are waiting; a deletion counts like a write.
    EXPECT_EQ(s.unsavedCount(), 3u);
  }
  EXPECT_EQ(log.Errors(), 1) << "one line for the whole failure: " << log.All();
  // The limit is gone, so this write succeeds and takes the three waiting changes with it.
  s.SetInt("next", 9);
  EXPECT_EQ(s.unsavedCount(), 0u);

  Store again;
  ASSERT_TRUE(again.Open(db()));
  // Opened beside the first store: the new keys are there, and the deleted one is gone from the
  // file too.
  EXPECT_EQ(again.Keys(), (std::vector<std::string>{"Skin.Avatar.Head", "level", "next"}));
}

TEST_F(SettingsStoreTest, AFailedWriteKeepsWhatWasSavedBefore) {
  {
    Store s;
    ASSERT_TRUE(s.Open(db()));
    s.SetInt("level", 2);
    LogCapture log;
    // Declared last and so destroyed first: the store closes when writing is possible again. The
    // file must still hold 2 afterwards, so the unsaved changes end with the session.
    FileSizeLimit full(1);
    s.SetInt("level", 3);
    s.DeleteAll();
    EXPECT_TRUE(s.Keys().empty());
  }
  Store again;
  ASSERT_TRUE(again.Open(db()));
  EXPECT_EQ(again.GetInt("level"), 2);
}

// The per-engine facade ------------------------------------------------------------------------
TEST_F(SettingsStoreTest, PrefsReachTheCurrentEnginesStore) {
  {
    // The static Prefs calls reach whichever engine is current, so the block ends this one before
    // the next is made.
    Engine e;
    EXPECT_EQ(Prefs::GetInt("level", 1), 1);
    // Written before the file is opened, to show that memory values are not carried over into it.
    Prefs::SetInt("level", 6);
    EXPECT_FALSE(e.Get<Prefs>().store().persistent()) << "in memory until opened";
    ASSERT_TRUE(e.Get<Prefs>().Open(db()));
    Prefs::SetFloat("Game.Currency.Gem", 3.5f);
    Prefs::SetString("customer", "c");
    Prefs::SetInt("flag", 1);
    Prefs::DeleteKey("flag");
    EXPECT_FALSE(Prefs::HasKey("level")) << "opening replaces what the memory store held";
  }
  Engine e;
  EXPECT_FALSE(Prefs::HasKey("Game.Currency.Gem")) << "a new engine starts in memory";
  ASSERT_TRUE(e.Get<Prefs>().Open(db()));
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Game.Currency.Gem"), 3.5f);
  EXPECT_EQ(Prefs::GetString("customer"), "c");
  EXPECT_FALSE(Prefs::HasKey("flag"));
  Prefs::DeleteAll();
  EXPECT_TRUE(Prefs::Store().Keys().empty());
}

}  // namespace
}  // namespace junk::test

// Read-only use ------------------------------------------------------------------------------

namespace junk::test {
namespace {

// Adds a store whose latest writes exist only in the journal, then opens it and other obstacles
// with OpenReadOnly. Folder snapshots before and after must be equal, as a read-only session may
// change nothing on disk.
class ReadOnlyStoreTest : public SettingsStoreTest {
 public:
  // A store left as a killed game leaves it: its last writes only in the journal.
  void LeaveStoreOfAKilledGame() {
    // Closing normally would let SQLite fold the journal into the database and remove it; killing
    // the child leaves both files behind.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Store s;
      if (!s.Open(db())) ::_exit(3);
      s.SetInt("level", 6);
      s.SetFloat("Game.Currency.Money", 57.5f);
      s.SetString("Skin.Avatar.Head", "h3");
      ::raise(SIGKILL);
      ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(db() + "-wal"));
  }
};

TEST_F(ReadOnlyStoreTest, ReadsEverythingIncludingTheJournalAndChangesNothing) {
  LeaveStoreOfAKilledGame();
  // The snapshot includes change times, so even rewriting the same bytes would show.
  const auto before = FolderSnapshot(dir);
  LogCapture log;
  Store s;
  ASSERT_TRUE(s.OpenReadOnly(db()));
  EXPECT_TRUE(s.readOnly());
  // The open succeeded, yet the store is not persistent, because new values go no further than
  // memory.
  EXPECT_FALSE(s.persistent());
  EXPECT_EQ(s.GetInt("level", 1), 6);
  EXPECT_FLOAT_EQ(s.GetFloat("Game.Currency.Money"), 57.5f);
  EXPECT_EQ(s.GetString("Skin.Avatar.Head"), "h3");

  // Play goes on in memory, and that is not a failed save.
  s.SetInt("level", 7);
  s.DeleteKey("Skin.Avatar.Head");
  s.DeleteAll();
  s.SetInt("level", 8);
  EXPECT_EQ(s.GetInt("level", 1), 8);
  // Changes made in a read-only session are not waiting to be saved, so the count stays at zero
  // and Flush has nothing that can fail.
  EXPECT_EQ(s.unsavedCount(), 0u);
  EXPECT_TRUE(s.Flush());
  // Closed before the comparison, so that anything written or removed on closing would be noticed
  // as well.
  s.Close();
  EXPECT_EQ(log.lines.size(), 0u) << log.All();
  EXPECT_EQ(FolderSnapshot(dir), before) << "no journal, no shared memory file, no new file";

  Store again;
  // An ordinary open may change the files, so it comes only after the snapshot check.
  ASSERT_TRUE(again.Open(db()));
  EXPECT_EQ(again.GetInt("level", 1), 6) << "the file still holds what the killed game wrote";
  EXPECT_FALSE(again.readOnly()) << "an ordinary open is not read-only";
}

TEST_F(ReadOnlyStoreTest, WhatCannotBeReadIsLeftAsItIsAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::function<void()> make;
    // A missing store counts as success with no error; an obstacle gives false and one error.
    bool ok;
  } cases[] = {
      {"no store yet", [] {}, true},
      {"garbage", [this] { Write("settings.db", std::string(4096, '\x5a')); }, false},
      {"a folder in its place", [this] { std::filesystem::create_directory(db()); }, false},
      {"a named pipe in its place", [this] { ::mkfifo(db().c_str(), 0644); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes whatever the previous case made, be it a file, a folder or a pipe.
    std::filesystem::remove_all(db());
    c.make();
    // The snapshot reads the bytes of regular files only, so the pipe does not block it.
    const auto before = FolderSnapshot(dir);
    LogCapture log;
    Store s;
    EXPECT_EQ(s.OpenReadOnly(db()), c.ok);
    // Holds even when opening failed, so later writes stay in memory and are not counted as lost.
    EXPECT_TRUE(s.readOnly());
    EXPECT_TRUE(s.Keys().empty());
    EXPECT_EQ(log.Errors(), c.ok ? 0 : 1) << log.All();
    if (!c.ok) {
      EXPECT_EQ(log.Count({db(), "left as it is"}), 1) << log.All();
    }
    s.SetInt("level", 2);
    EXPECT_EQ(s.GetInt("level", 1), 2);
    EXPECT_EQ(FolderSnapshot(dir), before) << "nothing moved aside, nothing made";
  }
}

TEST_F(ReadOnlyStoreTest, AStoreFileThatCannotBeWrittenShowsItsValuesAndCountsWhatIsNotSaved) {
  {
    Store s;
    ASSERT_TRUE(s.Open(db()));
    s.SetInt("level", 6);
    s.SetFloat("Game.Currency.Money", 57.5f);
  }
  ASSERT_EQ(::chmod(db().c_str(), 0444), 0);
  // The folder is open to the child while the database is not, so the refusal comes from the
  // file's own mode.
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  const std::optional<std::string> answer = RunAsNobody([this]() -> std::string {
    LogCapture log;
    Store s;
    // An ordinary open, not OpenReadOnly. The saved values must still show, but a write that
    // cannot reach the file counts as unsaved, unlike in the read-only tests above.
    s.Open(db());
    std::string wrong;
    if (s.GetInt("level", 1) != 6 || s.GetFloat("Game.Currency.Money") != 57.5f) wrong += "the saved values are hidden; ";
    s.SetInt("level", 7);
    if (s.GetInt("level", 1) != 7) wrong += "the session does not go on; ";
    if (s.unsavedCount() != 1) wrong += "the write that was not saved is not counted; ";
    if (s.readOnly()) wrong += "a failed write is taken for a read-only folder; ";
    // Opening and the failed write together may log one error, and it must name the file.
    if (log.Errors() != 1 || log.Count({db()}) != 1) wrong += "the log says: " + log.All();
    return wrong;
  });
  if (!answer) GTEST_SKIP() << "cannot drop root to test file modes";
  EXPECT_EQ(*answer, "");
  Store again;
  ASSERT_TRUE(again.OpenReadOnly(db()));
  // Read again by the parent: the child's 7 stayed in its memory and the file still holds 6.
  EXPECT_EQ(again.GetInt("level", 1), 6);
}

}  // namespace
}  // namespace junk::test
