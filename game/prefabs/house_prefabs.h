// Prefab factory of the house scene: the house with its rooms side by side, each with its junk,
// its frag box and floor slots, its furniture choosers, its walls and its buttons.
#pragma once
#include "engine/core/engine.h"

namespace junk::prefabs {

/// Slot ids of a house room's floor: the renovation areas' numbering, in areas of their own.
inline constexpr int kHouseSlotArea = 90;
/// A house room's frag box index (clear of the levels' boxes, which count from 0).
inline constexpr int kHouseBoxIndex = 100;

/// Registers "House".
void RegisterHousePrefabs(Engine& e);

}  // namespace junk::prefabs
