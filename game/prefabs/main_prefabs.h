// Prefab factories of the persistent main scene: the player, the camera rig, the interface
// with the floating joystick, and the coordinator with its signs.
#pragma once
#include "engine/core/engine.h"

namespace junk::prefabs {

/// Registers "Player", "CameraRig", "Hud" and "GameRoot" (all of them, wired together).
void RegisterMainPrefabs(Engine& e);

}  // namespace junk::prefabs
