// The collector queue: analytics events waiting to be sent, in their own SQLite file
// ("analytics_queue.db" in the data folder) with its own connection, so a killed process or a
// dead network loses nothing.
//
// Events leave in batches. A batch is fixed the first time it is taken: its rows get a batch
// id (this install's random id and a sequence number, both kept in the file) and every later
// NextBatch hands out the same batch with the same id until Acknowledge removes it. So a
// batch sent, acknowledged by the collector and then lost to a kill before its rows were
// removed goes out again with the id the collector has already seen, and can be dropped there.
//
// Safe to use from two threads (the game adds, the sender takes and acknowledges): every call
// holds the queue's lock only for its own statements. Open, Push and FlushLog are the game
// thread's: only they write the log.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace junk {

class AnalyticsQueue {
 public:
  static constexpr const char* kFileName = "analytics_queue.db";
  /// Past this many waiting events the oldest are dropped.
  static constexpr int64_t kDefaultCap = 100000;

  struct Batch {
    std::string id;
    std::vector<std::string> events;  ///< each a JSON object as text, oldest first
  };

  explicit AnalyticsQueue(int64_t cap = kDefaultCap);
  ~AnalyticsQueue();
  AnalyticsQueue(const AnalyticsQueue&) = delete;
  AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

  /// Opens (or creates) the file. A damaged file is moved aside with one log line and a fresh
  /// one is used; a file that cannot be used at all leaves the queue closed (one log line):
  /// Push then drops events. Triggers and views in the file never run.
  bool Open(const std::string& path);
  bool isOpen() const;
  void Close();

  /// Adds one event (a JSON object as text). Past the cap the oldest events are dropped, with
  /// one log line the first time.
  void Push(const std::string& event);
  /// The batch to send next: the one already fixed, else up to `maxEvents` of the oldest
  /// waiting events under a new id. None when nothing waits.
  std::optional<Batch> NextBatch(int maxEvents);
  /// The collector has taken batch `id`: its events leave the queue.
  void Acknowledge(const std::string& id);
  /// Drops every waiting event.
  void Clear();
  /// Events waiting.
  int64_t Count() const;
  /// Events dropped past the cap since the queue was made.
  int64_t dropped() const;  /// Writes a trouble the queue met on another thread (a failed statement, reported once) to
  /// the log; the owner calls it on the game's thread.
  void FlushLog();

 private:
  bool OpenFile(const std::string& path, std::string* problem, bool* damaged);
  std::string NewBatchId();
  void Fail(const char* what);

  mutable std::mutex mu_;
  sqlite3* db_ = nullptr;
  int64_t cap_;
  int64_t count_ = 0;  // rows in the file, kept so adding an event never counts them
  int64_t dropped_ = 0;
  bool dropReported_ = false;
  bool failReported_ = false;
  std::string pendingLine_;  // a failure waiting for FlushLog
  std::string path_;
};

}  // namespace junk
