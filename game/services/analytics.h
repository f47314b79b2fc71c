// Reporting to the analytics services and the remote configuration, kept per engine.
//
// The game reports through the operations below (LevelStart, EndPlayTimer, RVButtonEvent ...),
// each with its event texts exactly as the services know them. The services are local
// stand-ins: every event becomes an AnalyticsRecord handed to the sinks, which are
//   - "analytics.jsonl" in the data folder, one JSON object per line (rotated past a few MB);
//   - the collector queue "analytics_queue.db" there, sent in acknowledged batches over HTTP
//     when the "Settings.CollectorUrl" setting holds an address;
//   - whatever a test adds (AddSink).
// The attribution service's callbacks only go to the log.
//
// Consent ("Settings.Consent", written by the consent panel) decides what happens to an
// event: 1 given: recorded and queued; 0 refused: dropped, and what was waiting is dropped
// too; -1 not asked yet: held in memory (at most kMaxHeld) until the player answers. A change
// of the setting is followed in the next frame.
//
// The play-time and tutorial-time measurements (AnalyticsTimer) carry unfinished time across
// app runs in the settings store; they are saved when the app pauses or quits while the save
// book's WillBeSaved is set.
//
// The remote values come from the cached "remote_config.json" in the data folder, read on the
// first frame; whoever uses them listens to RemoteConfigLoaded (OnRemoteConfig also hands
// over a delivery that came first).
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "game/core/level_stage.h"
#include "game/services/analytics_queue.h"
#include "game/services/analytics_sender.h"
#include "game/services/analytics_sink.h"
#include "game/services/remote_config.h"

namespace junk {

/// What happened to a rewarded-video offer; the names are sent as text.
enum class RVButtonState { Showed = 0, Clicked = 1, Watched = 2 };
const char* RVButtonStateName(RVButtonState state);

/// A measurement of play time that survives app restarts: the time of earlier runs is kept in
/// the settings store under `saveString`.
class AnalyticsTimer {
 public:
  /// Starts now (the engine's scaled game time).
  AnalyticsTimer(Engine& engine, std::string saveString);

  /// Seconds measured: the time carried over plus the time since the start (or the last Save).
  float Duration() const;
  /// Adds the time since the start (or the last Save) to the stored value, and measures on
  /// from now, so saving twice never counts the same seconds twice.
  void Save();
  /// Ends the measurement: the stored value is deleted and startTime is 0.
  void Complete();

  float startTime = 0;
  std::string saveString;

 private:
  float Now() const;
  Engine* engine_;
};

class Analytics : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;
  ~Analytics() override;

  /// Events held while consent has not been asked; past this the oldest are dropped.
  static constexpr size_t kMaxHeld = 1000;
  static constexpr const char* kGameService = "game_analytics";
  static constexpr const char* kEventsService = "event_analytics";

  /// First level with a renovation stage, from the remote value "UnlockRenovL".
  int LevelStartRenovation = 2;
  /// First level with a decoration stage, from the remote value "UnlockRenovL".
  int LevelStartDecoration = 4;
  /// The data folder: "remote_config.json" is read from it, "analytics.jsonl" and the
  /// collector queue are kept in it. Empty: no files (tests), the defaults apply.
  std::string dataDir;
  /// False when the data folder may be read but not written: events are then recorded only
  /// in the sinks a test added, and no file is made.
  bool filesWritable = true;
  /// How the collector is reached (tests shorten the timeouts). Read when sending starts.
  AnalyticsSender::Options senderOptions;
  /// The install-attribution service's developer key, from the "Settings.AttributionKey"
  /// setting (empty: none); read when the services start. Never logged.
  std::string attributionKey;
  /// The event-analytics key, from the "Settings.EventsApiKey" setting (empty: none); it
  /// also goes with each collector batch. Never logged.
  std::string EVENTS_API_KEY;

  /// The running play-time measurement of the current level stage.
  std::optional<AnalyticsTimer> analyticsTimer;
  /// The running tutorial-time measurement of the current level.
  std::optional<AnalyticsTimer> analyticsTutorTimer;

  // Reporting ------------------------------------------------------------------------------

