// Prefab factories of the level scenes: ground, junk cars built of frags, the truck, the
// merchant and the sun.
#pragma once
#include "engine/core/engine.h"

namespace junk::prefabs {

/// How many times its usual frags every junk car carries: 1 in the game, more to crowd a yard
/// for the frame-cost benchmarks. Cars read it when they are built, so set it before a level loads.
struct FragScale : EngineSystem {
  using EngineSystem::EngineSystem;
  static constexpr int kMax = 64;  // ids of a car stay far below the int limit
  int factor = 1;
  /// The engine's factor, kept within 1..kMax; 1 when none was set.
  static int Of(const Engine& e);
};

/// Registers "Ground", "JunkCar", "Truck", "Merchant", "Gem", "Sun", "Frag" and "Junk".
void RegisterLevelPrefabs(Engine& e);

}  // namespace junk::prefabs
