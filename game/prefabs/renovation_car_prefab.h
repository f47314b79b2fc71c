// The factory of the renovation car: a low-poly pick-up with a cab, an open load bed and a
// hinged tailgate, two crates in the bed, exhaust smoke, the lock and the label of the teaser,
// the burst and the view of its unlock show.
#pragma once
#include "engine/core/engine.h"

namespace junk::prefabs {

/// Registers "RenovationCar". Params:
///   "unlockIndex"  0 the renovation car (default), 1 the decoration car
///   "standOffset"  where it stops when it drives in, in its own axes from where it is placed
///                  (default [0, 0, 12]: 12 m ahead)
///   "paint"        body colour (default a sky blue)
/// The car faces +Z; placed as a top-level object it parks where it is placed and, when it
/// drives off, hides itself; placed under a starter it hides the starter.
void RegisterRenovationCarPrefab(Engine& e);

/// Builds one car under `parent` (the factory of "RenovationCar").
GameObject* RenovationCarPrefab(Engine& e, Transform* parent, const nlohmann::json& p);

}  // namespace junk::prefabs
