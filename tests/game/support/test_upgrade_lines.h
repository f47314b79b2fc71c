// Small upgrade lines with known prices for the coordinator and HUD tests: scrape power (next
// prices 100, 200, 400, then +100), trunk capacity (150, 300, then +150) and scrape scale.
#pragma once
#include <memory>

#include "game/core/upgrade_item.h"

namespace junk::test {

struct TestUpgradeLines {
  std::unique_ptr<ScrapeUpgrade> scrapeLine = std::make_unique<ScrapeUpgrade>();
  std::unique_ptr<TrunkUpgrade> trunkLine = std::make_unique<TrunkUpgrade>();
  std::unique_ptr<ScrapeScaleUpgrade> scaleLine = std::make_unique<ScrapeScaleUpgrade>();

  TestUpgradeLines() {
    scrapeLine->upgradeName = "Scrape";
    scrapeLine->upgradeDataList = {{0, 1.f}, {100, 1.5f}, {200, 2.5f}, {400, 3.5f}};
    scrapeLine->upgradeDataDelta = {100, 1.f};
    trunkLine->upgradeName = "Trunk";
    trunkLine->upgradeDataList = {{0, 10}, {150, 15}, {300, 20}};
    trunkLine->upgradeDataDelta = {150, 5};
    scaleLine->upgradeName = "Scale";
    scaleLine->upgradeDataList = {{0, 0}, {50, 0}, {90, 0}};
    scaleLine->upgradeDataDelta = {40, 0};
  }
};

}  // namespace junk::test
