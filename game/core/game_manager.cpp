#include "game/core/game_manager.h"

namespace junk {

Ref<GameManager> GameManager::instance_;

GameManager* GameManager::Instance() {
  if (!instance_) {
    Engine* e = Engine::CurrentOrNull();
    if (e) instance_ = e->FindObjectOfType<GameManager>(true);
  }
  return instance_.Get();
}

void GameManager::Awake() {
  if (!instance_) instance_ = this;
}

void GameManager::OnDestroy() {
  if (instance_.Get() == this) instance_.Reset();
}

}  // namespace junk
