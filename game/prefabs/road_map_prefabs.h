// Prefab factories of the road-map scene (map pieces, level points, customers, the car, the
// map's overlay and the scene root) and of the main scene's level loader.
#pragma once
#include "engine/core/engine.h"

namespace junk::prefabs {

/// Registers "LevelLoader", "RoadMapRoot", "RM_Car", "RM_Customer_0".."RM_Customer_3",
/// "RM_Piece_Empty", "RM_Piece_First", "RM_PieceA_0".."RM_PieceA_2" and "RM_PieceB_0".."RM_PieceB_2".
void RegisterRoadMapPrefabs(Engine& e);

}  // namespace junk::prefabs
