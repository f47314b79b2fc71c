// The settings store on SQLite: one row per key (key, type, value) in a WAL-journaled file,
// mirrored in memory so reads never touch the disk.
#include "engine/store/settings_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/log.h"
#include "engine/store/files.h"

namespace junk {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";

bool IsDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Runs a statement that returns nothing we need.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Called every this many virtual machine steps of a running statement.
constexpr int kProgressSteps = 1000;

}  // namespace

void SettingsStore::Arm() { deadlineNs_ = NowNs() + static_cast<int64_t>(statementBudgetMs_) * 1000000; }

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() { CloseDb(); }

void SettingsStore::CloseDb() {
  for (sqlite3_stmt** s : {&upsert_, &erase_, &wipe_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void SettingsStore::Close() {
  CloseDb();
  path_.clear();
  unsaved_.clear();
  unsavedWipe_ = false;
  held_ = false;
  lost_ = false;
}

void SettingsStore::Lost(const std::string& why) {
  lost_ = true;
  lastWriteError_ = "the store file could not be opened: " + why;
}

void SettingsStore::OpenInMemory() {
  Close();
  lost_ = false;
  lastWriteError_.clear();
  values_.clear();
  movedAside_.clear();
  writeFailureReported_ = false;
  readOnly_ = false;
}

bool SettingsStore::OpenReadOnly(const std::string& path, int statementBudgetMs) {
  OpenInMemory();
  readOnly_ = true;
  statementBudgetMs_ = std::max(0, statementBudgetMs);
  std::string why;
  if (ReadCopy(path, &why)) return true;
  values_.clear();
  Log::Error("the settings store '", path, "' cannot be read (", why,
             "); it is left as it is and settings start fresh, in memory");
  return false;
}

bool SettingsStore::ReadCopy(const std::string& path, std::string* failure) {
  auto unusable = [&](const std::string& why) {
    values_.clear();
    *failure = why;
    return false;
  };
  if (const std::string kind = Files::NotRegularKind(path); !kind.empty()) return unusable("it is " + kind);
  if (!Files::Exists(path)) return true;
  // The journal beside the file may hold the last writes of a game that was killed. Reading in
  // place would make SQLite create files beside it, so the file and its journal are copied to
  // a private folder and read there, where SQLite folds the journal into the copy.
  std::error_code ec;
  std::string folder = (std::filesystem::temp_directory_path(ec) / "junkyard-store-XXXXXX").string();
  if (ec || !::mkdtemp(folder.data())) return unusable(std::string("no private temporary folder: ") + std::strerror(errno));
  const std::string copy = folder + "/settings.db";
  std::string problem;
  bool copied = true;
  for (const char* suffix : {"", "-wal"}) {
    const std::string from = path + suffix;
    if (*suffix && (!Files::Exists(from) || !Files::NotRegularKind(from).empty())) continue;
    std::string why;
    std::optional<std::string> bytes = Files::ReadAll(from, Files::kDefaultMaxBytes, &why);
    std::ofstream out(copy + suffix, std::ios::binary);
    if (bytes) out << *bytes;
    out.flush();
    if (!bytes || !out) {
      problem = bytes ? "cannot copy it to '" + folder + "'" : why;
      copied = false;
      break;
    }
  }
  OpenResult r = copied ? OpenFile(copy, 0, &problem) : OpenResult::Unusable;
  CloseDb();
  path_.clear();
  std::filesystem::remove_all(folder, ec);
  if (r != OpenResult::Ok) return unusable(problem);
  return true;
}

bool SettingsStore::Open(const std::string& path, int busyTimeoutMs, int statementBudgetMs) {
  OpenInMemory();
  statementBudgetMs_ = std::max(0, statementBudgetMs);
  std::string problem;
  // SQLite would wait on a pipe or read a device: those are not store files, and they are
  // not moved aside either (they are not ours).
  if (const std::string kind = Files::NotRegularKind(path); !kind.empty()) {
    Log::Error("the settings store '", path, "' is ", kind,
               ", not a file; settings are kept in memory for this session only");
    Lost("it is " + kind + ", not a file");
    return false;
  }
  OpenResult r = OpenFile(path, busyTimeoutMs, &problem);
  if (r == OpenResult::Ok) return true;
  if (r == OpenResult::Damaged) {
    // Keep the damaged file for whoever wants to look at it, and start over beside it.
    if (auto moved = Files::MoveAside(path, "the settings store is damaged (" + problem + ")")) {
      movedAside_ = *moved;
      // A journal left beside a damaged file belongs to it; replaying it into a fresh file
      // would bring the damage back.
      const std::string wal = path + "-wal";
      if (Files::Exists(wal)) std::rename(wal.c_str(), (*moved + "-wal").c_str());
      ::unlink((path + "-shm").c_str());
      r = OpenFile(path, busyTimeoutMs, &problem);
      if (r == OpenResult::Ok) return true;
    }
  }
  // A file that is there but cannot be written (a full disk, a read-only file) still holds the
  // player's progress: it is read from a copy, and every write of the session counts as unsaved.
  std::string unread;
  if (r == OpenResult::Unusable && Files::Exists(path) && ReadCopy(path, &unread)) {
    Log::Error("the settings store '", path, "' cannot be written (", problem,
               "); the saved settings are read, but what changes in this session is not saved");
  } else {
    Log::Error("the settings store '", path, "' cannot be used (", problem,
               "); settings are kept in memory for this session only");
  }
  Lost(problem);
  return false;
}

SettingsStore::OpenResult SettingsStore::OpenFile(const std::string& path, int busyTimeoutMs, std::string* problem) {
  CloseDb();
  values_.clear();
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](OpenResult how) {
    *problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    CloseDb();
    values_.clear();
    return how;
  };
  if (rc != SQLITE_OK) return fail(IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable);
  sqlite3_busy_timeout(db_, busyTimeoutMs);
  sqlite3_extended_result_codes(db_, 1);
  // The file may have been crafted: no writes to the schema or to the file's raw pages, no
  // functions with side effects called from schema code, and no trigger or view ever runs.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
  // A statement that runs past its budget is interrupted, so no file can hang a save.
  sqlite3_progress_handler(
      db_, kProgressSteps,
      [](void* self) { return NowNs() > static_cast<SettingsStore*>(self)->deadlineNs_ ? 1 : 0; }, this);
  Arm();
  // Until the file has passed the checks, closing must not fold the journal into it and
  // delete the journal: for a damaged file both are kept aside as they were.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Everything is checked read-only first, so a damaged file is moved aside byte for byte
  // as it was found. The first statement reads the header: "file is not a database" shows
  // up here.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return fail(IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable);
  rc = sqlite3_step(check);
  std::string verdict =
      rc == SQLITE_ROW && sqlite3_column_text(check, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return fail(IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable);
  if (verdict != "ok") {
    CloseDb();
    *problem = "integrity check: " + verdict;
    return OpenResult::Damaged;
  }
  Arm();
  if (OpenResult objects = CheckSchemaObjects(problem); objects != OpenResult::Ok) {
    CloseDb();
    return objects;
  }
  Arm();
  bool hasTable = false;
  rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'", -1, &check,
                          nullptr);
  if (rc != SQLITE_OK) return fail(IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable);
  hasTable = sqlite3_step(check) == SQLITE_ROW;
  sqlite3_finalize(check);
  if (hasTable) {
    Arm();
    OpenResult rows = LoadRows(problem);
    if (rows != OpenResult::Ok) {
      CloseDb();
      values_.clear();
      return rows;
    }
  }

  Arm();
  rc = Exec(db_, "PRAGMA journal_mode=WAL");
  if (rc != SQLITE_OK) return fail(IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable);
  // NORMAL keeps every commit across an app crash; only a power loss can drop the last ones.
  Exec(db_, "PRAGMA synchronous=NORMAL");
  Arm();
  rc = Exec(db_, kSchema);
  if (rc != SQLITE_OK) return fail(IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable);
  const char* sql[] = {"INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)",
                       "DELETE FROM settings WHERE key = ?1", "DELETE FROM settings"};
  sqlite3_stmt** out[] = {&upsert_, &erase_, &wipe_};
  for (int i = 0; i < 3; ++i)
    if (sqlite3_prepare_v3(db_, sql[i], -1, SQLITE_PREPARE_PERSISTENT, out[i], nullptr) != SQLITE_OK)
      return fail(OpenResult::Unusable);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  path_ = path;
  return OpenResult::Ok;
}

SettingsStore::OpenResult SettingsStore::CheckSchemaObjects(std::string* problem) {
  sqlite3_stmt* q = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view')", -1, &q,
                              nullptr);
  if (rc != SQLITE_OK) {
    *problem = sqlite3_errmsg(db_);
    return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable;
  }
  int ignored = 0;
  std::string names;
  bool settingsIsView = false;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(q, 0);
    const unsigned char* n = sqlite3_column_text(q, 1);
    std::string type = t ? reinterpret_cast<const char*>(t) : "";
    std::string name = n ? reinterpret_cast<const char*>(n) : "";
    if (type == "view" && name == "settings") settingsIsView = true;
    if (++ignored <= 3) names += (names.empty() ? "" : ", ") + type + " '" + name.substr(0, 64) + "'";
  }
  sqlite3_finalize(q);
  if (rc != SQLITE_DONE) {
    *problem = sqlite3_errmsg(db_);
    return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable;
  }
  if (settingsIsView) {
    *problem = "'settings' is a view, not a table";
    return OpenResult::Damaged;
  }
  if (ignored > 0)
    Log::Warn("settings store: ", ignored, " trigger(s) and view(s) in the file are ignored (", names,
              ignored > 3 ? ", ..." : "", "); the game never runs them");
  return OpenResult::Ok;
}