  /// The first touch of a level after the road map. The first start of `lvl` in a row is
  /// reported ("Lvl_progression" with "Lvl_start", progression start "Lvl_" + lvl); a new
  /// tutorial timer starts every time.
  void LevelStart(int lvl);
  /// The level is left: "Lvl_progression" with "Lvl_complete", "Lvl_completion_percentage",
  /// progression complete with the percent; the tutorial timer is completed.
  void LevelEnd(int lvl, int percent);
  /// Starts measuring the play time of `stage` (replacing a running measurement unreported).
  void StartPlayTimer(LevelStage stage);
  /// Reports the running measurement's minutes (one decimal) as "Lvl_playtime" and ends it;
  /// nothing without one.
  void EndPlayTimer(int lvl, LevelStage stage);
  /// Reports a step of a rewarded-video offer named `RV_Name`.
  void RVButtonEvent(const std::string& RV_Name, RVButtonState state);
  /// Reports a first-time moment with the tutorial time in seconds; nothing before the first
  /// LevelStart of the run.
  void TutorDuration(const std::string& info);
  /// Reports the money left in a level.
  void LevelTotalValues(int level, int total);
  /// An event-analytics event with one parameter.
  void EventsCustomEvent(const std::string& eventName, const std::string& parameterName, const std::string& value);

  /// Play-time minutes of `seconds`: seconds / 6 rounded half to even, in tenths.
  static double PlayTimeMinutes(double seconds);
  /// Minutes as the services get them in text: "1.5", "2".
  static std::string MinutesText(double minutes);

  // Attribution receiver (the service calls these; the data only goes to the log).
  void onConversionDataSuccess(const std::string& conversionData);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& attributionData);
  void onAppOpenAttributionFailure(const std::string& error);

  /// Raised by every RV_AnalyticsButton that found no video to show.
  Event<> RVNotLoaded;

  // Sinks and delivery ---------------------------------------------------------------------

  /// Adds a sink that receives every recorded event from now on (not owned; remove it before
  /// it dies).
  void AddSink(AnalyticsSink* sink);
  void RemoveSink(AnalyticsSink* sink);
  /// Events held in memory until consent is answered.
  size_t heldCount() const { return held_.size(); }
  /// Events recorded (consent given) in this run.
  long long recordedCount() const { return recorded_; }
  /// The collector queue, once opened (consent given and a data folder), else null.
  AnalyticsQueue* queue() const { return queue_.get(); }
  /// The collector sender, once a collector address is set, else null.
  AnalyticsSender* sender() const { return sender_.get(); }

  // Remote configuration -------------------------------------------------------------------

  /// The remote values have been read (each delivery once), in the order "priceCoeff",
  /// "UnlockRenovL", "CameraDist"; LevelStartRenovation/LevelStartDecoration are already set.
  Event<const RemoteValues&> RemoteConfigLoaded;
  /// Raised with each delivery's whole "UnlockRenovL" text and its two parts, for the debug
  /// panel's remote label ("3_6 3 6"); not raised when the value has no "_".
  Event<const std::string&> RemoteUnlockLabel;

  /// Subscribes `handler` to RemoteConfigLoaded and, when a delivery has already arrived,
  /// calls it with that one at once, so a late listener is not left on the defaults.
  [[nodiscard]] Connection OnRemoteConfig(std::function<void(const RemoteValues&)> handler);
  /// The values of the last delivery, or none before the first.
  const std::optional<RemoteValues>& Remote() const { return remote_; }

  /// Reads the cached copy in dataDir (absent: the defaults; damaged: one log line and the
  /// defaults) and applies it.
  void LoadRemoteConfig();
  /// Applies one delivery: the start levels from "UnlockRenovL" (unchanged without "_"),
  /// then RemoteConfigLoaded.
  void OnRemoteUpdated(const RemoteConfig& config);

  /// The first frame reads the remote configuration and starts the services; every frame
  /// follows the consent and collector settings.
  void Update() override;

 private:
  void Report(AnalyticsRecord record);
  void Deliver(const AnalyticsRecord& record);
  /// Reads the consent setting and acts on a change.
  void FollowConsent();
  void FollowCollector();
  void OpenOutlets();
  void StartAttribution();
  void SaveTimers();
  int CurrentLevel() const;

  bool started_ = false;
  bool saverAdded_ = false;
  bool attributionStarted_ = false;
  bool outletsOpen_ = false;
  bool heldDropReported_ = false;
  int consent_ = -2;  // not read yet
  std::string collectorUrl_, collectorKey_;
  std::optional<RemoteValues> remote_;
  std::deque<AnalyticsRecord> held_;
  std::vector<AnalyticsSink*> sinks_;
  std::unique_ptr<JsonlFileSink> file_;
  std::unique_ptr<AnalyticsQueue> queue_;
  std::unique_ptr<AnalyticsSender> sender_;
  long long recorded_ = 0;
  ScopedConnection saver_;
};

}  // namespace junk
