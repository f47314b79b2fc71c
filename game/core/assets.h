// The authored data assets shared by many components (tuning records read from content/),
// one set per engine.
#pragma once
#include <string>

#include "engine/core/engine.h"
#include "game/core/player_data.h"

namespace junk {

struct GameAssets : EngineSystem {
  using EngineSystem::EngineSystem;

  PlayerData playerData;
  std::string contentDir;

  /// Reads every asset from `dir` (content/); a missing or bad file keeps the built-in values.
  void Load(const std::string& dir) {
    contentDir = dir;
    playerData.LoadTuning(dir + "/tuning/player.json");
  }

  /// The current engine's assets.
  static GameAssets& Get() { return Engine::Current().Get<GameAssets>(); }
};

}  // namespace junk
