// The speed-booster strip: a player walking onto it with an empty trunk gets a third of its
// default speed on top; with frags aboard the boost waits until the trunk has handed them
// over. Walking off ends the boost.
#pragma once
#include "engine/core/engine.h"
#include "game/economy/zone_occupants.h"

namespace junk {

class Collider;
class FragStorage;
class PlayerMove;

class SpeedBoosterTrigger : public Component {
 public:
  // Runtime.
  /// The walking body of the player on the strip.
  Ref<PlayerMove> playerMove;
  /// A boost is waiting for the trunk's send to finish.
  bool isSubscribeBoost = false;

  /// The trunk has finished a send: the waiting boost is given.
  void Storage_DropFinished(FragStorage* storage);

  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void CancelPending();
  ScopedConnection dropConn_;
  ZoneOccupants players_;
};

}  // namespace junk
