// The house: a content scene of rooms the player restores one after another. Each room starts
// locked; unlocked, it offers a scrape of its junk, then a floor laid from a frag box in a
// chosen material, then furniture chosen on buttons and placed.
#pragma once
#include <vector>

#include "engine/core/engine.h"

namespace junk {

class RoomManager;

class HouseManager : public Component {
 public:
  std::vector<Ref<RoomManager>> Rooms;

  /// The current house's manager (none outside the house).
  static HouseManager* Instance();
  /// The room at that list position, or null past the list.
  RoomManager* GetRoom(int index) const;
  void UnlockRoomByIndex(int index);
  /// Unlocks the first room whose unlock index is `index`; false when no room has it.
  bool CheckIfRoomUnlockedByIndex(int index);
};

}  // namespace junk
