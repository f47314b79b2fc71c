// Prefab factories of the level scenes: ground, junk cars built of frags, the truck, the
// sell place and the sun.
#pragma once
#include "engine/core/engine.h"

namespace junk::prefabs {

/// Registers "Ground", "JunkCar", "Truck", "SellPlace", "Merchant", "Gem", "Sun", "Frag" and "Junk".
void RegisterLevelPrefabs(Engine& e);

}  // namespace junk::prefabs
