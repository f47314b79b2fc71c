// Prefab factories of the world's look: the entry a scene names its district theme with.
#pragma once
#include "engine/core/engine.h"

namespace junk::prefabs {

/// Registers "LevelTheme" ({"theme": "industrial"}) and starts the themes, which from then on
/// give every loaded scene its palette.
void RegisterLookPrefabs(Engine& e);

}  // namespace junk::prefabs
