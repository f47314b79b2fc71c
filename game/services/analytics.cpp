// The per-engine analytics service: the reporting operations and their event texts, the
// play-time measurements, consent, the sinks, and the remote configuration's delivery.
#include "game/services/analytics.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/store/files.h"
#include "engine/store/prefs.h"
#include "game/core/level_flow.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/services/analytics_queue.h"
#include "game/core/debug_labels.h"

namespace junk {

namespace {

// Counts whole milliseconds since the clock's epoch and divides them, so a count of 1500 gives
// 1.5. This is wall-clock time; the timers below run on the engine's clock instead.
double WallSeconds() {
  using namespace std::chrono;
  return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
}

std::string Lvl(int n) { return "Lvl_" + std::to_string(n); }

// Leaves time and level unset, because Report stamps them. An event without parameters carries an
// empty object and one without a value carries null.
AnalyticsRecord Record(const char* service, std::string event, nlohmann::json parameters = nlohmann::json::object(),
                       nlohmann::json value = nullptr) {
  AnalyticsRecord r;
  r.service = service;
  r.event = std::move(event);
  r.parameters = std::move(parameters);
  r.value = std::move(value);
  return r;
}

// The local stand-in takes any key; a real service would refuse a malformed one, so say so
// (never the key itself) rather than let a bad setting go unnoticed.
bool KeyShapeOk(const std::string& key, size_t length, bool upperOnly) {
  if (key.size() != length) return false;
  for (char ch : key) {
    // std::isalnum and std::islower are undefined for negative values, which a plain char outside
    // ASCII can have.
    const auto c = static_cast<unsigned char>(ch);
    if (!std::isalnum(c)) return false;
    // Rejects lower-case letters only, so digits still pass in an upper-case key.
    if (upperOnly && std::islower(c)) return false;
  }
  return true;
}

}  // namespace

const char* RVButtonStateName(RVButtonState state) {
  switch (state) {
    case RVButtonState::Clicked: return "Clicked";
    case RVButtonState::Watched: return "Watched";
    // Covers Showed and also a value outside the enum, so the result is never null.
    default: return "Showed";
  }
}

// AnalyticsTimer -----------------------------------------------------------------------------

AnalyticsTimer::AnalyticsTimer(Engine& engine, std::string key) : saveString(std::move(key)), engine_(&engine) {
  startTime = Now();
}

float AnalyticsTimer::Now() const { return static_cast<float>(engine_->clock().time); }

// Adds the running stretch to the stored seconds without writing either. With 30 stored, a start
// at 100 and the clock at 112, the result is 42.
float AnalyticsTimer::Duration() const {
  const float stored = engine_->Get<Prefs>().store().GetFloat(saveString, 0.f);
  return stored + (Now() - startTime);
}

void AnalyticsTimer::Save() {
  SettingsStore& store = engine_->Get<Prefs>().store();
  const float now = Now();
  store.SetFloat(saveString, store.GetFloat(saveString, 0.f) + (now - startTime));
  // The stretch just stored must not count again, so measuring restarts here. After 30 stored plus
  // 12 running, the store holds 42 and Duration still answers 42.
  startTime = now;
}

void AnalyticsTimer::Complete() {
  startTime = 0;
  engine_->Get<Prefs>().store().DeleteKey(saveString);
}

// Reporting ----------------------------------------------------------------------------------

Analytics::~Analytics() {
  // The sender's thread uses the queue: stop it first.
  sender_.reset();
  if (queue_) queue_->FlushLog();
  queue_.reset();
}

int Analytics::CurrentLevel() const {
  const LevelFlow* flow = engine().Find<LevelFlow>();
  return flow ? flow->Level() : 0;
}

void Analytics::LevelStart(int lvl) {
  SettingsStore& store = engine().Get<Prefs>().store();
  // Only the last reported level is remembered, so restarting level 3 reports nothing new, while
  // playing 3, 4 and then 3 again reports level 3 twice. The tutorial timer below is made either
  // way.
  if (lvl != store.GetInt(keys::UniqueLevelStart.key, keys::UniqueLevelStart.absent)) {
    EventsCustomEvent("Lvl_progression", "Lvl_start", std::to_string(lvl));
    Report(Record(kGameService, Lvl(lvl), {{"progression", "Start"}}, 0));
    store.SetInt(keys::UniqueLevelStart.key, lvl);
  }
  // The stored tutorial time is kept: time of an unfinished earlier run of the level counts.
  analyticsTutorTimer.emplace(engine(), keys::TutorPlayTime.key);
}

void Analytics::LevelEnd(int lvl, int percent) {
  EventsCustomEvent("Lvl_progression", "Lvl_complete", std::to_string(lvl));
  EventsCustomEvent("Lvl_completion_percentage", Lvl(lvl), std::to_string(percent));
  Report(Record(kGameService, Lvl(lvl), {{"progression", "Complete"}}, percent));
  if (analyticsTutorTimer) {
    analyticsTutorTimer->Complete();
    // A completed timer would measure from time 0: the next level's start makes a new one.
    analyticsTutorTimer.reset();
  }
}

void Analytics::StartPlayTimer(LevelStage stage) {
  // Each stage has its own stored time, so seconds saved earlier under this stage's key and not
  // yet completed count towards the new timer.
  analyticsTimer.emplace(engine(), keys::PlayTime.Of(LevelStageName(stage)).key);
}

double Analytics::PlayTimeMinutes(double seconds) {
  // Round half to even (the default rounding mode), so 14.5 tenths is 1.4 minutes.
  return std::nearbyint(seconds * 10.0 / 60.0) / 10.0;
}

std::string Analytics::MinutesText(double minutes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", minutes);
  std::string s = text;
  // Whole minutes lose their decimal: "2.0" becomes "2", while "1.4" stays as it is.
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  // A tiny negative time rounds to negative zero, which prints as "-0.0" and is cut to "-0" above.
  if (s == "-0") s = "0";
  return s;
}

// Without a running timer nothing is reported, so a second call for the same stage is harmless.
// The stage given here only names the event; the time comes from the key chosen in StartPlayTimer,
// so both calls need the same stage.
void Analytics::EndPlayTimer(int lvl, LevelStage stage) {
  if (!analyticsTimer) return;
  // Must be read before Complete, which deletes the stored part and resets the start.
  const double minutes = PlayTimeMinutes(analyticsTimer->Duration());
  analyticsTimer->Complete();
  analyticsTimer.reset();
  const std::string where = Lvl(lvl) + ":" + LevelStageName(stage);
  Report(Record(kGameService, "Lvl_playtime:" + where, nlohmann::json::object(), minutes));
  EventsCustomEvent("Lvl_playtime", where, MinutesText(minutes));
}

void Analytics::RVButtonEvent(const std::string& RV_Name, RVButtonState state) {
  Report(Record(kGameService, "Monetization:RV_" + RV_Name + ":" + RVButtonStateName(state)));
}

void Analytics::TutorDuration(const std::string& info) {
  if (!analyticsTutorTimer) return;
  // Sends unrounded seconds and leaves the timer running, so successive tutorial steps report
  // growing totals, not the length of each step.
  Report(Record(kGameService, "Tutorial_fixed:" + info, nlohmann::json::object(), analyticsTutorTimer->Duration()));
}

void Analytics::LevelTotalValues(int level, int total) {
  Report(Record(kGameService, "Level_Values:Level_" + std::to_string(level) + ":Total_Money_Left",
          nlohmann::json::object(), total));
}

void Analytics::EventsCustomEvent(const std::string& eventName, const std::string& parameterName,
                                  const std::string& value) {
  Report(Record(kEventsService, eventName, {{parameterName, value}}));
}

void Analytics::Report(AnalyticsRecord record) {
  // Time and level are stamped before the consent check, so a held record keeps the moment it was
  // reported, not the moment it was delivered.
  record.time = WallSeconds();
  record.level = CurrentLevel();
  // Consent is read again before deciding. If it was just given, the held records go out here,
  // ahead of this newer one, which keeps them in order.
  FollowConsent();
  if (consent_ == 0) return;
  if (consent_ == 1) {
    Deliver(record);
    return;
  }
  // Consent is still undecided: the record waits in memory until FollowConsent delivers or clears
  // it.
  held_.push_back(std::move(record));
  if (held_.size() <= kMaxHeld) return;
  // One record goes in and at most one comes out, so the queue never stays above kMaxHeld. The
  // warning below is logged once, however many are dropped.
  held_.pop_front();
  if (heldDropReported_) return;
  heldDropReported_ = true;
  Log::Warn("analytics: more than ", kMaxHeld, " events wait for the data consent; the oldest are dropped");
}

// Both callers reach this only with consent_ at 1; a new caller must check that too, since nothing
// here does.
void Analytics::Deliver(const AnalyticsRecord& record) {
  OpenOutlets();
  ++recorded_;
  if (RunStats* stats = engine().Find<RunStats>()) ++stats->analyticsEvents;
  if (file_) file_->Record(record);
  if (queue_ && queue_->isOpen()) {
    // Lines are pushed even while there is no sender, because FollowCollector may make one later,
    // when a collector address is set.
    queue_->Push(record.ToJsonLine());
    if (sender_) sender_->Wake();
  }
  for (AnalyticsSink* s : sinks_) s->Record(record);
}

// Null and repeated sinks are ignored, so a sink gets each record once. The pointer is not owned:
// the caller must remove the sink before destroying it.
void Analytics::AddSink(AnalyticsSink* sink) {
  if (sink && std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
}

void Analytics::RemoveSink(AnalyticsSink* sink) { sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end()); }

// Consent, outlets and the collector ---------------------------------------------------------

void Analytics::FollowConsent() {
  // The store answers from memory: reading it every frame costs a lookup.
  Prefs* prefs = engine().Find<Prefs>();
  const int consent = prefs ? prefs->store().GetInt(keys::SettingsConsent.key, -1) : -1;
  // Any stored value other than 0 or 1, say 7, counts as undecided, the same as a missing setting
  // or a missing store.
  const int normalized = consent == 0 || consent == 1 ? consent : -1;
  if (normalized == consent_) return;
  // Set before the outlets open, because FollowCollector passes consent_ on to a new sender.
  consent_ = normalized;
  if (consent_ == 1) {
    OpenOutlets();
    StartAttribution();
    std::deque<AnalyticsRecord> held;
    // Moved to a local queue first, so held_ is already empty if a sink reports or changes the
    // consent during delivery.
    held.swap(held_);
    for (const AnalyticsRecord& r : held) Deliver(r);
  } else if (consent_ == 0) {
    // The player said no: what waits here or for the collector is not sent.
    held_.clear();
    // An open queue is cleared in place. Without one, the file on disk is looked for, provided
    // there is a data folder and files may be written.
    if (queue_) {
      queue_->Clear();
    } else if (const std::string path = dataDir + "/" + AnalyticsQueue::kFileName;
               !dataDir.empty() && filesWritable && Files::Exists(path)) {
      // Left by a run that had consent: emptied, not opened for this one.
      AnalyticsQueue old;
      if (old.Open(path)) old.Clear();
    }
  }
  // Runs on every change, so going back to undecided also stops the sender, although nothing is
  // cleared in that case.
  if (sender_) sender_->SetAllowed(consent_ == 1);
}

void Analytics::OpenOutlets() {
  if (outletsOpen_) return;
  // Set even when no files can be opened, so this is tried once. file_ and queue_ then stay null
  // and records reach only the sinks.
  outletsOpen_ = true;
  if (dataDir.empty() || !filesWritable) return;
  file_ = std::make_unique<JsonlFileSink>(dataDir + "/" + JsonlFileSink::kFileName);
  queue_ = std::make_unique<AnalyticsQueue>();
  queue_->Open(dataDir + "/" + AnalyticsQueue::kFileName);
  FollowCollector();
}

void Analytics::FollowCollector() {
  Prefs* prefs = engine().Find<Prefs>();
  if (!prefs) return;
  SettingsStore& store = prefs->store();
  std::string url = store.GetString(keys::SettingsCollectorUrl.key, keys::SettingsCollectorUrl.absent);
  std::string key = store.GetString(keys::SettingsEventsApiKey.key, keys::SettingsEventsApiKey.absent);
  // Update calls this every frame once the outlets are open, so unchanged settings must end here.
  if (url == collectorUrl_ && key == collectorKey_) return;
  collectorUrl_ = std::move(url);
  collectorKey_ = std::move(key);
  EVENTS_API_KEY = collectorKey_;
  if (!queue_ || !queue_->isOpen()) return;
  if (!sender_) {
    if (collectorUrl_.empty()) return;  // nowhere to send: no worker thread at all
    sender_ = std::make_unique<AnalyticsSender>(*queue_, senderOptions);
  }
  // An address that was emptied later is passed on too; only the first creation of the sender
  // needs a non-empty one.
  sender_->SetCollector(collectorUrl_, collectorKey_);
  // FollowConsent speaks to the sender only when the consent changes, so one made afterwards has
  // to be told here.
  sender_->SetAllowed(consent_ == 1);
}

void Analytics::StartAttribution() {
  // Runs once per service, even if consent is withdrawn and given again.
  if (attributionStarted_) return;
  attributionStarted_ = true;
  SettingsStore& store = engine().Get<Prefs>().store();
  attributionKey = store.GetString(keys::SettingsAttributionKey.key, keys::SettingsAttributionKey.absent);
  EVENTS_API_KEY = store.GetString(keys::SettingsEventsApiKey.key, keys::SettingsEventsApiKey.absent);
  if (!attributionKey.empty() && !KeyShapeOk(attributionKey, 22, false))
    Log::Warn("analytics: the attribution key setting is not 22 letters and digits");
  if (!EVENTS_API_KEY.empty() && !KeyShapeOk(EVENTS_API_KEY, 20, true))
    Log::Warn("analytics: the event-analytics key setting is not 20 upper-case letters and digits");
  // The local attribution service knows no campaign: every install is an organic one.
  onConversionDataSuccess("{\"install\":\"organic\",\"service\":\"local\"}");
}

namespace {
// The services' data as a dictionary; a text that is not a JSON object gives an empty one.
nlohmann::json ConversionData(const std::string& text) {
  // With exceptions turned off, malformed text yields a discarded value, which is not an object.
  // Valid text such as "[1]" also ends as an empty object.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  return j.is_object() ? j : nlohmann::json::object();
}
}  // namespace

void Analytics::onConversionDataSuccess(const std::string& conversionData) {
  Log::Info("onConversionDataSuccess ", conversionData);
  (void)ConversionData(conversionData);
}

void Analytics::onConversionDataFail(const std::string& error) { Log::Info("onConversionDataFail ", error); }

void Analytics::onAppOpenAttribution(const std::string& attributionData) {
  Log::Info("onAppOpenAttribution ", attributionData);
  (void)ConversionData(attributionData);
}

void Analytics::onAppOpenAttributionFailure(const std::string& error) {
  Log::Info("onAppOpenAttributionFailure ", error);
}

// Folds the running stretches into the store when the save book saves; both timers carry on from
// there.
void Analytics::SaveTimers() {
  if (analyticsTimer) analyticsTimer->Save();
  if (analyticsTutorTimer) analyticsTutorTimer->Save();
}

// The frame ----------------------------------------------------------------------------------

void Analytics::Update() {
  // Loading waits for the first update, so handlers subscribed before it hear the event itself.
  if (!started_) LoadRemoteConfig();
  if (!saverAdded_) {
    saverAdded_ = true;
    // The save book raises its savers only while WillBeSaved is set.
    saver_ = engine().Get<SaveBook>().AddSaver([this] { SaveTimers(); });
  }
  // Polled each frame so that a changed setting takes effect even when nothing is being reported.
  FollowConsent();
  if (outletsOpen_) FollowCollector();
  if (sender_) sender_->FlushLog();
  if (queue_) queue_->FlushLog();
}

// Remote configuration -----------------------------------------------------------------------

Connection Analytics::OnRemoteConfig(std::function<void(const RemoteValues&)> handler) {
  Connection c = RemoteConfigLoaded.Subscribe(handler);
  // A late subscriber gets the loaded values at once, before it holds the returned connection. An
  // earlier one waits for the event.
  if (remote_) handler(*remote_);
  return c;
}

void Analytics::LoadRemoteConfig() {
  started_ = true;
  if (dataDir.empty()) {
    // An empty configuration still raises the event, so listeners waiting for it are not left
    // hanging.
    OnRemoteUpdated(RemoteConfig());
    return;
  }
  OnRemoteUpdated(RemoteConfig::LoadOrEmpty(dataDir + "/" + RemoteConfig::kFileName));
}

void Analytics::OnRemoteUpdated(const RemoteConfig& config) {
  const RemoteValues values = config.Values();
  // Without unlock values, both level thresholds and the label keep what they had, but the event
  // below is still raised.
  if (values.hasUnlock) {
    LevelStartRenovation = values.levelStartRenovation;
    LevelStartDecoration = values.levelStartDecoration;
    const std::string label = config.Get(RemoteConfig::kUnlockKey, RemoteConfig::kUnlockDefault) + " " +
                              std::to_string(values.levelStartRenovation) + " " +
                              std::to_string(values.levelStartDecoration);
    RemoteUnlockLabel(label);
    engine().Get<DebugLabels>().Set("ShowRemoteUpdated", label);
  }
  // Stored before the event, so a handler that calls OnRemoteConfig while it runs gets the new
  // values.
  remote_ = values;
  RemoteConfigLoaded(values);
}

}  // namespace junk
