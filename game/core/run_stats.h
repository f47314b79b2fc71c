// Counters of one run of the game, read by the headless report and the progress lines.
#pragma once
#include "engine/core/engine.h"

namespace junk {

struct RunStats : EngineSystem {
  using EngineSystem::EngineSystem;
  int levelsPassed = 0;
  int currentLevel = 0;
  long long fragsScraped = 0;
  long long fragsSold = 0;
  long long upgradesBought = 0;
  long long soundsPlayed = 0;  // effects heard, or that would have been in a silent run
  double money = 0;
  double gems = 0;
  long long analyticsEvents = 0;  ///< events recorded by the analytics service (consent given)
  /// Vibration impacts that reached the device output (the vibration switch let them through).
  long long hapticImpacts = 0;
  /// Loads a cart drove to the merchant.
  long long cartTrips = 0;
  /// Rides taken in the assist car.
  long long assistCarRides = 0;
  /// Frags the assist car's front scraped off (counted in fragsScraped too).
  long long assistCarScrapes = 0;
  /// Times the magnet booster was used, and frags that the magnet and the left-frags pile gathered.
  long long magnetUses = 0;
  long long fragsCollectedByCollectors = 0;
  /// Tutorial steps completed in this run.
  long long tutorialStepsDone = 0;
  /// Renovation tiles laid on their slots, and renovation stages played to their end.
  long long renovationTilesLaid = 0;
  long long renovationsFinished = 0;
  /// Furniture placed on its spot (levels and house), house rooms restored to the end, house entries.
  long long decorItemsPlaced = 0;
  long long houseRoomsRestored = 0;
  long long houseVisits = 0;
};

}  // namespace junk
