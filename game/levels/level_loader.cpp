// The content-scene loader: fades, additive loads and unloads, the level number.
#include "game/levels/level_loader.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/content/content_scenes.h"
#include "engine/core/log.h"
#include "engine/gfx/render_settings.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "game/core/save_book.h"
#include "game/player/camera_controller.h"
#include "game/storage/frag_save.h"

namespace junk {

namespace {
constexpr float kFadeTime = 1.f;
constexpr int kCurtainSortingOrder = 10000;  // above the HUD and every panel
}  // namespace

int LevelLoader::CycleSceneNumber(int level) {
  if (level < 1) return 1;
  return (level - 1) % MaxLevel + 1;
}

std::string LevelLoader::LevelSceneName(int level) {
  std::string name = "Level_" + std::to_string(level);
  Engine* e = Engine::CurrentOrNull();
  if (!e || e->scenes().IndexOf(name) >= 0) return name;
  return "Level_" + std::to_string(CycleSceneNumber(level));
}

void LevelLoader::Awake() { engine().SetSingle(this); }

void LevelLoader::OnDestroy() {
  Tweens::Kill(this);
  if (Image* img = darkView.Get()) Tweens::Kill(img);
}

// Level number -------------------------------------------------------------------------------

void LevelLoader::LevelPassed() {
  LevelFlow& flow = engine().Get<LevelFlow>();
  flow.SetLevel(flow.Level() + 1);
  // After the level number: a kill between the two leaves a frag file of the passed level,
  // whose ids the next level does not have (it is set aside and the level starts as laid out).
  FragSaveLoad::ClearData();
}

// Content scene changes ----------------------------------------------------------------------

void LevelLoader::LoadRoadMap() {
  if (startLevel > 0) {
    const int lvl = startLevel;
    startLevel = 0;
    LoadLevel(lvl);
    return;
  }
  SetShadowDistance(RoadMapShadowDistance);
  StartRoutine(LoadLevelRoutine(RoadMapSceneName, SceneType::roadMap));
}

void LevelLoader::LoadLevel(int lvl) {
  // The road map's wide shadows stay until the curtain is well down over the new level.
  Tweens::DelayedCall(2.f, [this] { SetShadowDistance(LevelShadowDistance); }).SetTarget(this);
  StartRoutine(LoadLevelRoutine(LevelSceneName(lvl), SceneType::level));
}

void LevelLoader::LoadHouseScene(bool status) {
  if (!status)
    if (CameraController* cam = CameraController::Instance()) cam->SetHouseIdleView(false);
  StartRoutine(LoadHouseRoutine(status));
}

namespace {
/// Hands the memory the previous scene freed back to the system. A level's peak (thousands of
/// frags in flight, a long sale) otherwise stays resident for the rest of the run.
void ReleaseFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}
}  // namespace

// A scene that cannot be played never leaves the player in an empty world:
//   level, later in the run    Level_1's yard stands in (one error line); the level number,
//                              the player's progress, is kept
//   level, the run's first     the run stops (GameStart::fault, a quit): nothing to fall back on
//   Level_1 standing in fails  the run stops
//   road map, a later visit    the next level loads straight away (one error line)
//   road map, the first visit  the run stops
Routine LevelLoader::LoadLevelRoutine(std::string name, SceneType type) {
  FadeIn();
  co_await wait(kFadeTime);
  ChangeLevel(name, type);
  co_await WaitForLoad();
  GameStart& run = engine().Get<GameStart>();
  std::string why = LoadProblem(name);
  if (!why.empty() && type == SceneType::level) {
    if (!run.yardPlayed) {
      StopRun(why + "; the run cannot start without its first yard");
      co_return;
    }
    if (name == kFallbackLevelScene) {
      StopRun(why + "; there is no yard left to play");
      co_return;
    }
    Log::Error("LevelLoader: level scene \"", name, "\" cannot be played (", why, "); playing \"",
               kFallbackLevelScene, "\" in its place");
    SceneManager& scenes = engine().scenes();
    if (scenes.GetSceneByName(name)) scenes.UnloadSceneAsync(name);  // emptied by its check
    sceneName_ = kFallbackLevelScene;
    loadSceneAsync_ = scenes.LoadSceneAsync(kFallbackLevelScene, LoadSceneMode::Additive);
    co_await WaitForLoad();
    if (std::string fallback = LoadProblem(kFallbackLevelScene); !fallback.empty()) {
      StopRun("level scene \"" + name + "\" cannot be played (" + why + "), nor \"" + kFallbackLevelScene +
              "\" in its place (" + fallback + "); there is no yard left to play");
      co_return;
    }
  }
  if (!why.empty() && type == SceneType::roadMap) {
    if (!run.roadMapShown) {
      StopRun(why + "; the run cannot start without its road map");
      co_return;
    }
    const int level = engine().Get<LevelFlow>().Level();
    Log::Error("LevelLoader: the road map cannot be shown (", why, "); going straight to level ", level);
    SceneManager& scenes = engine().scenes();
    if (scenes.GetSceneByName(name)) scenes.UnloadSceneAsync(name);
    LoadLevel(level);  // under the curtain, still down
    co_return;
  }
  if (type == SceneType::level) run.yardPlayed = true;
  if (type == SceneType::roadMap) run.roadMapShown = true;
  ReleaseFreedMemory();
  FadeOut();
}