SettingsStore::OpenResult SettingsStore::LoadRows(std::string* problem) {
  sqlite3_stmt* q = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &q, nullptr);
  if (rc != SQLITE_OK) {
    // A table of that name with other columns: nothing in it can be trusted.
    *problem = std::string("unreadable settings table: ") + sqlite3_errmsg(db_);
    return OpenResult::Damaged;
  }
  int skipped = 0;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(q, 0);
    if (!k) {
      ++skipped;
      continue;
    }
    std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(q, 0)));
    int type = sqlite3_column_int(q, 1);
    int stored = sqlite3_column_type(q, 2);
    if (type == static_cast<int>(Type::Int) && stored == SQLITE_INTEGER) {
      values_[key] = static_cast<int64_t>(sqlite3_column_int64(q, 2));
    } else if (type == static_cast<int>(Type::Float) && (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)) {
      values_[key] = sqlite3_column_double(q, 2);
    } else if (type == static_cast<int>(Type::String) && stored == SQLITE_TEXT) {
      const unsigned char* v = sqlite3_column_text(q, 2);
      values_[key] = std::string(reinterpret_cast<const char*>(v), static_cast<size_t>(sqlite3_column_bytes(q, 2)));
    } else {
      ++skipped;
    }
  }
  sqlite3_finalize(q);
  if (rc != SQLITE_DONE) {
    *problem = sqlite3_errmsg(db_);
    return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Unusable;
  }
  if (skipped > 0)
    Log::Warn("settings store: ", skipped, " row(s) with an unknown type were ignored (they read as absent)");
  return OpenResult::Ok;
}

