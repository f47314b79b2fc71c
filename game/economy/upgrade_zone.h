// The shop spot on the truck's floor: standing in it brings the upgrade shop up with the
// camera's close view, walking off puts the shop away, and a sign over it lights up while
// money is enough for an upgrade.
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "game/economy/zone_occupants.h"

namespace junk {

class CanvasGroup;
class Collider;
class SpriteRenderer;

class UpgradeZone : public Component {
 public:
  // Authored.
  /// The "you can buy something" sign over the zone.
  Ref<CanvasGroup> notification;
  /// The zone's floor marks, faded in when it appears.
  std::vector<Ref<SpriteRenderer>> rends;

  /// Fades the sign in when `enought`, else out, over 0.5 s.
  void OnEnoughtMoneyToUpgrade(bool enought);

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void CelebrateUpgrade();
  ScopedConnection moneyConn_;
  ScopedConnection upgradeConn_;  // a flash and confetti over the player for each upgrade
  Ref<GameObject> shopper_;       // the character that came in last
  ZoneOccupants players_;
};

}  // namespace junk
