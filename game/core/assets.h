// The authored data assets shared by many components (tuning records and upgrade lines read
// from content/), one set per engine.
#pragma once
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "game/core/player_data.h"
#include "game/core/upgrade_item.h"

namespace junk {

struct GameAssets : EngineSystem {
  explicit GameAssets(Engine& e);

  PlayerData playerData;
  /// The three upgrade lines, in the coordinator's order: scrape power, trunk, scrape scale.
  std::unique_ptr<ScrapeUpgrade> scrapeUpgrade;
  std::unique_ptr<TrunkUpgrade> trunkUpgrade;
  std::unique_ptr<ScrapeScaleUpgrade> scaleUpgrade;
  std::string contentDir;

  /// Reads every asset from `dir` (content/); a missing or bad file keeps the built-in values.
  void Load(const std::string& dir);
  /// Reads the upgrade tables; false (with a line on the log) when the file is unusable.
  bool LoadUpgrades(const std::string& path);

  /// The current engine's assets.
  static GameAssets& Get() { return Engine::Current().Get<GameAssets>(); }
};

}  // namespace junk