// Reads -------------------------------------------------------------------------------------
int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int64_t* v = std::get_if<int64_t>(&it->second);
  if (!v) {
    WarnMismatch(key, it->second, "a whole number");
    return defaultValue;
  }
  return static_cast<int>(std::clamp<int64_t>(*v, INT_MIN, INT_MAX));
}

void SettingsStore::WarnMismatch(const std::string& key, const Value& stored, const char* wanted) const {
  if (!mismatchWarned_.insert(key).second) return;
  static constexpr const char* kTypeNames[] = {"a whole number", "a decimal number", "text"};
  Log::Warn("settings store: '", key, "' holds ", kTypeNames[stored.index()], " where ", wanted,
            " is read; the default is used until it is saved again");
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const double* v = std::get_if<double>(&it->second)) return static_cast<float>(*v);
  if (const int64_t* v = std::get_if<int64_t>(&it->second)) return static_cast<float>(*v);
  WarnMismatch(key, it->second, "a number");
  return defaultValue;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  WarnMismatch(key, it->second, "text");
  return defaultValue;
}

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

SettingsStore::Type SettingsStore::TypeOf(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return Type::Int;
  return static_cast<Type>(it->second.index());
}

std::vector<std::string> SettingsStore::Keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (auto& [k, v] : values_) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

