#include "game/bootstrap.h"

#include "game/core/assets.h"
#include "game/core/layers.h"
#include "game/core/run_stats.h"

namespace junk {

void InstallGame(Engine& engine, const GameConfig& config) {
  GameLayers::Install();
  engine.Get<RunStats>();
  engine.Get<GameAssets>().Load(config.contentDir);
  engine.scenes().SetSceneList({kMainScene});
  // The main scene holds nothing yet: gameplay objects arrive with the scrape loop.
  engine.scenes().RegisterBuilder(kMainScene, [](Scene&) {});
}

}  // namespace junk
