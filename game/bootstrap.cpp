#include "game/bootstrap.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/content/content_scenes.h"
#include "engine/core/log.h"
#include "game/core/assets.h"
#include "game/core/layers.h"
#include "game/core/run_stats.h"
#include "game/core/strings.h"
#include "game/economy/merchant.h"
#include "game/levels/level_loader.h"
#include "game/levels/road_map.h"
#include "game/levels/truck.h"
#include "game/prefabs/level_prefabs.h"
#include "game/prefabs/main_prefabs.h"
#include "game/prefabs/road_map_prefabs.h"
#include "game/services/analytics.h"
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
  if (!config.dataDir.empty()) FragSaveLoad::Open(config.dataDir);
  engine.Get<Analytics>().dataDir = config.dataDir;  // its remote configuration is read on the first frame
  if (config.fragScale > 1) engine.Get<prefabs::FragScale>().factor = config.fragScale;
  prefabs::RegisterLevelPrefabs(engine);
  prefabs::RegisterMainPrefabs(engine);
  prefabs::RegisterRoadMapPrefabs(engine);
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
    if (CountIn<Frag>(scene) == 0) lacks.push_back("no frags");
    return lacks.empty() ? "" : "not a playable level: it has " + Listing(lacks);
  }
  if (name == LevelLoader::RoadMapSceneName && CountIn<RM_Manager>(scene) == 0)
    return "not a road map: it has no RoadMapRoot";
  return "";
}

std::string CheckStartContent(Engine& engine, const GameConfig& config) {
  // Every run goes over the road map (a chosen level only skips its first visit).
  const std::string roadMap = LevelLoader::RoadMapSceneName;
  if (engine.scenes().IndexOf(roadMap) < 0)
    return ContentScenes::ScenePath(config.contentDir, "list") + ": the road map \"" + roadMap +
           "\" is not listed; the run cannot start without it";
  std::string error;
  if (!ContentScenes::ReadSceneFile(ContentScenes::ScenePath(config.contentDir, roadMap), &error))
    return error + "; the run cannot start without its road map";

  // The first yard is built once, in an engine of its own, exactly as the run will build it:
  // what its prefabs refuse counts, and nothing of it touches this run's state.
  const int level = config.startLevel > 0 ? config.startLevel : engine.Get<LevelFlow>().Level();
  std::string yard = "Level_" + std::to_string(level);
  if (engine.scenes().IndexOf(yard) < 0) yard = "Level_" + std::to_string(LevelLoader::CycleSceneNumber(level));
  std::vector<std::pair<LogLevel, std::string>> lines;  // the build's own lines, shown only if it fails
  Log::Sink old = Log::SetSink([&lines](LogLevel l, const std::string& line) { lines.emplace_back(l, line); });
  std::string why;
  {
    Engine trial;
    GameConfig alone;
    alone.contentDir = config.contentDir;
    InstallGame(trial, alone);
    if (trial.scenes().IndexOf(yard) < 0) {
      why = ContentScenes::ScenePath(config.contentDir, "list") + ": the first yard \"" + yard + "\" is not listed";
    } else {
      Scene* s = trial.scenes().LoadScene(yard, LoadSceneMode::Single);
      why = ContentScenes::LoadFailure(trial, yard);
      if (why.empty() && !s) why = ContentScenes::ScenePath(config.contentDir, yard) + ": could not be loaded";
    }
  }
  Log::SetSink(old);
  if (why.empty()) return "";
  // The lines that explain it (a refused junk car, a bad entry) come before the verdict.
  for (const auto& [l, line] : lines)
    if (l >= LogLevel::Warning && line != why) Log::Write(l, line);
  return why + "; the run cannot start without its first yard (level " + std::to_string(level) + ")";
}

std::string ContentFault(Engine& engine) {
  const GameStart* run = engine.Find<GameStart>();
  return run ? run->fault : "";
}

}  // namespace junk
