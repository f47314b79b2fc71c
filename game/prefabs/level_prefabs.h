// Prefab factories of the level scenes: ground, junk cars built of frags, the truck, the
// merchant and the sun.
#pragma once
#include <climits>
#include <cstdint>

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
  explicit FragScale(Engine& e) : EngineSystem(e) {}
  static constexpr int kMax = 64;
  int factor = 1;

  /// Adds the wrecks to a level scene that has just loaded (FragIds calls it, then numbers
  /// the wrecks' frags after the level's own).
  void Crowd(Scene& level);
};

/// Frag ids, given as a level scene loads: kFirst + kPerScene x the scene's build index + the
/// frag's place in the scene (1, 2, ... in hierarchy order; crowding wrecks after the level's
/// own frags). So they are never 0, differ between levels, and are the same in every run of the
/// same level file. Saved frag records name these ids: a frag file naming an id the level does
/// not have (written before ids were given so, or for another level) is set aside with one
/// line, and the level's frags start as the file lays them out.
class FragIds : public EngineSystem {
 public:
  static constexpr int32_t kFirst = 1'000'000'000;
  static constexpr int32_t kPerScene = 10'000'000;
  static constexpr int kMaxScene = (INT32_MAX - kFirst) / kPerScene - 1;

  explicit FragIds(Engine& e);
  /// The id of the frag at `place` (from 1) in the scene with build index `scene`; 0 when out of range.
  static int32_t Id(int scene, int place);

 private:
  void OnLoaded(Scene& level);
  ScopedConnection loaded_;
};

/// The merchant's coin: a gold disc on the Money layer, a solid box and a pick-up sphere (both
/// off until the coin settles on its pile) and a kinematic body.
GameObject* CoinTemplate(Engine& e, Transform* holder);

/// Registers "Ground", "JunkCar", "Truck", "Merchant", "Gem", "Sun", "Frag", "Junk",
/// "CameraShot" (a view whose "follow" and "lookAt" are references to objects of the scene) and
/// the yard's dressing ("YardDressing", yard_prefabs.h).
void RegisterLevelPrefabs(Engine& e);

}  // namespace junk::prefabs
