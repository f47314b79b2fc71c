// The trash can: takes everything the player carries, then destroys it.
#include "game/collectors/trash_can.h"

#include <limits>

#include "game/core/level_flow.h"
#include "game/player/player.h"

namespace junk {

void TrashCan::Start() {
  fragHeight = 0;
  MaxCargo = std::numeric_limits<int32_t>::max();
  // The tiles land in the container before they are destroyed: a can placed without one
  // gets its own, or what it took would never go.
  if (!container) {
    GameObject* c = engine().CreateObject("Container", &transform());
    c->transform().setLocalPosition(Vec3(0, 0.5f, 0));
    container = c;
  }
}

void TrashCan::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  LevelFlow& flow = engine().Get<LevelFlow>();
  if (flow.IsInHouseScene() || flow.GetLevelStage() != LevelStage::Renovation) return;
  Player* player = other.gameObject().GetComponentInParent<Player>();
  FragStorage* storage = player ? player->Storage() : nullptr;
  if (!storage || storage->AmountCargo() == 0) return;
  storage->SendAllToAnotherStorage(this, ItemSendType::Sequental);
  dropConn_ = storage->DropAnimFinished.Subscribe([this](FragStorage* s) { OnPlayerDropFinish(s); });
}

void TrashCan::OnPlayerDropFinish(FragStorage* /*storage*/) {
  RemoveItems();
  dropConn_.Disconnect();
}

}  // namespace junk
