#include "game/levels/level_loader.h"

#include "engine/store/prefs.h"

namespace junk {

Ref<LevelLoader> LevelLoader::instance_;

LevelLoader* LevelLoader::Instance() {
  static Engine::FindMemo memo;
  if (instance_) return instance_.Get();
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindOnce(instance_, memo) : nullptr;
}

int LevelLoader::Level() { return Prefs::GetInt("level", 1); }

void LevelLoader::SetLevel(int level) { Prefs::SetInt("level", level); }

void LevelLoader::Awake() {
  if (!instance_) instance_ = this;
}

void LevelLoader::OnDestroy() {
  if (instance_.Get() == this) instance_.Reset();
}

}  // namespace junk
