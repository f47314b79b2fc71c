// The road map's town: the districts' buildings, trees and shores on each map piece, the
// countryside under them, the streets laid along the roads the car drives, and the clouds.
#pragma once
#include <cstdint>

#include "engine/core/engine.h"

namespace junk::prefabs {

/// The three districts the road runs through, in the order of the stage banners.
enum class TownDistrict { NewQuarter, Industry, Seaside };

/// Fills a map piece (about 104 units square, centred on `piece`) with the district's ground
/// and scenery; `seed` varies the layout between pieces of one district. Scenery that the
/// streets or a level point later need is cleared away by the streets.
void TownPiece(Engine& e, Transform* piece, TownDistrict district, uint32_t seed);

/// The look around the pieces on the road map's root: the countryside, the streets (laid once
/// the map has placed its pieces, along the car's roads from point to point) and the clouds
/// drifting over the car.
void TownAround(Engine& e, GameObject* root);

}  // namespace junk::prefabs
