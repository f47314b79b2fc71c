// The upgrade shop: the three upgrade lines on sale at the truck's upgrade zone, the buttons'
// states, and the buying flow (with money, or for a rewarded video when money is short).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "game/core/upgrade_item.h"

namespace junk {

class UpgradeShop : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;

  /// The upgrade lines, indexed by UpgradeKind.
  std::vector<Ref<UpgradeItem>> upgrades;
  /// Per line: a press of its button is accepted.
  std::array<bool, kUpgradeKinds> canClickeRV{true, true, true};
  /// Per line: when money is short, its button offers the upgrade for a rewarded video.
  std::array<bool, kUpgradeKinds> btnsCanBeRV{false, false, false};
  /// The lowest next-level price among the lines.
  float shopUbgradeMinPrise = 0;

  /// The line of `kind`, or null when the shop has none.
  UpgradeItem* Line(UpgradeKind kind) const;
  /// The price of the next level of `kind` (0 for a missing line).
  int NextPrice(UpgradeKind kind) const;

  /// The button "Scrape", "Trunk" or "Scale" was pressed (anything else acts on the scrape
  /// line): buys the next level with money, or offers it for a video.
  void OnUpgradeFromButton(const std::string& info);
  /// Refreshes every line's button and the cheapest next price.
  void UpgradeAllButtonState();
  /// Raises EnoughMoneyToUpgrade.
  void CheskEnoughMoneyToUpgrade();

  /// After every upgrade bought, with money or a video, with the upgraded line.
  Event<UpgradeItem&> OnUpgrade;
  /// After every money change and button refresh: money is above the cheapest next level.
  Event<bool> EnoughMoneyToUpgrade;

 private:
  void Bought(UpgradeItem& item);
};

}  // namespace junk
