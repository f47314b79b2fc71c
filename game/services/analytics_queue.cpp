// The collector queue on SQLite. Schema:
//   events(id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL, batch TEXT)
//     batch is NULL until the row is taken into a batch
//   meta(key TEXT PRIMARY KEY, value TEXT)
//     "install": this install's random id; "seq": the last batch number handed out
#include "game/services/analytics_queue.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "engine/core/log.h"
#include "engine/store/files.h"

namespace junk {

namespace {

// AUTOINCREMENT never reuses an id, even after rows are deleted, so ordering by id is ordering by
// arrival. IF NOT EXISTS leaves an existing table of any shape as it is, which is why OpenFile
// probes the columns afterwards.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL, batch TEXT);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value TEXT)";
// Kept apart from kSchema because it names the batch column. On a foreign events table without
// that column it would fail with a general error that IsDamageCode does not count as damage, so
// OpenFile runs it only after the column probe.
constexpr const char* kIndex = "CREATE INDEX IF NOT EXISTS events_batch ON events(batch)";

// Extended result codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
// 779 & 0xff is 11, SQLITE_CORRUPT. Only these codes lead Open to move the file aside.
bool IsDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// A prepared statement that finalizes itself.
struct Stmt {
  Stmt(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Stmt() { sqlite3_finalize(s); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  // Both tests count: a failed prepare leaves s null, and SQL text without a statement gives
  // SQLITE_OK with a null s.
  bool ok() const { return rc == SQLITE_OK && s; }
  // SQLITE_TRANSIENT makes SQLite take its own copy, so v may die before Step. Parameters count
  // from 1, result columns from 0.
  void Bind(int i, const std::string& v) { sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
  void Bind(int i, int64_t v) { sqlite3_bind_int64(s, i, v); }
  int Step() { return sqlite3_step(s); }
  // The byte count is asked for after the text, since fetching the text may convert the value and
  // change its size. SQL NULL comes back as an empty string.
  std::string Text(int col) const {
    const unsigned char* t = sqlite3_column_text(s, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, col))) : "";
  }
  int64_t Int(int col) const { return sqlite3_column_int64(s, col); }
  sqlite3_stmt* s = nullptr;
  int rc = SQLITE_OK;
};

// Each byte gives two digits, high half first: 0xa7 becomes "a7", so 8 bytes make 16 characters.
std::string RandomHex(int bytes) {
  std::random_device rd;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < bytes; ++i) {
    const unsigned v = rd() & 0xffu;
    out += kHex[v >> 4];
    out += kHex[v & 15];
  }
  return out;
}

}  // namespace

// A cap below 1 becomes 1, so the newest event survives the trimming in Push.
AnalyticsQueue::AnalyticsQueue(int64_t cap) : cap_(cap < 1 ? 1 : cap) {}

AnalyticsQueue::~AnalyticsQueue() { Close(); }

bool AnalyticsQueue::isOpen() const {
  std::lock_guard lock(mu_);
  return db_ != nullptr;
}

void AnalyticsQueue::Close() {
  std::lock_guard lock(mu_);
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool AnalyticsQueue::Open(const std::string& path) {
  // Close takes mu_ itself and the mutex is not recursive, so it has to run before the lock below.
  Close();
  std::lock_guard lock(mu_);
  path_ = path;
  failReported_ = false;
  if (const std::string kind = Files::NotRegularKind(path); !kind.empty()) {
    Log::Error("analytics queue '", path, "' is ", kind, ", not a file; events are not queued for the collector");
    return false;
  }
  std::string problem;
  bool damaged = false;
  if (OpenFile(path, &problem, &damaged)) return true;
  // Only damage moves the file. Other failures, such as a locked file or missing rights, leave it
  // in place with its events.
  if (damaged) {
    if (auto moved = Files::MoveAside(path, "the analytics queue is damaged (" + problem + ")")) {
      // SQLite finds the write-ahead log by the database's name, so it is renamed to match the
      // moved file and does not lie beside the fresh one. The -shm file is only an index that
      // SQLite rebuilds from the log.
      const std::string wal = path + "-wal";
      if (Files::Exists(wal)) std::rename(wal.c_str(), (*moved + "-wal").c_str());
      ::unlink((path + "-shm").c_str());
      if (OpenFile(path, &problem, &damaged)) return true;
    }
  }
  Log::Error("analytics queue '", path, "' cannot be used (", problem, "); events are not queued for the collector");
  return false;
}

bool AnalyticsQueue::OpenFile(const std::string& path, std::string* problem, bool* damaged) {
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  // The message is copied before db_ is given up, because the text belongs to the connection. A
  // null db_ is what the other methods read as a closed queue.
  auto fail = [&](int code) {
    *problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    *damaged = IsDamageCode(code);
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    return false;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_busy_timeout(db_, 1000);
  sqlite3_extended_result_codes(db_, 1);
  // The file sits in a folder anyone with the device can write: treat it as untrusted.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  // These switches come before the first statement, as even the check below reads the schema
  // stored in the file.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
  // A damaged file and its journal are kept aside as they were found.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  {
    // quick_check returns the single row "ok" for a sound file and descriptions of the problems
    // otherwise. It skips comparing indexes with their tables, which makes it quicker at start
    // than a full integrity_check.
    Stmt check(db_, "PRAGMA quick_check");
    if (!check.ok()) return fail(check.rc);
    rc = check.Step();
    if (rc != SQLITE_ROW) return fail(rc);
    if (check.Text(0) != "ok") {
      *problem = "integrity check: " + check.Text(0);
      *damaged = true;
      sqlite3_close(db_);
      db_ = nullptr;
      return false;
    }
  }
  if ((rc = Exec(db_, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
  // In WAL mode NORMAL keeps commits through a killed process. A power cut may lose the latest
  // ones but does not corrupt the file.
  Exec(db_, "PRAGMA synchronous=NORMAL");
  if ((rc = Exec(db_, kSchema)) != SQLITE_OK) return fail(rc);
  {
    // A table of our name with other columns is someone else's file, or a damaged one.
    Stmt probe(db_, "SELECT id, body, batch FROM events LIMIT 0");
    if (!probe.ok()) {
      *problem = std::string("unreadable events table: ") + sqlite3_errmsg(db_);
      *damaged = true;
      sqlite3_close(db_);
      db_ = nullptr;
      return false;
    }
    Stmt meta(db_, "SELECT key, value FROM meta LIMIT 0");
    if (!meta.ok()) {
      *problem = std::string("unreadable meta table: ") + sqlite3_errmsg(db_);
      *damaged = true;
      sqlite3_close(db_);
      db_ = nullptr;
      return false;
    }
  }
  if ((rc = Exec(db_, kIndex)) != SQLITE_OK) return fail(rc);
  {
    // The rows are counted once here, including those of earlier runs; from then on each method
    // that adds or deletes rows adjusts count_.
    Stmt c(db_, "SELECT COUNT(*) FROM events");
    count_ = c.ok() && c.Step() == SQLITE_ROW ? c.Int(0) : 0;
  }
  // The file has passed every check, so closing may again fold the log into the database.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return true;
}

// Callers hold mu_. Only the first failure after an Open is kept, as failReported_ is reset there
// and not by FlushLog.
void AnalyticsQueue::Fail(const char* what) {
  if (failReported_) return;
  failReported_ = true;
  // Any thread may get here: the line waits for FlushLog on the game's thread.
  pendingLine_ = Log::Concat("analytics queue '", path_, "': cannot ", what, " (", db_ ? sqlite3_errmsg(db_) : "closed", ")");
}

void AnalyticsQueue::FlushLog() {
  std::string line;
  {
    std::lock_guard lock(mu_);
    // The line is taken out under the lock and written after it is released, so a slow log does
    // not hold up the sender.
    line.swap(pendingLine_);
  }
  if (!line.empty()) Log::Warn(line);
}

void AnalyticsQueue::Push(const std::string& event) {
  std::lock_guard lock(mu_);
  if (!db_) return;
  {
    Stmt ins(db_, "INSERT INTO events(body) VALUES(?1)");
    if (!ins.ok()) return Fail("add an event");
    ins.Bind(1, event);
    if (ins.Step() != SQLITE_DONE) return Fail("add an event");
  }
  ++count_;
  if (count_ <= cap_) return;
  // This is usually 1, but a file opened with more rows than the cap is trimmed at the first Push:
  // with a cap of 100 and 105 rows, the new event makes 106 and the oldest 6 go.
  const int64_t over = count_ - cap_;
  Stmt del(db_, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?1)");
  if (!del.ok()) return Fail("drop the oldest events");
  del.Bind(1, over);
  if (del.Step() != SQLITE_DONE) return Fail("drop the oldest events");
  count_ -= sqlite3_changes(db_);
  dropped_ += over;
  if (!dropReported_) {
    dropReported_ = true;
    Log::Warn("analytics queue: more than ", cap_, " events wait for the collector; the oldest are dropped");
  }
}

// An empty result means the number could not be stored. The new number is written in the caller's
// transaction, so a rollback also takes it back.
std::string AnalyticsQueue::NewBatchId() {
  // Called inside NextBatch's transaction.
  std::string install;
  {
    Stmt q(db_, "SELECT value FROM meta WHERE key = 'install'");
    if (q.ok() && q.Step() == SQLITE_ROW) install = q.Text(0);
  }
  if (install.empty()) {
    install = RandomHex(8);
    Stmt w(db_, "INSERT OR REPLACE INTO meta(key, value) VALUES('install', ?1)");
    if (w.ok()) {
      w.Bind(1, install);
      w.Step();
    }
  }
  int64_t seq = 0;
  {
    Stmt q(db_, "SELECT value FROM meta WHERE key = 'seq'");
    // The value column is TEXT, so the number is stored as text and converted on reading: "7" is
    // read as 7, and the next batch id ends in "-8".
    if (q.ok() && q.Step() == SQLITE_ROW) seq = q.Int(0);
  }
  ++seq;
  Stmt w(db_, "INSERT OR REPLACE INTO meta(key, value) VALUES('seq', ?1)");
  if (!w.ok()) return {};
  w.Bind(1, seq);
  if (w.Step() != SQLITE_DONE) return {};
  return install + "-" + std::to_string(seq);
}

std::optional<AnalyticsQueue::Batch> AnalyticsQueue::NextBatch(int maxEvents) {
  std::lock_guard lock(mu_);
  if (!db_) return std::nullopt;
  // IMMEDIATE takes the write lock at once, so choosing the rows, numbering the batch and marking
  // them happen as one step for any other connection.
  if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) {
    Fail("take a batch");
    return std::nullopt;
  }
  // Fail comes before ROLLBACK, because the next statement would overwrite the error text it
  // reads.
  auto rollback = [&](const char* what) -> std::optional<Batch> {
    Fail(what);
    Exec(db_, "ROLLBACK");
    return std::nullopt;
  };
  Batch b;
  {
    // A batch taken before (this run or an earlier one) goes first, unchanged.
    Stmt q(db_, "SELECT batch FROM events WHERE batch IS NOT NULL ORDER BY id LIMIT 1");
    if (!q.ok()) return rollback("take a batch");
    if (q.Step() == SQLITE_ROW) b.id = q.Text(0);
  }
  if (b.id.empty()) {
    bool waiting = false;
    {
      Stmt any(db_, "SELECT 1 FROM events LIMIT 1");
      waiting = any.ok() && any.Step() == SQLITE_ROW;
    }
    if (!waiting) {
      Exec(db_, "ROLLBACK");
      return std::nullopt;
    }
    b.id = NewBatchId();
    if (b.id.empty()) return rollback("number a batch");
    // No row carries a batch id at this point. Events pushed later keep a NULL batch and wait
    // their turn: with 120 rows and maxEvents 50, successive batches hold 50, 50 and 20.
    Stmt mark(db_, "UPDATE events SET batch = ?1 WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?2)");
    if (!mark.ok()) return rollback("take a batch");
    mark.Bind(1, b.id);
    mark.Bind(2, static_cast<int64_t>(maxEvents < 1 ? 1 : maxEvents));
    if (mark.Step() != SQLITE_DONE) return rollback("take a batch");
  }
  {
    Stmt rows(db_, "SELECT body FROM events WHERE batch = ?1 ORDER BY id");
    if (!rows.ok()) return rollback("read a batch");
    rows.Bind(1, b.id);
    int rc;
    while ((rc = rows.Step()) == SQLITE_ROW) b.events.push_back(rows.Text(0));
    // Any end other than SQLITE_DONE means the rows were cut short, and a partial batch must not
    // go out under this id.
    if (rc != SQLITE_DONE) return rollback("read a batch");
  }
  // The batch is handed out only once its id is on disk, so a kill during sending finds the same
  // id at the next start.
  if (Exec(db_, "COMMIT") != SQLITE_OK) return rollback("take a batch");
  return b;
}

void AnalyticsQueue::Acknowledge(const std::string& id) {
  std::lock_guard lock(mu_);
  if (!db_) return;
  Stmt del(db_, "DELETE FROM events WHERE batch = ?1");
  if (!del.ok()) return Fail("remove a sent batch");
  del.Bind(1, id);
  if (del.Step() != SQLITE_DONE) return Fail("remove a sent batch");
  // An id whose rows are already gone, for instance after Clear during a transfer, deletes nothing
  // and leaves the count right.
  count_ -= sqlite3_changes(db_);
}

void AnalyticsQueue::Clear() {
  std::lock_guard lock(mu_);
  if (!db_) return;
  // meta stays untouched, so batch numbers go on rising and an id used before is not given to new
  // events.
  if (Exec(db_, "DELETE FROM events") != SQLITE_OK) return Fail("clear the queue");
  count_ = 0;
}

int64_t AnalyticsQueue::Count() const {
  std::lock_guard lock(mu_);
  return db_ ? count_ : 0;
}

int64_t AnalyticsQueue::dropped() const {
  std::lock_guard lock(mu_);
  return dropped_;
}

}  // namespace junk
