// Prefab factories of the level scenes: ground, junk cars built of frags, the truck, the
// merchant and the sun.
#pragma once
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/scene.h"

namespace junk::prefabs {

/// Crowds the yards for the frame-cost benchmarks: as a level scene loads, extra junk cars
/// parked in rings outside its fence bring its frags to `factor` times the level's own, so the
/// play in the yard stays the same while the frag count grows. Not used in the game; set the
/// factor before a level loads.
class FragScale : public EngineSystem {
 public:
  explicit FragScale(Engine& e);
  static constexpr int kMax = 64;
  int factor = 1;

 private:
  void Crowd(Scene& level);
  ScopedConnection loaded_;
};

/// The merchant's coin: a gold disc on the Money layer, a solid box and a pick-up sphere (both
/// off until the coin settles on its pile) and a kinematic body.
GameObject* CoinTemplate(Engine& e, Transform* holder);

/// Registers "Ground", "JunkCar", "Truck", "Merchant", "Gem", "Sun", "Frag", "Junk" and
/// "CameraShot" (a view whose "follow" and "lookAt" are references to objects of the scene).
void RegisterLevelPrefabs(Engine& e);

}  // namespace junk::prefabs
