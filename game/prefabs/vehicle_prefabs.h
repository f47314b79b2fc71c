// The factories of the assist car and its station.
#pragma once
#include "engine/core/engine.h"

namespace junk::prefabs {

/// Registers "ScrapeCar" (the drivable assist car) and "ScrapeCarRV" (its station: a parking
/// spot, a boarding zone and the camera that shows the first car; params "startOffset", the
/// offset from the spot where the car starts its drive-in).
void RegisterVehiclePrefabs(Engine& e);

}  // namespace junk::prefabs
