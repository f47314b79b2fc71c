// The physics layers and tags the game uses, by name.
#pragma once
#include "engine/core/object.h"

namespace junk {

namespace GameLayers {
inline constexpr int kActor = 3;        // "Actor": the character and the assist car
inline constexpr int kCollectFrag = 6;  // "CollectFrag": frags lying ready to be picked up
inline constexpr int kScrap = 7;        // "Scrap": junk car bodies
inline constexpr int kStoneFrag = 8;    // "StoneFrag": frags still sitting on a junk car
inline constexpr int kMoney = 9;        // "Money": coins and gems on the ground
inline constexpr int kGround = 10;      // "Ground": floor and static level geometry
inline constexpr int kTool = 11;        // "Tool": the scraping tool's head
inline constexpr int kZone = 12;        // "Zone": sell places, upgrade and exit zones

/// Names the layers above (safe to call more than once).
inline void Install() {
  Layers::Define(kActor, "Actor");
  Layers::Define(kCollectFrag, "CollectFrag");
  Layers::Define(kScrap, "Scrap");
  Layers::Define(kStoneFrag, "StoneFrag");
  Layers::Define(kMoney, "Money");
  Layers::Define(kGround, "Ground");
  Layers::Define(kTool, "Tool");
  Layers::Define(kZone, "Zone");
}
}  // namespace GameLayers

}  // namespace junk
