// Sends the collector queue's batches over HTTP POST on a worker thread, so a frame never
// waits on the network.
//
// One batch at a time, oldest first: the body is {"batch_id": id, "events": [...]} and the id
// also goes in the "X-Batch-Id" header, so a collector can drop a batch it has seen. A batch
// leaves the queue only on a 2xx answer; anything else (refused, timed out, 5xx, 4xx) is
// retried after an exponential back-off with jitter. Only http:// and https:// addresses are
// used; the address's user, password, path and query never reach the log, nor the key.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace junk {

class AnalyticsQueue;

class AnalyticsSender {
 public:
  struct Options {
    int batchSize = 100;
    int connectTimeoutMs = 5000;
    int requestTimeoutMs = 15000;
    double backoffFirstSeconds = 2;   ///< the wait after the first failure
    double backoffMaxSeconds = 600;   ///< waits stop growing here
  };

  /// `queue` must outlive the sender.
  AnalyticsSender(AnalyticsQueue& queue, Options options);
  AnalyticsSender(AnalyticsQueue& queue) : AnalyticsSender(queue, Options()) {}
  /// Stops the worker; a transfer under way is abandoned (its batch stays queued).
  ~AnalyticsSender();
  AnalyticsSender(const AnalyticsSender&) = delete;
  AnalyticsSender& operator=(const AnalyticsSender&) = delete;

  /// True for an http:// or https:// address with a host; otherwise false with the reason.
  static bool AcceptableAddress(const std::string& url, std::string* why = nullptr);
  /// "scheme://host[:port]" of an acceptable address: what the log may show of it.
  static std::string AddressForLog(const std::string& url);

  /// Where batches go and the key sent with them ("X-Api-Key", omitted when empty). An empty
  /// address stops sending quietly; an unacceptable one stops it with one log line.
  void SetCollector(const std::string& url, const std::string& apiKey);
  /// Sending is allowed (the player's consent); while false nothing goes out.
  void SetAllowed(bool allowed);
  /// New events are queued: send soon (not before a back-off ends).
  void Wake();

  /// Writes the worker's log lines (the log is the main thread's) and forgets them. The owner
  /// calls it every frame; the destructor writes what is left.
  void FlushLog();

  // What happened, for tests and the log.
  int64_t attempts() const { return attempts_.load(); }
  int64_t acknowledged() const { return acknowledged_.load(); }
  int64_t failures() const { return failures_.load(); }
  /// The wait before the retry after the `failuresInARow`-th failure in a row, jitter aside:
  /// first * 2^(n-1), at most the maximum.
  double BackoffSeconds(int failuresInARow) const;

 private:
  void Run();
  /// Keeps a line for FlushLog (the worker never writes the log itself).
  void Note(LogLevel level, std::string line);
  /// One POST; true on a 2xx answer. `why` tells what went wrong otherwise.
  bool Post(const std::string& url, const std::string& key, const std::string& batchId, const std::string& body,
            std::string* why);

  AnalyticsQueue& queue_;
  const Options options_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::string url_;       // guarded by mu_
  std::string key_;       // guarded by mu_
  bool allowed_ = false;  // guarded by mu_
  bool work_ = true;      // guarded by mu_: the queue may hold something (earlier runs too)
  std::vector<std::pair<LogLevel, std::string>> lines_;  // guarded by mu_
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> attempts_{0}, acknowledged_{0}, failures_{0};
  std::mt19937_64 rng_;
  std::thread worker_;
};

}  // namespace junk
