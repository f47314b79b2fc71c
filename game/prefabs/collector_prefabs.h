// Factories of the collectors a level places: the magnet booster and the left-frags pile.
#pragma once
#include "engine/core/engine.h"

namespace junk::prefabs {

/// Registers "MagnetCollector" and "CollectorLeftFrags". Both stand where the pile goes;
/// "sweepFrom" and "sweepTo" ([x, y, z] from the collector) are where the sweep runs, "sweepSize" the
/// sweeping box, "slots" the pile's places (1 to 200). "MagnetCollector" takes "free" (the
/// tutorial's magnet, offered free once).
void RegisterCollectorPrefabs(Engine& e);

}  // namespace junk::prefabs
