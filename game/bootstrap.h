// Puts the game into an engine: the scene list, the prefabs and the main scene.
#pragma once
#include <string>

#include "engine/core/engine.h"

namespace junk {

struct GameConfig {
  std::string contentDir;  // folder with scenes/ and the tuning files
  std::string dataDir;     // folder with the saved progress
  int startLevel = 0;      // 0: begin on the road map
  bool autoplay = false;
  int fragScale = 1;       // each yard holds this many times its frags (crowded-yard benchmarks)
  bool dataReadOnly = false;  // the saved progress is read, never written (not kept by design)
};

/// Registers everything the game needs; call once, before loading the first scene. Returns why
/// no run can start ("<file>: <reason>": the scene list cannot be used), empty when one can;
/// the engine then knows the main scene only.
std::string InstallGame(Engine& engine, const GameConfig& config);

/// What a run of `config` begins on, checked before it begins: the road map loads with its map,
/// and the first yard (the chosen level, else the saved one) loads with a merchant, a truck and
/// frags. Why not, naming the file, or empty. Both are built once in an engine of their own (a
/// few milliseconds). Call after InstallGame on the engine the run uses.
std::string CheckStartContent(Engine& engine, const GameConfig& config);

/// Why a content scene cannot be played: a level without a merchant, a truck or any frags, a
/// road map without its map. Empty when it can; scenes of other kinds always can.
std::string CheckContentScene(Scene& scene);

/// Why the running game stopped on content it could not go on without, empty while it can go on.
std::string ContentFault(Engine& engine);

/// Name of the persistent main scene (index 0 of the scene list).
inline constexpr const char* kMainScene = "Main";

}  // namespace junk
