// The factory of the skins screen and of what dresses the player.
#pragma once
#include "engine/core/engine.h"

namespace junk::prefabs {

/// Registers "Skins": the skins screen over the HUD, opened by the HUD's skins button, and the
/// skin presenter on the player. Placed in the main scene after "GameRoot".
void RegisterSkinsPrefabs(Engine& e);

}  // namespace junk::prefabs
