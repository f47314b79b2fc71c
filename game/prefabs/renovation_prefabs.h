// Prefab factories of the renovation stage: the renovation area of a level (the customer's
// place with its tile slots, the frag boxes, the trash can, the start zone and the building
// show) and a stand-in for the renovation car until the car's own prefab is registered.
#pragma once
#include <cstdint>

#include "engine/core/engine.h"

namespace junk {
class FragsBox;
}

namespace junk::prefabs {

/// Renovation slot ids: kFirst + kPerArea x the area's id + kPerBox x the box + the slot's place
/// (from 1). Far above every frag id (FragIds), so a slot's store key never names a frag.
struct SlotIds {
  static constexpr int32_t kFirst = 2'000'000'000;
  static constexpr int32_t kPerArea = 1'000'000;
  static constexpr int32_t kPerBox = 10'000;
  static constexpr int kMaxArea = 99;
  static constexpr int kMaxBoxes = 8;
  static constexpr int kMaxSlotsPerBox = kPerBox - 1;
  static int32_t Id(int area, int box, int place) { return kFirst + kPerArea * area + kPerBox * box + place; }
};

/// Adds to `go` what every frag box has (the trigger, the ground ring, the ring gauge, the lock and
/// the check mark) and returns its FragsBox; its look, effects and slots are the caller's.
FragsBox* FragsBoxRig(Engine& e, GameObject* go, int index);

/// Registers "RenovationArea" and, unless the car's own prefab is registered, a stand-in
/// "RenovationCar".
void RegisterRenovationPrefabs(Engine& e);

}  // namespace junk::prefabs
