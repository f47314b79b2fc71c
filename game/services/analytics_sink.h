// Where analytics events go. Every event of the three outside services (game analytics, event
// analytics, attribution) is one AnalyticsRecord handed to each sink the Analytics service
// holds: the local file "analytics.jsonl" in the data folder, the collector queue, or a
// test's recorder. A sink never throws and never stops the game; it reports its own trouble
// once in the log.
#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace junk {

/// One event as a service would receive it.
struct AnalyticsRecord {
  std::string service;           ///< "game_analytics" or "event_analytics"
  std::string event;             ///< the event text, exactly as the game names it
  nlohmann::json parameters = nlohmann::json::object();  ///< name -> value; empty for most events
  nlohmann::json value;          ///< the event's number (minutes, seconds, score), or null
  double time = 0;               ///< wall-clock seconds since 1970 when it was reported
  int level = 0;                 ///< the level being played, 0 when none is known

  /// The record as one line of JSON (no newline):
  /// {"service", "event", "parameters", "value", "time", "level"}.
  std::string ToJsonLine() const;
};

/// Receives every recorded event.
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void Record(const AnalyticsRecord& record) = 0;
};

/// Appends each record as one line to a file. When the file passes `maxBytes` it becomes
/// "<path>.1" (replacing an older one) and a new file is started, so at most about twice
/// `maxBytes` stays on disk. A write that fails is reported once and the game goes on.
class JsonlFileSink : public AnalyticsSink {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr uint64_t kDefaultMaxBytes = 4u << 20;

  explicit JsonlFileSink(std::string path, uint64_t maxBytes = kDefaultMaxBytes);
  void Record(const AnalyticsRecord& record) override;

  const std::string& path() const { return path_; }
  /// The file a rotation moves the full file to.
  std::string PreviousPath() const { return path_ + ".1"; }
  /// Lines that could not be written.
  uint64_t failedWrites() const { return failed_; }

 private:
  bool Append(const std::string& line, std::string* why);
  void Rotate();

  std::string path_;
  uint64_t maxBytes_;
  uint64_t size_ = 0;
  bool sizeKnown_ = false;
  bool reported_ = false;
  uint64_t failed_ = 0;
};

}  // namespace junk