std::string LevelLoader::LoadProblem(const std::string& name) const {
  if (!loadSceneAsync_) return "scene \"" + name + "\" is not in the scene list";
  if (std::string why = ContentScenes::LoadFailure(engine(), name); !why.empty()) return why;
  if (loadSceneAsync_->failed) return "scene \"" + name + "\" could not be loaded";
  return "";
}

void LevelLoader::StopRun(const std::string& why) {
  GameStart& run = engine().Get<GameStart>();
  if (!run.fault.empty()) return;
  run.fault = why;
  Log::Error(why);
  engine().RequestQuit();
}

void LevelLoader::ChangeLevel(const std::string& name, SceneType type) {
  SceneChanged(type);
  SceneManager& scenes = engine().scenes();
  if (!sceneName_.empty() && scenes.GetSceneByName(sceneName_)) scenes.UnloadSceneAsync(sceneName_);
  sceneName_ = name;
  engine().Get<LevelFlow>().sceneType = type;
  loadSceneAsync_ = scenes.LoadSceneAsync(name, LoadSceneMode::Additive);
  if (!loadSceneAsync_) Log::Error("LevelLoader: no scene \"" + name + "\" in the scene list");
}

Routine LevelLoader::LoadHouseRoutine(bool status) {
  FadeIn();
  co_await wait(kFadeTime);
  SceneManager& scenes = engine().scenes();
  // The level scene actually played (past the cycle the road map picks an authored one).
  const std::string levelScene =
      (sceneType() == SceneType::level && !sceneName_.empty()) ? sceneName_
                                                               : LevelSceneName(engine().Get<LevelFlow>().Level());
  if (!status && sceneName_.empty()) {
    // The run began in the house: the yard comes the level's way, which knows a first yard.
    if (scenes.GetSceneByName(HouseSceneName)) scenes.UnloadSceneAsync(HouseSceneName);
    keys::IsInHouseScene.Set(0);
    OnHouseScenLoaded();
    LoadLevel(engine().Get<LevelFlow>().Level());
    co_return;
  }
  const std::string& from = status ? levelScene : std::string(HouseSceneName);
  const std::string& to = status ? std::string(HouseSceneName) : levelScene;
  if (scenes.GetSceneByName(from)) scenes.UnloadSceneAsync(from);
  loadSceneAsync_ = scenes.LoadSceneAsync(to, LoadSceneMode::Additive);
  if (!loadSceneAsync_) Log::Error("LevelLoader: no scene \"" + to + "\" in the scene list");
  keys::IsInHouseScene.Set(status ? 1 : 0);
  co_await WaitForLoad();
  if (std::string why = status ? LoadProblem(HouseSceneName) : ""; !why.empty()) {
    // No house to stand in: the player goes back to the yard rather than into an empty world.
    Log::Error("LevelLoader: the house cannot be entered (", why, "); back to level ",
               engine().Get<LevelFlow>().Level());
    if (scenes.GetSceneByName(HouseSceneName)) scenes.UnloadSceneAsync(HouseSceneName);
    keys::IsInHouseScene.Set(0);
    OnHouseScenLoaded();
    LoadLevel(engine().Get<LevelFlow>().Level());
    co_return;
  }
  FadeOut();
  OnHouseScenLoaded();
}

Routine LevelLoader::WaitForLoad() {
  // A failed request (unknown name) lifts the curtain again rather than leaving the screen black.
  while (loadSceneAsync_ && !loadSceneAsync_->isDone) co_await nextFrame();
}

// Curtain ------------------------------------------------------------------------------------

Image* LevelLoader::Curtain() {
  if (Image* img = darkView.Get()) return img;
  GameObject* root = engine().CreateObject("DarkViewCanvas", &transform());
  root->AddComponent<Canvas>()->sortingOrder = kCurtainSortingOrder;
  root->AddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
  GameObject* go = engine().CreateObject("DarkView", &root->transform());
  RectTransform* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->sizeDelta = {0, 0};
  Image* img = go->AddComponent<Image>();
  img->color = Color{0.02f, 0.02f, 0.03f, 0};
  go->SetActive(false);
  darkView = img;
  return img;
}

TweenRef LevelLoader::FadeCurtain(float alpha) {
  Image* img = Curtain();
  Tweens::Kill(img);
  Ref<Image> ref(img);
  return Tweens::FadeAlpha([ref] { return ref ? ref->color : Color{}; },
                           [ref](const Color& c) {
                             if (ref) ref->color = c;
                           },
                           alpha, kFadeTime)
      .SetEase(Ease::Linear)
      .SetTarget(img);
}

void LevelLoader::FadeIn() {
  Curtain()->gameObject().SetActive(true);
  FadeCurtain(1.f);
}

void LevelLoader::FadeOut() {
  Ref<Image> ref(Curtain());
  FadeCurtain(0.f).OnComplete([ref] {
        if (ref) ref->gameObject().SetActive(false);
      });
}

void LevelLoader::SetShadowDistance(float d) {
  if (RenderSettings* rs = engine().Find<RenderSettings>()) {
    rs->shadowDistance = d;
    return;
  }
  engine().Get<RenderSettings>().shadowDistance = d;
}

}  // namespace junk
