// Prefab factories of the level scenes: ground, junk cars built of frags, the truck, the
// merchant and the sun.
#pragma once
#include "engine/core/engine.h"

namespace junk::prefabs {

/// Registers "Ground", "JunkCar", "Truck", "Merchant", "Gem", "Sun", "Frag" and "Junk".
void RegisterLevelPrefabs(Engine& e);

}  // namespace junk::prefabs
