// --record and --replay: what a recording holds beside the input (the build, the run's flags,
// the save it started from) and how a replay is set up from it.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "engine/input/input_record.h"

namespace junk::app {

/// The fixed frame time of headless, recorded and replayed runs.
inline constexpr float kFixedFrameTime = 1.f / 60.f;

/// This game's version and a hash of every file under `contentDir`: a recording plays back
/// only on the build and content it was made with.
std::string BuildIdentity(const std::string& contentDir);

/// The saved progress a run starts from in `dataDir`: every key of the settings store with its
/// type, and the frag file and the cached remote configuration when they are there (texts as
/// hex digits: they may hold any bytes).
nlohmann::json ReadStartSave(const std::string& dataDir);
/// Writes `save` into `dataDir` as ReadStartSave found it. False with `error` set on failure.
bool WriteStartSave(const nlohmann::json& save, const std::string& dataDir, std::string& error);

/// Fills the header of a recording of the run `opts` describes.
void WriteRunHeader(InputTape& tape, const Options& opts, const nlohmann::json& startSave, int screenWidth,
                    int screenHeight, float screenDpi);

/// Reads the recording at `path`, checks it was made by this build on this content and sets
/// the run's flags in `opts` from it (seed, level, window...). False with `error` set to one
/// line naming the file and what is wrong with it.
bool LoadReplay(const std::string& path, Options& opts, InputTape& tape, nlohmann::json& startSave,
                std::string& error);

/// Why --replay cannot play into `dir` (given with --data-dir), empty when it can: the folder
/// must be new or empty, so that a replay never overwrites anyone's progress.
std::string ReplayFolderProblem(const std::string& dir);

}  // namespace junk::app