// Writes ------------------------------------------------------------------------------------
void SettingsStore::SetInt(const std::string& key, int value) {
  values_[key] = static_cast<int64_t>(value);
  Persist(key);
}

void SettingsStore::SetFloat(const std::string& key, float value) {
  values_[key] = static_cast<double>(value);
  Persist(key);
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  Persist(key);
}

void SettingsStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) == 0 && !unsaved_.count(key)) return;
  Persist(key);
}

void SettingsStore::DeleteAll() {
  values_.clear();
  unsaved_.clear();
  if (!db_) {
    unsavedWipe_ = lost_;
    return;
  }
  if (held_) {
    unsavedWipe_ = true;
    return;
  }
  if (WipeRows()) {
    unsavedWipe_ = false;
    return;
  }
  unsavedWipe_ = true;
  ReportWriteFailure("deleting every setting");
}

void SettingsStore::Persist(const std::string& key) {
  if (!db_) {
    // A store whose file could not be opened keeps count of what it could not save.
    if (lost_) unsaved_.insert(key);
    return;
  }
  if (held_) {
    unsaved_.insert(key);
    return;
  }
  if (unsavedWipe_ || !unsaved_.empty()) {
    // Earlier writes failed; this one joins them and all are retried in order.
    unsaved_.insert(key);
    if (!Flush()) ReportWriteFailure("saving '" + key + "'");
    return;
  }
  if (!WriteRow(key)) {
    unsaved_.insert(key);
    ReportWriteFailure("saving '" + key + "'");
  }
}

bool SettingsStore::Flush() {
  if (!db_) return true;
  if (held_) return unsavedCount() == 0;
  if (unsavedWipe_) {
    if (!WipeRows()) return false;
    unsavedWipe_ = false;
  }
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    if (!WriteRow(*it)) return false;
    it = unsaved_.erase(it);
  }
  if (writeFailureReported_) {
    Log::Info("settings store: the settings that could not be saved earlier are saved now");
    writeFailureReported_ = false;
  }
  lastWriteError_.clear();
  return true;
}

bool SettingsStore::WriteRow(const std::string& key) {
  Arm();
  auto it = values_.find(key);
  sqlite3_stmt* s = it == values_.end() ? erase_ : upsert_;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (it != values_.end()) {
    sqlite3_bind_int(s, 2, static_cast<int>(it->second.index()));
    std::visit(
        [s](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int64_t>) sqlite3_bind_int64(s, 3, v);
          else if constexpr (std::is_same_v<T, double>) sqlite3_bind_double(s, 3, v);
          else sqlite3_bind_text(s, 3, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
        },
        it->second);
  }
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return rc == SQLITE_DONE;
}

bool SettingsStore::WipeRows() {
  Arm();
  int rc = sqlite3_step(wipe_);
  sqlite3_reset(wipe_);
  return rc == SQLITE_DONE;
}

void SettingsStore::ReportWriteFailure(const std::string& what) {
  lastWriteError_ = sqlite3_errmsg(db_);
  if (writeFailureReported_) return;
  writeFailureReported_ = true;
  Log::Error("settings store '", path_, "': ", what, " failed (", sqlite3_errmsg(db_),
             "); the value is kept for this session and saved when writing works again");
}

}  // namespace junk
