#include "app/session.h"

#include "app/autoplay.h"
#include "app/content_dir.h"
#include "app/replay.h"
#include "app/wear_flag.h"
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/app_shell.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/store/data_folder.h"
#include "engine/store/files.h"
#include "engine/store/prefs.h"
#include "game/bootstrap.h"
#include "game/core/actor_control.h"
#include "game/core/level_flow.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/ui/small_widgets.h"
#include "game/vehicles/scrape_car.h"

namespace junk::app {

namespace fs = std::filesystem;

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnStopSignal(int) { g_stop = 1; }
}  // namespace

void InstallStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  // Ctrl+C, a plain kill, a closed terminal, Ctrl+\ and `kill -USR1` all end the run the way
  // quitting does: the loop sees the flag and saves. A signal that was ignored when the game
  // started (nohup, a background job) stays ignored.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1}) {
    struct sigaction was {};
    if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
  // A closed stdout or stderr only loses the output: the write fails with EPIPE instead.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit (ulimit -f) turns a save that would pass it into a failed write (EFBIG),
  // which the save keeps retrying and reports, instead of killing the game on the spot.
  std::signal(SIGXFSZ, SIG_IGN);
}

bool StopSignalled() { return g_stop != 0; }

namespace {

// Where the report's bytes land: a link is followed, so that replacing the file by a rename
// replaces the file it points to and leaves the link in place.
fs::path ReportTarget(const std::string& path) {
  std::error_code ec;
  const fs::path p(path);
  if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
  if (fs::path t = fs::canonical(p, ec); !ec) return t;
  // A dangling link: the file it names is made.
  fs::path t = fs::read_symlink(p, ec);
  if (ec) return p;
  return t.is_absolute() ? t : p.parent_path() / t;
}

// A device or a pipe (/dev/stdout) is written in place; it cannot be renamed over.
bool WrittenInPlace(const fs::path& target) {
  std::error_code ec;
  const fs::file_status st = fs::status(target, ec);
  return fs::exists(st) && !fs::is_regular_file(st);
}

}  // namespace

std::string ReportPathProblem(const std::string& path) {
  const fs::path target = ReportTarget(path);
  std::error_code ec;
  const fs::file_status st = fs::status(target, ec);
  if (fs::is_directory(st)) return "it is a folder";
  if (WrittenInPlace(target))
    return access(target.c_str(), W_OK) == 0 ? "" : std::string("it cannot be written: ") + std::strerror(errno);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const fs::file_status fst = fs::status(folder, ec);
  if (!fs::exists(fst)) return "the folder '" + folder.string() + "' does not exist";
  if (!fs::is_directory(fst)) return "'" + folder.string() + "' is not a folder";
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    return "no permission to write in '" + folder.string() + "': " + std::strerror(errno);
  return "";
}

double PeakRssMb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

