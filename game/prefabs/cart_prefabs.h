// Prefab factories of the carts: the cart that drives loads to the merchant and the mini cart
// that trails the trunk.
#pragma once
#include "engine/core/engine.h"

namespace junk::prefabs {

/// Registers "Cart" (params: "id", the cart's save name; "free", a tutorial cart offered
/// through the booster offer; "color") and "MiniCart" (params: "free", "color").
void RegisterCartPrefabs(Engine& e);

}  // namespace junk::prefabs
