// Puts the game into an engine: the scene list, the prefabs and the main scene.
#pragma once
#include <string>

#include "engine/core/engine.h"

namespace junk {

struct GameConfig {
  std::string contentDir;  // folder with scenes/ and the tuning files
  std::string dataDir;     // folder with the saved progress
  bool dataReadOnly = false;  // the saved progress is read, never written (not kept by design)
  int startLevel = 0;      // 0: begin on the road map
  bool autoplay = false;
  int fragScale = 1;       // each yard holds this many times its frags (crowded-yard benchmarks)
};

/// Registers everything the game needs; call once, before loading the first scene.
void InstallGame(Engine& engine, const GameConfig& config);

/// Name of the persistent main scene (index 0 of the scene list).
inline constexpr const char* kMainScene = "Main";

}  // namespace junk
