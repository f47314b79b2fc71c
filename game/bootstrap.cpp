#include "game/bootstrap.h"

#include "game/core/run_stats.h"

namespace junk {

void InstallGame(Engine& engine, const GameConfig& config) {
  (void)config;
  engine.Get<RunStats>();
  engine.scenes().SetSceneList({kMainScene});
  // The main scene holds nothing yet: gameplay objects arrive with the scrape loop.
  engine.scenes().RegisterBuilder(kMainScene, [](Scene&) {});
}

}  // namespace junk
