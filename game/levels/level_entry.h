// Entering a level until the road map and the level flow exist: right after start-up it
// loads the level to play (the --level choice, else the saved level number), and when a level
// scene has loaded it stands the actor at the truck and lets it walk.
#pragma once
#include "engine/core/engine.h"

namespace junk {

/// How this run starts, set by the front end before the main scene loads.
struct GameStart : EngineSystem {
  using EngineSystem::EngineSystem;
  int level = 0;  // 0: the saved level number
};

class LevelEntry : public Component {
 public:
  void Awake() override;
  void Start() override;

  /// Where the actor stands when the level begins: the truck's start marker, else the origin.
  static Vec3 StartPosition(Scene& level);

 private:
  void OnLevelLoaded(Scene& scene);
  ScopedConnection sceneLoaded_;
};

}  // namespace junk
