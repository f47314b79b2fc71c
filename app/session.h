// One run of the game: the engine, the saved data folder, the content and the frame
// stepping shared by the windowed and the headless front ends.
#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/frame_costs.h"
#include "engine/core/engine.h"
#include "engine/input/input_record.h"
#include "engine/store/folder_lock.h"

namespace junk::app {

/// Exit status of a game refused because another game is running on its data folder.
inline constexpr int kExitDataFolderInUse = 3;

class Session {
 public:
  explicit Session(Options opts);
  ~Session();

  /// Sets up the data folder, the content and the main scene. False with `error` set when
  /// the game cannot start at all; initExitStatus() then says how the process should exit.
  /// A writable data folder is locked for as long as the session lives: a second session on
  /// it, in this process or another, is refused.
  bool Init(std::string& error);
  /// The exit status for a failed Init: kExitDataFolderInUse when the folder is in use, else 1.
  int initExitStatus() const { return initExitStatus_; }
  Engine& engine() { return *engine_; }
  const Options& options() const { return opts_; }
  /// The folder holding the saved progress; empty when no folder could be used.
  const std::string& dataDir() const { return dataDir_; }
  /// False when this run's progress is not kept by design (a read-only or unusable data
  /// folder): saves then stay in memory, which is not a failed write.
  bool progressKept() const { return progressKept_; }

  /// Runs one frame and records its cost.
  void Step(float dt);
  /// The app goes to the background or comes back (Engine::Pause), as a recording keeps it.
  /// A replay ignores the window's own: it plays the recorded ones.
  void Pause(bool paused);
  /// A --replay run: the input comes from the recording, not from a device or the bot.
  bool replaying() const { return replaying_; }
  /// After Quit: false when --record was given and the recording could not be written.
  bool recordingKept() const { return recordingKept_; }
  /// True once a stop condition of the flags is met, a quit was requested or a signal came.
  bool ShouldStop() const;
  /// Saves as an app quit does (every component's OnApplicationQuit), once.
  void Quit();

  /// After Quit: what of the run's progress could not be written (empty when all of it was).
  std::string UnsavedProgress() const;
  /// After Quit: says plainly on the log what was not saved; false when something was not.
  bool ReportUnsaved() const;

  /// Writes the JSON report if --report was given. False with a log line on failure.
  bool WriteReport() const;
  /// One line of progress for the headless demo.
  std::string ProgressLine() const;

  double simulatedSeconds() const;
  double wallSeconds() const;
  uint64_t frames() const { return frames_; }
  double FrameCostMeanMicros() const;
  double FrameCostP99Micros() const;
  /// What the next frame belongs to: "road_map", "house", "assist_car" (a ride), or the
  /// level's stage ("scrape", "renovation", "decoration").
  std::string Phase() const;
  /// Resident memory in MB sampled as each level was passed, first level first.
  const std::vector<double>& rssMbByLevel() const { return rssMbByLevel_; }
  /// Resident memory 120 frames into each level (once its load has settled), in MB.
  const std::vector<double>& rssMbAtLevelStart() const { return rssMbAtLevelStart_; }

 private:
  Options opts_;
  std::string dataDir_;
  bool progressKept_ = false;
  int initExitStatus_ = 1;
  FolderLock folderLock_;  // declared before the engine: released after the engine's last save
  std::unique_ptr<Engine> engine_;
  std::chrono::steady_clock::time_point started_;
  FrameCosts frameCosts_;
  /// The same frames split by what the game was doing (the report's "frame_cost_by_phase").
  std::map<std::string, FrameCosts> phaseCosts_;
  std::vector<double> rssMbByLevel_;
  /// The frame each level began on (the report's "level_start_frames", to slice --frame-costs).
  std::map<int, uint64_t> levelStartFrames_;
  /// What the window's renderer did per drawn frame (the report's "draw_calls_mean",
  /// "render_build_us"); nothing in headless runs.
  uint64_t renderedFrames_ = 0;
  double drawCallsSum_ = 0;
  double renderBuildMicrosSum_ = 0;
  std::vector<double> rssMbAtLevelStart_;
  int levelSeen_ = 0;
  int settleFrames_ = 0;
  static constexpr int kSettleFrames = 120;
  uint64_t frames_ = 0;
  bool quit_ = false;
  bool dressed_ = false;  // the --wear looks are on
  std::unique_ptr<InputRecorder> recorder_;  // after the engine: dropped before it
  bool recordingKept_ = true;
  bool replaying_ = false;
  uint64_t replayFrames_ = 0;
  std::string replayFolder_;  // the temporary folder a replay plays into, removed at the end
  std::vector<float> frameCostSeries_;  // with --frame-costs
  bool WriteFrameCosts() const;
};

/// The exit status of a run whose progress could not all be saved.
inline constexpr int kExitUnsaved = 4;

/// Installs the handlers of SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGUSR1 that ask the running
/// session to stop and save, and ignores SIGPIPE and SIGXFSZ (a write then fails instead).
void InstallStopSignals();
bool StopSignalled();

/// Why a report cannot be written to `path`, empty when it can: checked before a run starts,
/// so a bad --report fails at once rather than after the run. A link is followed.
std::string ReportPathProblem(const std::string& path);

/// Peak resident memory of this process in MB.
double PeakRssMb();
/// Resident memory of this process now, in MB (0 when /proc cannot be read).
double CurrentRssMb();

int RunHeadless(const Options& opts);

}  // namespace junk::app
