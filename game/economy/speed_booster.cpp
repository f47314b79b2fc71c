// The speed-booster strip: boost on an empty trunk, or after the trunk's send; back to the
// default speed on leaving.
#include "game/economy/speed_booster.h"

#include "engine/physics/physics.h"
#include "game/player/player.h"
#include "game/player/player_move.h"
#include "game/storage/frag_storage.h"

namespace junk {

void SpeedBoosterTrigger::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  PlayerMove* move = other.GetComponent<PlayerMove>();
  if (!move) move = other.GetComponentInParent<PlayerMove>();
  if (!move) return;
  // One boost per visit, however many of the character's colliders cross the edge.
  if (!players_.Enter(other)) return;
  playerMove = move;
  Player* player = other.GetComponentInParent<Player>();
  FragStorage* trunk = player ? player->Storage() : nullptr;
  if (!trunk || trunk->AmountCargo() == 0) {
    move->BoostSpeed();
    return;
  }
  dropConn_ = trunk->DropAnimFinished.Subscribe([this](FragStorage* s) { Storage_DropFinished(s); });
  isSubscribeBoost = true;
}

void SpeedBoosterTrigger::Storage_DropFinished(FragStorage* /*storage*/) {
  if (isSubscribeBoost) CancelPending();
  if (PlayerMove* move = playerMove.Get()) move->BoostSpeed();
}

void SpeedBoosterTrigger::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (!players_.Exit(other)) return;
  if (isSubscribeBoost) CancelPending();
  if (PlayerMove* move = playerMove.Get()) move->RestoreSpeed();
}

void SpeedBoosterTrigger::OnDisable() {
  // Switched off under the player: no boost may arrive later, and none may stay on.
  if (isSubscribeBoost) CancelPending();
  PlayerMove* move = playerMove.Get();
  if (move && !move->IsDestroying() && !players_.Empty()) move->RestoreSpeed();
  players_.Clear();
}

void SpeedBoosterTrigger::CancelPending() {
  dropConn_.Disconnect();
  isSubscribeBoost = false;
}

}  // namespace junk
