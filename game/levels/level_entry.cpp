/*
 * Chooses the level to play, loads its scene beside the main one and puts the player into it.
 * Awake stores a chosen level number before Start reads the number back. Start subscribes to scene
 * loads before it requests one, so the finished load reaches OnLevelLoaded, which makes the scene
 * active, records its number, places the actor and lets it move.
 */
#include "game/levels/level_entry.h"

#include <string>

#include "game/core/game_manager.h"
#include "game/core/run_stats.h"
#include "game/levels/level_loader.h"
#include "game/player/camera_controller.h"

namespace junk {

void LevelEntry::Awake() {
  // Before anything starts, so the HUD's first look at the level number sees this one.
  GameStart* start = engine().Find<GameStart>();
  if (start && start->level > 0) LevelLoader::SetLevel(start->level);
}

void LevelEntry::Start() {
  sceneLoaded_ = engine().scenes().sceneLoaded.Subscribe([this](Scene& s, LoadSceneMode) { OnLevelLoaded(s); });
  const int level = LevelLoader::Level();
  std::string name = "Level_" + std::to_string(level);
  // Level 1 is not asked for a second time when it is the request that just failed.
  if (!engine().scenes().LoadSceneAsync(name, LoadSceneMode::Additive) && level != 1)
    engine().scenes().LoadSceneAsync("Level_1", LoadSceneMode::Additive);  // a level with no scene yet
}

Vec3 LevelEntry::StartPosition(Scene& level) {
  for (GameObject* root : level.GetRootGameObjects())
    if (root->name() == "Truck")
      if (Transform* t = root->transform().Find("PlayerStartPos")) return t->position();
  return Vec3(0);
}

void LevelEntry::OnLevelLoaded(Scene& scene) {
  if (scene.name().rfind("Level_", 0) != 0) return;
  engine().scenes().SetActiveScene(&scene);
  if (RunStats* stats = engine().Find<RunStats>()) stats->currentLevel = std::stoi(scene.name().substr(6));
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if (IGameActor* actor = gm->GetActor()) {
    actor->Reposition(StartPosition(scene));
    if (CameraController* cam = CameraController::Instance()) cam->SetTarget(actor->CameraTarget());
  }
  gm->SetActorMove(true);
}

}  // namespace junk
