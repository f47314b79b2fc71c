#include "game/house/house_manager.h"

namespace junk {

// The house's rooms come with the house scene; until then no scene holds a manager.
HouseManager* HouseManager::Instance() { return nullptr; }
RoomManager* HouseManager::GetRoom(int /*index*/) const { return nullptr; }
void HouseManager::UnlockRoomByIndex(int index) { CheckIfRoomUnlockedByIndex(index); }
bool HouseManager::CheckIfRoomUnlockedByIndex(int /*index*/) { return false; }

}  // namespace junk
