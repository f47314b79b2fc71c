// The coordinator's house rooms: unlocking a room at the end of a level, the pop-up offering
// it, the way into the house and what happens when the house has loaded.
#include <algorithm>

#include "engine/ui/widgets.h"
#include "game/coordinator/game_manager.h"
#include "game/coordinator/house_offer.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/house/house_manager.h"
#include "game/levels/level_loader.h"

namespace junk {

void GameManager::StartHouse() {
  crnt_unlckdRoomIndex = std::max(0, keys::HouseRoomsUnlocked.Get());
  if (!houseOffer) houseOffer = HouseOffer::Create(&transform());
  HouseOffer* offer = houseOffer.Get();
  if (!roomUnlckPopUp) roomUnlckPopUp = offer->popUp;
  if (Button* go = offer->goButton.Get())
    conns_ += go->onClick.Subscribe([this] {
      if (HouseOffer* o = houseOffer.Get()) {
        o->Hide();
        UnlockRoomByIndex(o->offeredRoom);
      }
    });
  if (Button* later = offer->laterButton.Get())
    conns_ += later->onClick.Subscribe([this] {
      if (HouseOffer* o = houseOffer.Get()) o->Hide();
    });
  if (Button* visit = offer->visitButton.Get()) conns_ += visit->onClick.Subscribe([this] { ForceMoveToHouseScene(); });
}

int GameManager::RoomForLevel(int level) const {
  const int room = level - flow().LevelStartDecoration + 1;
  return room >= 1 && room <= HouseOffer::kRooms ? room : 0;
}

void GameManager::OfferHouseRoom() {
  if (HouseOffer* offer = houseOffer.Get()) offer->stagesDone = true;
  if (isInHouseScene()) return;
  const int room = RoomForLevel(flow().Level());
  // Each room is unlocked once: a level played again (or loaded again as done) offers nothing.
  if (room <= keys::HouseRoomsUnlocked.Get()) return;
  engine().Get<SaveBook>().Commit([&] {
    keys::HouseRoomsUnlocked.Set(room);
    // Unlocked from now on, whether the player goes now or later.
    if (keys::HouseRoomStep.Of(room).Get() < 1) keys::HouseRoomStep.Of(room).Set(1);
  });
  crnt_unlckdRoomIndex = room;
  if (HouseOffer* offer = houseOffer.Get()) offer->Offer(room);
}

void GameManager::ForceMoveToHouseScene() {
  LevelLoader* loader = LevelLoader::Instance();
  if (!loader || loader->IsLoading() || isInHouseScene()) return;
  if (HouseOffer* offer = houseOffer.Get()) offer->Hide();
  // The yard is left as it stands: what it keeps on pause and quit is written now.
  engine().Get<SaveBook>().SaveIfAllowed();
  loader->LoadHouseScene(true);
}

void GameManager::UnlockNextRoom() {
  crnt_unlckdRoomIndex += 1;
  ForceMoveToHouseScene();
  new_room_unlocked = true;
}

void GameManager::UnlockRoomByIndex(int index) {
  ForceMoveToHouseScene();
  new_room_unlocked = true;
  crnt_unlckdRoomIndex = index;
}

void GameManager::OnHouseSceneLoaded() {
  if (isInHouseScene()) ++engine().Get<RunStats>().houseVisits;
  if (HouseManager* house = HouseManager::Instance(); house && new_room_unlocked && isInHouseScene())
    house->UnlockRoomByIndex(crnt_unlckdRoomIndex);
  new_room_unlocked = false;
  if (GameObject* popUp = roomUnlckPopUp.Get()) popUp->SetActive(false);
}

}  // namespace junk
