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
  double money = 0;
  double gems = 0;
  /// Vibration impacts that reached the device output (the vibration switch let them through).
  long long hapticImpacts = 0;
};

}  // namespace junk
