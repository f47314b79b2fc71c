// The settings store: every setting and every piece of saved progress, as typed key-value
// rows in SQLite. Reads come from memory; every write is committed at once, so a crash or a
// killed process keeps everything written before it.
//
// Type rules for reads: a key read with its own type gives its value; an int key read as a
// float gives the int converted (ints are exact up to 2^24); any other mismatch gives the
// default, like an absent key, and a warning naming the key (once per key).
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace junk {

class SettingsStore {
 public:
  enum class Type { Int = 0, Float = 1, String = 2 };
  /// How long one statement may run before it is interrupted.
  static constexpr int kStatementBudgetMs = 3000;

  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// Opens (or creates) the store file. A damaged file is moved aside with one log line and
  /// a fresh file is used; if no file can be used at all the store lives in memory. Returns
  /// false only in that last case. Values held before the call are replaced by the file's.
  ///
  /// The file is not trusted: triggers and views in it never run (they are ignored, with one
  /// warning), schema code cannot call functions with side effects, and a statement still
  /// running after `statementBudgetMs` is interrupted, which leaves the file as it was and the
  /// store in memory. Something other than a regular file at `path` (a pipe, a device, a
  /// folder) is refused at once.
  bool Open(const std::string& path, int busyTimeoutMs = 2000, int statementBudgetMs = kStatementBudgetMs);
  /// Reads the store file at `path` without changing anything in its folder (no journal, no
  /// moved-aside copy, no new file): the store then lives in memory, and what is set is kept
  /// for this session only. A missing file reads as an empty store. A damaged or unreadable
  /// file is left as it is and gives an empty store with one log line; false then.
  bool OpenReadOnly(const std::string& path, int statementBudgetMs = kStatementBudgetMs);
  /// A store that lives in memory only (tests, or before the data folder is known).
  void OpenInMemory();
  /// Closes the file; the store keeps working in memory until opened again.
  void Close();
  /// The file in use, empty when in memory.
  const std::string& path() const { return path_; }
  /// True when writes go to a file.
  bool persistent() const { return db_ != nullptr && !path_.empty(); }
  /// True after OpenReadOnly: writes stay in memory by design, which is not a failed save.
  bool readOnly() const { return readOnly_; }
  /// Where a damaged file was moved by the last Open, empty if none was.
  const std::string& movedAsidePath() const { return movedAside_; }

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  /// The stored type of a key; meaningful only when HasKey(key).
  Type TypeOf(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  /// Every key, sorted.
  std::vector<std::string> Keys() const;

  /// Writes that failed and are not yet on disk (they are retried with the next write). A
  /// store whose file could not be opened counts every write it had to keep in memory.
  size_t unsavedCount() const { return unsaved_.size() + (unsavedWipe_ ? 1 : 0); }
  /// Retries unsaved writes now; true when nothing is left unsaved. Nothing is written while
  /// the store is held.
  bool Flush();
  /// While held, writes change the values in memory and wait, unsaved, for the release (a file
  /// that the stored values rely on could not be written, so the store must not get ahead of
  /// it). Releasing does not write: call Flush.
  void Hold(bool hold) { held_ = hold; }
  bool held() const { return held_; }
  /// Why the last write failed (SQLite's message), empty when none has.
  const std::string& lastWriteError() const { return lastWriteError_; }

 private:
  using Value = std::variant<int64_t, double, std::string>;
  enum class OpenResult { Ok, Damaged, Unusable };

  OpenResult OpenFile(const std::string& path, int busyTimeoutMs, std::string* problem);
  OpenResult LoadRows(std::string* problem);
  void CloseDb();
  /// Starts the time budget of the next statement.
  void Arm();
  /// Warns once about triggers and views in the file; Damaged when "settings" is not a table.
  OpenResult CheckSchemaObjects(std::string* problem);
  void Persist(const std::string& key);
  bool WriteRow(const std::string& key);
  bool WipeRows();
  void ReportWriteFailure(const std::string& what);
  /// Reads the values of the file at `path` (and its journal) from a private copy; false with
  /// the reason in `failure`.
  bool ReadCopy(const std::string& path, std::string* failure);
  /// The file could not be opened: from now on every write is counted as unsaved.
  void Lost(const std::string& why);
  /// Warns once per key that its stored value has another type than the read wants.
  void WarnMismatch(const std::string& key, const Value& stored, const char* wanted) const;

  std::unordered_map<std::string, Value> values_;
  sqlite3* db_ = nullptr;
  int statementBudgetMs_ = kStatementBudgetMs;
  int64_t deadlineNs_ = 0;  // steady clock
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* wipe_ = nullptr;
  std::string path_;
  std::string movedAside_;
  std::unordered_set<std::string> unsaved_;
  mutable std::unordered_set<std::string> mismatchWarned_;
  bool unsavedWipe_ = false;
  bool writeFailureReported_ = false;
  bool held_ = false;
  bool lost_ = false;
  std::string lastWriteError_;
  bool readOnly_ = false;
};

}  // namespace junk
