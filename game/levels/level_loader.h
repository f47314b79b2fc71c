// The loader of content scenes around the persistent main scene, and the keeper of the
// player's level number. Exactly one content scene (the road map, a level or the house) sits
// beside the main scene; every change is covered by a 1 s fade of a full-screen dark curtain
// and a 1 s fade back once the new scene has loaded.
#pragma once
#include <string>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "game/core/level_flow.h"

namespace junk {

class Image;

/// How this run starts, set by the front end before the main scene loads.
struct GameStart : EngineSystem {
  using EngineSystem::EngineSystem;
  int level = 0;  // 0: the saved level number, reached over the road map
  /// True until the run's first road-map visit has started: that visit shows the car at the
  /// level to play instead of driving it on from the last one.
  bool firstRoadMap = true;
  /// Set once a yard of this run has loaded and can be played, and once a road map has: until
  /// then a yard or road map that cannot be stops the run, as there is nothing to fall back on.
  bool yardPlayed = false;
  bool roadMapShown = false;
  /// Why the run had to stop (content it cannot go on without, named with its file); empty
  /// while it can go on. The loader asks the engine to quit when it sets this.
  std::string fault;
};

class LevelLoader : public Component {
 public:
  /// Number of authored levels in one cycle; later levels reuse these scenes.
  static constexpr int MaxLevel = LevelFlow::MaxLevel;
  static constexpr const char* RoadMapSceneName = "RoadMap";
  static constexpr const char* HouseSceneName = "house";
  /// The level scene played in place of a later one that cannot be loaded or played (the run's
  /// first yard has no stand-in: the run stops instead).
  static constexpr const char* kFallbackLevelScene = "Level_1";
  /// Shadow reach on the road map (a wide overview) and in a level.
  static constexpr float RoadMapShadowDistance = 500;
  static constexpr float LevelShadowDistance = 100;

  /// The current engine's loader: the registered one, else the first found in the loaded scenes.
  static LevelLoader* Instance() { return Engine::CurrentSingle<LevelLoader>(); }

  /// The authored scene number a level number plays in: itself up to 9, then 1..9 again.
  static int CycleSceneNumber(int level);
  /// The scene to load for a level: "Level_" + level when the scene list holds it, else the
  /// scene of its place in the cycle (so a level past the authored ones never waits on a
  /// scene that does not exist).
  static std::string LevelSceneName(int level);

  /// Advances the level number and discards the saved frag states of the finished level.
  void LevelPassed();
  /// Fades to the road map (shadow distance 500 at once).
  void LoadRoadMap();
  /// Fades to the level scene of `lvl`; the shadow distance becomes 100 two real seconds later.
  void LoadLevel(int lvl);
  /// Enters the house (true) or leaves it for the current level scene (false), under the fade.
  /// Raises OnHouseScenLoaded when done; never SceneChanged.
  void LoadHouseScene(bool status);

  /// Shows the dark curtain and fades it to opaque over 1 s.
  void FadeIn();
  /// Fades the curtain to clear over 1 s, then hides it.
  void FadeOut();

  /// The kind of content scene most recently requested through the level / road-map path.
  SceneType sceneType() const { return engine().Get<LevelFlow>().sceneType; }
  /// Name of the content scene most recently loaded through that path; empty at start.
  const std::string& sceneName() const { return sceneName_; }
  /// True while a content scene load started here has not finished.
  bool IsLoading() const { return loadSceneAsync_ && !loadSceneAsync_->isDone; }

  /// When above 0, the run's first road-map request goes straight to this level instead (a
  /// run started on a chosen level); cleared once used.
  int startLevel = 0;

  /// The full-screen dark curtain; built on a top-most canvas under the loader when not authored.
  Ref<Image> darkView;

  /// Raised when a level or road-map change begins, before the old scene is unloaded.
  Event<SceneType> SceneChanged;
  /// Raised when a house enter or leave load has completed.
  Event<> OnHouseScenLoaded;

  void Awake() override;
  void OnDestroy() override;

 private:
  Routine LoadLevelRoutine(std::string name, SceneType type);
  void ChangeLevel(const std::string& name, SceneType type);
  Routine LoadHouseRoutine(bool status);
  Routine WaitForLoad();
  /// Why the content scene `name` just requested cannot be played (its file and the reason),
  /// empty when it loaded and can be.
  std::string LoadProblem(const std::string& name) const;
  /// Ends the run on content it cannot go on without: one error line, GameStart::fault, a quit.
  void StopRun(const std::string& why);
  Image* Curtain();
  /// Fades the curtain's alpha to `alpha` over the fade time, replacing a fade under way.
  TweenRef FadeCurtain(float alpha);
  void SetShadowDistance(float d);

  std::string sceneName_;
  AsyncHandle loadSceneAsync_;
};

}  // namespace junk
