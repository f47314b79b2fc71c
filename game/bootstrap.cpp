#include "game/bootstrap.h"

#include "engine/content/content_scenes.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/core/level_flow.h"
#include "game/core/save_book.h"
#include "game/core/assets.h"
#include "game/core/layers.h"
#include "game/core/run_stats.h"
#include "game/core/strings.h"
#include "game/levels/level_loader.h"
#include "game/prefabs/level_prefabs.h"
#include "game/prefabs/main_prefabs.h"
#include "game/prefabs/road_map_prefabs.h"
#include "game/services/analytics.h"
#include "game/services/sound.h"
#include "game/storage/frag_save.h"

namespace junk {

void InstallGame(Engine& engine, const GameConfig& config) {
  GameLayers::Install();
  engine.Get<RunStats>();
  engine.Get<GameAssets>().Load(config.contentDir);
  engine.Get<Strings>().Load(config.contentDir);
  engine.Get<GameStart>().level = config.startLevel;
  LevelFlow& flow = engine.Get<LevelFlow>();
  if (config.startLevel > 0 && config.startLevel < flow.Level()) {
    // An earlier level played again: the saved game stays exactly as it is.
    Log::Info("level ", config.startLevel, " is below the saved level ", flow.Level(),
              ": it is played as a replay and nothing of this run is saved");
    engine.Get<Prefs>().store().Close();  // the values read stay, in memory only
    keys::LevelStage.Delete();             // the saved stage is the saved level's
  } else if (!config.dataDir.empty() || config.dataReadOnly) {
    FragSaveLoad::Open(config.dataDir, config.dataReadOnly);
  }
  engine.Get<Analytics>().dataDir = config.dataDir;  // its remote configuration is read on the first frame
  engine.Get<Sound>();
  if (config.fragScale > 1) engine.Get<prefabs::FragScale>().factor = config.fragScale;
  prefabs::RegisterLevelPrefabs(engine);
  prefabs::RegisterMainPrefabs(engine);
  prefabs::RegisterRoadMapPrefabs(engine);
  ContentScenes::Install(engine, config.contentDir);
  if (!ContentScenes::LoadSceneList(engine, config.contentDir)) {
    Log::Error("no usable scene list in '", config.contentDir, "/scenes'; starting with the main scene only");
    engine.scenes().SetSceneList({kMainScene});
  }
}

}  // namespace junk
