#include "game/bootstrap.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/content/content_scenes.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/core/level_flow.h"
#include "game/core/save_book.h"
#include "game/core/assets.h"
#include "game/core/layers.h"
#include "game/core/run_stats.h"
#include "game/core/strings.h"
#include "game/economy/merchant.h"
#include "game/house/house_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/road_map.h"
#include "game/levels/truck.h"
#include "game/prefabs/level_prefabs.h"
#include "game/prefabs/main_prefabs.h"
#include "game/prefabs/road_map_prefabs.h"
#include "game/prefabs/skins_prefabs.h"
#include "game/services/analytics.h"
#include "game/services/sound.h"
#include "game/storage/frag.h"
#include "game/storage/frag_save.h"

namespace junk {

namespace {

// The active components of type T in a scene.
template <typename T>
size_t CountIn(Scene& scene) {
  size_t n = 0;
  for (GameObject* root : scene.GetRootGameObjects()) n += root->GetComponentsInChildren<T>(false).size();
  return n;
}

std::string Listing(const std::vector<std::string>& parts) {
  std::string s;
  for (size_t i = 0; i < parts.size(); ++i) s += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return s;
}

}  // namespace

std::string InstallGame(Engine& engine, const GameConfig& config) {
  GameLayers::Install();
  engine.Get<RunStats>();
  engine.Get<GameAssets>().Load(config.contentDir);
  engine.Get<Strings>().Load(config.contentDir);
  engine.Get<GameStart>().level = config.startLevel;
  LevelFlow& flow = engine.Get<LevelFlow>();
  const bool replay = config.startLevel > 0 && config.startLevel < flow.Level();
  if (replay) {
    // An earlier level played again: the saved game stays exactly as it is.
    Log::Info("level ", config.startLevel, " is below the saved level ", flow.Level(),
              ": it is played as a replay and nothing of this run is saved");
    engine.Get<Prefs>().store().Close();  // the values read stay, in memory only
    keys::LevelStage.Delete();             // the saved stage is the saved level's
  } else if (!config.dataDir.empty() || config.dataReadOnly) {
    FragSaveLoad::Open(config.dataDir, config.dataReadOnly);
  }
  engine.Get<Analytics>().dataDir = config.dataDir;  // its remote configuration is read on the first frame
  // A replay and a read-only folder leave the data folder as it is.
  engine.Get<Analytics>().filesWritable = !config.dataReadOnly && !replay;
  engine.Get<Sound>();
  if (config.fragScale > 1) engine.Get<prefabs::FragScale>().factor = config.fragScale;
  prefabs::RegisterLevelPrefabs(engine);
  prefabs::RegisterMainPrefabs(engine);
  prefabs::RegisterRoadMapPrefabs(engine);
  prefabs::RegisterSkinsPrefabs(engine);
  ContentScenes::Install(engine, config.contentDir, {}, CheckContentScene);
  std::string problem;
  if (!ContentScenes::LoadSceneList(engine, config.contentDir, {}, &problem)) {
    engine.scenes().SetSceneList({kMainScene});
    return problem + "; there is no usable scene list";
  }
  return "";
}

std::string CheckContentScene(Scene& scene) {
  const std::string& name = scene.name();
  if (name.rfind("Level_", 0) == 0) {
    std::vector<std::string> lacks;
    if (CountIn<Merchant>(scene) == 0) lacks.push_back("no merchant");
    if (CountIn<Truck>(scene) == 0) lacks.push_back("no truck");
    // Renovation slots are frags too, but not ones to scrape.
    int frags = 0;
    for (GameObject* root : scene.GetRootGameObjects())
      for (Frag* f : root->GetComponentsInChildren<Frag>(false)) frags += f->renovFragManag ? 0 : 1;
    if (frags == 0) lacks.push_back("no frags");
    return lacks.empty() ? "" : "not a playable level: it has " + Listing(lacks);
  }
  if (name == LevelLoader::RoadMapSceneName && CountIn<RM_Manager>(scene) == 0)
    return "not a road map: it has no RoadMapRoot";
  if (name == LevelLoader::HouseSceneName && CountIn<HouseManager>(scene) == 0)
    return "not a house: it has no House";
  return "";
}

std::string CheckStartContent(Engine& engine, const GameConfig& config) {
  const std::string list = ContentScenes::ScenePath(config.contentDir, "list");
  // Every run goes over the road map (a chosen level only skips its first visit).
  const std::string roadMap = LevelLoader::RoadMapSceneName;
  if (engine.scenes().IndexOf(roadMap) < 0)
    return list + ": the road map \"" + roadMap + "\" is not listed; the run cannot start without it";
  const int level = config.startLevel > 0 ? config.startLevel : engine.Get<LevelFlow>().Level();
  std::string yard = "Level_" + std::to_string(level);
  if (engine.scenes().IndexOf(yard) < 0) yard = "Level_" + std::to_string(LevelLoader::CycleSceneNumber(level));
  if (engine.scenes().IndexOf(yard) < 0)
    return list + ": the first yard \"" + yard + "\" is not listed; the run cannot start without it";

  // The road map and the first yard are built once, in an engine of their own, exactly as the
  // run will build them (nothing in them runs a frame there): what their prefabs refuse counts,
  // and nothing of it touches this run's state.
  std::vector<std::pair<LogLevel, std::string>> lines;  // the builds' own lines, shown only on failure
  Log::Sink old = Log::SetSink([&lines](LogLevel l, const std::string& line) { lines.emplace_back(l, line); });
  std::string why, file;
  {
    Engine trial;
    GameConfig alone;
    alone.contentDir = config.contentDir;
    InstallGame(trial, alone);
    auto fails = [&](const std::string& name, const std::string& without) {
      Scene* s = trial.scenes().LoadScene(name, LoadSceneMode::Single);
      file = ContentScenes::ScenePath(config.contentDir, name);
      why = ContentScenes::LoadFailure(trial, name);
      if (why.empty() && !s) why = file + ": could not be loaded";
      if (!why.empty()) why += "; the run cannot start without " + without;
      return !why.empty();
    };
    fails(roadMap, "its road map") || fails(yard, "its first yard (level " + std::to_string(level) + ")");
  }
  Log::SetSink(old);
  if (why.empty()) return "";
  // The file's own lines that explain it (a refused junk car, a bad entry) come before the verdict.
  for (const auto& [l, line] : lines)
    if (l >= LogLevel::Warning && line.rfind(file + ": ", 0) == 0 && why.rfind(line, 0) != 0) Log::Write(l, line);
  return why;
}

std::string ContentFault(Engine& engine) {
  const GameStart* run = engine.Find<GameStart>();
  return run ? run->fault : "";
}

}  // namespace junk