double CurrentRssMb() {
  // statm's second field is the resident page count; the peak from getrusage cannot show
  // memory that is handed back, so a soak judges growth from this one.
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

Session::Session(Options opts) : opts_(std::move(opts)) {
  if (opts_.contentDir.empty()) opts_.contentDir = DefaultContentDir();
}

Session::~Session() {
  Quit();
  if (replayFolder_.empty()) return;
  recorder_.reset();
  engine_.reset();
  folderLock_ = FolderLock();
  std::error_code ec;
  fs::remove_all(replayFolder_, ec);
}

bool Session::Init(std::string& error) {
  nlohmann::json startSave;
  InputTape replayTape;
  if (!opts_.replay.empty()) {
    // A bad recording is refused before anything runs, as a bad flag is.
    initExitStatus_ = 2;
    if (!LoadReplay(opts_.replay, opts_, replayTape, startSave, error)) return false;
    if (opts_.dataDir) {
      if (std::string why = ReplayFolderProblem(*opts_.dataDir); !why.empty()) {
        error = "cannot replay into '" + *opts_.dataDir + "': " + why;
        return false;
      }
    } else {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/junkyard-replay.XXXXXX";
      if (!mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder to replay into ('" + pattern + "'): " + std::strerror(errno);
        initExitStatus_ = 1;
        return false;
      }
      replayFolder_ = pattern;
      opts_.dataDir = replayFolder_;
    }
    std::error_code ec;
    fs::create_directories(*opts_.dataDir, ec);
    if (std::string why; !WriteStartSave(startSave, *opts_.dataDir, why)) {
      error = "cannot replay '" + opts_.replay + "': " + why;
      return false;
    }
    initExitStatus_ = 1;
    replaying_ = true;
    replayFrames_ = replayTape.frames;
    Log::Info("replay: playing '", opts_.replay, "' (", replayTape.frames, " frames) into ",
              replayFolder_.empty() ? "'" + *opts_.dataDir + "'"
                                    : "the temporary folder '" + replayFolder_ + "' (removed afterwards)");
  }
  EngineConfig cfg;
  cfg.seed = opts_.seed;
  engine_ = std::make_unique<Engine>(cfg);
  // Effects that only show (particles, squashes) cost nothing where nothing is drawn.
  engine_->Get<ParticleDrawing>().drawn = !opts_.headless;
  DataFolder::Result folder = DataFolder::Resolve(opts_.dataDir.value_or(""));
  dataDir_ = folder.path;
  progressKept_ = folder.keepsProgress();
  if (folder.access == DataFolder::Access::ReadWrite) {
    // Two games on one folder would overwrite each other's saves key by key.
    folderLock_ = FolderLock::Acquire(dataDir_);
    if (folderLock_.status() == FolderLock::Status::Busy) {
      error = "the data folder '" + dataDir_ + "' is in use by another game" +
              (folderLock_.holderPid() > 0 ? " (process " + std::to_string(folderLock_.holderPid()) + ")" : "") +
              "; close that game first, or give this one another folder with --data-dir";
      initExitStatus_ = kExitDataFolderInUse;
      return false;
    }
    if (folderLock_.status() == FolderLock::Status::Failed)
      Log::Warn("cannot lock the data folder ('", folderLock_.path(), "': ", folderLock_.error(),
                "); another game started on this folder would not be noticed");
  }
  // What this run starts from goes into its recording: a replay starts from the same save.
  if (!opts_.record.empty() && folder.access != DataFolder::Access::None) startSave = ReadStartSave(dataDir_);
  Prefs& prefs = engine_->Get<Prefs>();
  if (folder.access == DataFolder::Access::ReadWrite)
    prefs.Open(dataDir_ + "/settings.db");
  else if (folder.access == DataFolder::Access::ReadOnly)
    prefs.store().OpenReadOnly(dataDir_ + "/settings.db");
  AppShell& shell = engine_->Get<AppShell>();
  shell.forcedLanguage = opts_.language;
  shell.openAtStart = opts_.openPanel;
  GameConfig game;
  game.contentDir = opts_.contentDir;
  game.dataDir = dataDir_;
  game.dataReadOnly = !progressKept_;
  game.startLevel = opts_.level;
  game.autoplay = opts_.autoplay;
  game.fragScale = opts_.fragScale;
  // Content the run cannot begin on stops it here, with the file and the reason, rather than
  // leaving the player in an empty world.
  if (std::string problem = InstallGame(*engine_, game); !problem.empty()) {
    error = problem;
    return false;
  }
  if (std::string problem = CheckStartContent(*engine_, game); !problem.empty()) {
    error = problem;
    return false;
  }
  DebugView& debug = engine_->Get<DebugView>();
  debug.showFps = opts_.showFps;
  debug.showGodPanel = opts_.godPanel;
  debug.display = opts_.showDisplay;
  debug.language = opts_.displayLanguage;
  if (!opts_.record.empty()) {
    Input& input = engine_->Get<Input>();
    InputTape header;
    WriteRunHeader(header, opts_, startSave, input.screen().width, input.screen().height, input.screen().dpi);
    recorder_ = std::make_unique<InputRecorder>(input);
    recorder_->tape() = std::move(header);
  }
  if (opts_.autoplay) {
    engine_->Get<AutoplayBot>().watchOnly = replaying_;
  }
  if (replaying_) engine_->Get<InputPlayer>().Play(std::move(replayTape));
  if (!engine_->scenes().LoadScene(kMainScene, LoadSceneMode::Single)) {
    error = "the main scene could not be loaded";
    return false;
  }
  started_ = std::chrono::steady_clock::now();
  return true;
}

void Session::Step(float dt) {
  FrameCosts& phase = phaseCosts_[Phase()];
  auto t0 = std::chrono::steady_clock::now();
  engine_->Step(dt);
  auto t1 = std::chrono::steady_clock::now();
  const double micros = std::chrono::duration<double, std::micro>(t1 - t0).count();
  frameCosts_.Add(micros);
  phase.Add(micros);
  if (!dressed_ && !opts_.wear.empty()) dressed_ = DressPlayer(*engine_, opts_.wear);
  if (opts_.carryTile) HoldTile(*engine_);
  if (!opts_.frameCosts.empty()) frameCostSeries_.push_back(static_cast<float>(micros));
  if (const auto* rs = opts_.headless ? nullptr : engine_->Find<render::RenderSystem>();
      rs && rs->renderer() && rs->renderer()->isOpen()) {
    const render::FrameStats& drawn = rs->renderer()->stats();
    ++renderedFrames_;
    drawCallsSum_ += drawn.drawCalls;
    renderBuildMicrosSum_ += drawn.buildMillis * 1000.0;
  }
  ++frames_;
  if (const RunStats* s = engine_->Find<RunStats>()) {
    levelStartFrames_.try_emplace(s->currentLevel, frames_ - 1);
    while (rssMbByLevel_.size() < static_cast<size_t>(std::max(s->levelsPassed, 0)))
      rssMbByLevel_.push_back(CurrentRssMb());
    // What a run keeps between levels: sampled once a level has settled after its load (the
    // sample at the pass also holds that level's own peak: a sale, a pile of coins).
    if (s->currentLevel != levelSeen_) {
      levelSeen_ = s->currentLevel;
      settleFrames_ = kSettleFrames;
    } else if (settleFrames_ > 0 && --settleFrames_ == 0) {
      rssMbAtLevelStart_.push_back(CurrentRssMb());
    }
  }
}

void Session::Pause(bool paused) {
  if (replaying_) return;
  if (recorder_) recorder_->Pause(paused);
  engine_->Pause(paused);
}

bool Session::ShouldStop() const {
  if (StopSignalled() || engine_->quitRequested()) return true;
  if (replaying_ && frames_ >= replayFrames_) return true;
  if (opts_.seconds > 0 && simulatedSeconds() + 1e-9 >= opts_.seconds) return true;
  if (opts_.levels > 0)
    if (auto* s = engine_->Find<RunStats>(); s && s->levelsPassed >= opts_.levels) return true;
  return false;
}

void Session::Quit() {
  if (quit_ || !engine_) return;
  quit_ = true;
  engine_->Quit();
  if (recorder_) {
    InputTape& tape = recorder_->tape();
    tape.frames = frames_;
    recordingKept_ = Files::WriteAtomic(ReportTarget(opts_.record).string(), tape.Write());
    if (recordingKept_)
      Log::Info("recorded ", frames_, " frames and ", tape.events.size(), " input events into '", opts_.record, "'");
    else
      Log::Error("cannot write the recording to '", opts_.record, "'");
    recorder_.reset();
  }
}

std::string Session::UnsavedProgress() const {
  const SaveBook* book = engine_ ? engine_->Find<SaveBook>() : nullptr;
  return book ? book->Unsaved() : "";
}

bool Session::ReportUnsaved() const {
  const std::string what = UnsavedProgress();
  if (what.empty()) return true;
  Log::Error("progress since the last good save was NOT saved (", what, " in '", dataDir_,
             "'); the files there hold the game as it was at that save");
  return false;
}

double Session::simulatedSeconds() const { return engine_ ? engine_->clock().unscaledTime : 0; }

double Session::wallSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

std::string Session::Phase() const {
  const LevelFlow* flow = engine_->Find<LevelFlow>();
  if (!flow) return "start";
  if (flow->sceneType == SceneType::roadMap) return "road_map";
  // The house keeps the level's scene type; its flag tells it apart.
  if (flow->sceneType == SceneType::house || flow->IsInHouseScene()) return "house";
  if (const ActorControl* actors = engine_->Find<ActorControl>())
    if (dynamic_cast<ScrapeCar*>(actors->GetActor())) return "assist_car";
  switch (flow->GetLevelStage()) {
    case LevelStage::Renovation: return "renovation";
    case LevelStage::Decoration: return "decoration";
    case LevelStage::Scrape: break;
  }
  return "scrape";
}

double Session::FrameCostMeanMicros() const { return frameCosts_.Mean(); }

double Session::FrameCostP99Micros() const { return frameCosts_.Quantile(0.99); }

std::string Session::ProgressLine() const {
  const RunStats* s = engine_->Find<RunStats>();
  std::ostringstream os;
  os.setf(std::ios::fixed);
  os.precision(0);
  os << "t=" << simulatedSeconds() << "s frames=" << frames_;
  if (s)
    os << " level=" << s->currentLevel << " passed=" << s->levelsPassed << " scraped=" << s->fragsScraped
       << " sold=" << s->fragsSold << " money=" << s->money << " upgrades=" << s->upgradesBought;
  if (const auto* bot = engine_->Find<AutoplayBot>()) os << " bot=" << bot->activity();
  return os.str();
}

bool Session::WriteFrameCosts() const {
  if (opts_.frameCosts.empty()) return true;
  std::string text;
  text.reserve(frameCostSeries_.size() * 8);
  char line[32];
  for (float c : frameCostSeries_) {
    std::snprintf(line, sizeof line, "%.1f\n", static_cast<double>(c));
    text += line;
  }
  if (Files::WriteAtomic(ReportTarget(opts_.frameCosts).string(), text)) return true;
  Log::Error("cannot write the frame costs to '", opts_.frameCosts, "'");
  return false;
}

bool Session::WriteReport() const {
  const bool costsWritten = WriteFrameCosts();
  if (opts_.report.empty()) return costsWritten;
  const RunStats* s = engine_->Find<RunStats>();
  nlohmann::json j = {
      {"levels_passed", s ? s->levelsPassed : 0},
      {"simulated_seconds", simulatedSeconds()},
      {"wall_seconds", wallSeconds()},
      {"frames", frames_},
      {"frame_cost_mean_us", FrameCostMeanMicros()},
      {"frame_cost_p99_us", FrameCostP99Micros()},
      {"peak_rss_mb", PeakRssMb()},
      {"rss_mb_by_level", rssMbByLevel_},
      {"rss_mb_at_level_start", rssMbAtLevelStart_},
      {"frags_scraped", s ? s->fragsScraped : 0},
      {"frags_sold", s ? s->fragsSold : 0},
      {"money", s ? s->money : 0.0},
      {"gems", s ? s->gems : 0.0},
      {"analytics_events", s ? s->analyticsEvents : 0},
      // The magnet booster and the frags the collectors gathered.
      {"magnet_uses", s ? s->magnetUses : 0},
      {"frags_collected_by_collectors", s ? s->fragsCollectedByCollectors : 0},
      {"tutorial_steps_done", s ? s->tutorialStepsDone : 0},
      {"upgrades_bought", s ? s->upgradesBought : 0},
      {"sounds_played", s ? s->soundsPlayed : 0},
      {"haptic_impacts", s ? s->hapticImpacts : 0},
      {"cart_trips", s ? s->cartTrips : 0},
      {"assist_car_rides", s ? s->assistCarRides : 0},
      {"renovation_tiles_laid", s ? s->renovationTilesLaid : 0},
      {"renovations_finished", s ? s->renovationsFinished : 0},
      {"decor_items_placed", s ? s->decorItemsPlaced : 0},
      {"house_rooms_restored", s ? s->houseRoomsRestored : 0},
      {"house_visits", s ? s->houseVisits : 0},
      {"seed", opts_.seed},
      // Which content the run read: the installed tree's, the source tree's or --content-dir.
      {"content_dir", opts_.contentDir},
  };
  nlohmann::json phases = nlohmann::json::object();
  for (const auto& [name, costs] : phaseCosts_)
    if (costs.count() > 0)
      phases[name] = {{"frames", costs.count()}, {"mean_us", costs.Mean()}, {"p99_us", costs.Quantile(0.99)}};
  j["frame_cost_by_phase"] = phases;
  nlohmann::json starts = nlohmann::json::object();
  for (const auto& [level, frame] : levelStartFrames_) starts[std::to_string(level)] = frame;
  j["level_start_frames"] = starts;
  if (renderedFrames_ > 0) {
    const auto n = static_cast<double>(renderedFrames_);
    j["rendered_frames"] = renderedFrames_;
    j["draw_calls_mean"] = drawCallsSum_ / n;
    j["render_build_us"] = renderBuildMicrosSum_ / n;
  }
  const fs::path target = ReportTarget(opts_.report);
  const std::string text = j.dump(2) + "\n";
  if (WrittenInPlace(target)) {
    std::ofstream out(target);
    out << text;
    out.flush();
    if (!out) Log::Error("cannot write the report to '", opts_.report, "'");
    return static_cast<bool>(out) && costsWritten;
  }
  // The whole report or none, as every file of the game is written.
  return Files::WriteAtomic(target.string(), text) && costsWritten;
}

int RunHeadless(const Options& opts) {
  InstallStopSignals();
  Session session(opts);
  std::string error;
  if (!session.Init(error)) {
    Log::Error(error);
    return session.initExitStatus();
  }
  session.engine().Get<ParticleDrawing>().drawn = false;  // also when a window could not open
  const bool demo = opts.seconds == 0 && opts.levels == 0 && !session.replaying();
  if (demo) Log::Info("junkyard: headless run; stop it with Ctrl+C");
  const float dt = kFixedFrameTime;
  double nextProgress = 10;
  while (!session.ShouldStop()) {
    session.Step(dt);
    if (session.simulatedSeconds() >= nextProgress) {
      std::printf("%s\n", session.ProgressLine().c_str());
      std::fflush(stdout);
      nextProgress += 10;
    }
  }
  session.Quit();
  std::printf("%s\n", session.ProgressLine().c_str());
  const bool reported = session.WriteReport() && session.recordingKept();
  if (!session.ReportUnsaved()) return kExitUnsaved;
  // Content the run could not go on without stopped it (the line is in the log already).
  if (!ContentFault(session.engine()).empty()) return 1;
  return reported ? 0 : 1;
}

}  // namespace junk::app
