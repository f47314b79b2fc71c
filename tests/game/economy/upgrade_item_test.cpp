// Upgrade lines: records past the table, the head-size curve, buying past the last row, and
// the saved level.
#include "game/core/upgrade_item.h"

#include "engine/store/prefs.h"
#include "game/coordinator/game_manager.h"
#include "tests/support/probe.h"

namespace junk {
namespace {

using UpgradeItemTest = test::EngineTest;

// Five rows, the last at 50 cargo for 900; each level past it adds 5 cargo and 200.
void FillTrunkLine(TrunkUpgrade& t) {
  t.upgradeName = "Trunk";
  const int cargo[] = {10, 20, 30, 40, 50};
  // Prices run 100, 300, 500, 700, 900, so the step between rows equals the increment past the
  // table.
  for (int i = 0; i < 5; ++i) t.upgradeDataList.emplace_back(100 + 200 * i, cargo[i]);
  t.upgradeDataDelta = TrunkUpgradeData(200, 5);
}

// Level 4 is the last row and already counts as the maximum, yet higher levels still give a
// record. Level 7 is three steps past it: 900 + 3 * 200 = 1500 and 50 + 3 * 5 = 65.
TEST_F(UpgradeItemTest, RecordsPastTheTableAddTheIncrementPerLevel) {
  TrunkUpgrade t;
  FillTrunkLine(t);
  struct Case {
    int level;
    int price;
    int maxCargo;
    bool canUpgrade;
    bool isMax;
  } cases[] = {
      {0, 100, 10, true, false}, {3, 700, 40, true, false}, {4, 900, 50, false, true},
      {5, 1100, 55, false, true}, {7, 1500, 65, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    t.upgradeLevel = c.level;
    EXPECT_EQ(t.GetCurrentUpgradeData().Price(), c.price);
    EXPECT_EQ(t.GetCurrentUpgradeData().maxCargo, c.maxCargo);
    EXPECT_EQ(t.CanUpgrade(), c.canUpgrade);
    EXPECT_EQ(t.IsMaxLevel(), c.isMax);
  }
}

TEST_F(UpgradeItemTest, BuyingOnPastTheLastRowShowsThePriceThatWasPaid) {
  TrunkUpgrade t;
  FillTrunkLine(t);
  t.upgradeLevel = 4;
  const TrunkUpgradeData next = t.GetNextUpgradeData();
  EXPECT_EQ(next.maxCargo, 55);
  EXPECT_EQ(next.price, 1100);

  std::vector<int> told;
  ScopedConnection c = t.OnUpgrade.Subscribe([&](const TrunkUpgradeData& d) { told.push_back(d.maxCargo); });
  // CanUpgrade is advice for the caller: Upgrade doesn't check it, so whoever sells the upgrade
  // must ask first. Subscribers get the record of the level just reached, 55 cargo, not the one
  // left behind.
  t.Upgrade();  // refused by nothing, though CanUpgrade was false
  EXPECT_EQ(t.upgradeLevel, 5);
  EXPECT_EQ(told, std::vector<int>{55});
  EXPECT_EQ(t.GetCurrentUpgradeData().price, 1100);
  EXPECT_FLOAT_EQ(t.GetAmountAddAPwer(), 5.f);
}

TEST_F(UpgradeItemTest, PowerGainAndTheHeadSizeCurve) {
  ScrapeUpgrade p;
  p.upgradeDataList = {ScrapeUpgradeData(0, 10.f), ScrapeUpgradeData(50, 12.5f)};
  p.upgradeDataDelta = ScrapeUpgradeData(25, 1.5f);
  // The gain is the next record's power minus the current one's: 12.5 - 10 inside the table, and
  // the bare increment of 1.5 once the last row is reached.
  EXPECT_FLOAT_EQ(p.GetAmountAddAPwer(), 2.5f);
  p.upgradeLevel = 1;
  EXPECT_FLOAT_EQ(p.GetAmountAddAPwer(), 1.5f);
  EXPECT_FLOAT_EQ(p.GetScrapeScaleCoeff(), 0.2f);

  ScrapeScaleUpgrade s;
  s.upgradeDataList = {ScrapeScaleUpgradeData(0, 9.f), ScrapeScaleUpgradeData(40, 9.f)};
  s.upgradeDataDelta = ScrapeScaleUpgradeData(30, 9.f);
  // The curve is read at level * 0.01 and rises to 2 at input 1, so level 30 gives 0.3 * 2 = 0.6.
  // The 9s in the table are there to show up if a row's own coefficient were used.
  s.scaleByLevelCurve = AnimationCurve::Linear(0, 0, 1, 2);
  for (int level : {0, 1, 30}) {
    SCOPED_TRACE("level " + std::to_string(level));
    s.upgradeLevel = level;
    // The table's own coefficients are never used.
    EXPECT_FLOAT_EQ(s.GetCurrentUpgradeData().ScaleCoeff, level * 0.01f * 2.f);
  }
  // Price still follows the table: level 30 is 29 steps past the last row, so 40 + 29 * 30 = 910.
  EXPECT_EQ(s.GetCurrentUpgradeData().price, 40 + 29 * 30);
  EXPECT_FLOAT_EQ(s.GetAmountAddAPwer(), 0.f);
}

TEST_F(UpgradeItemTest, LevelIsSavedUnderTheLinesName) {
  ScrapeUpgrade p;
  p.upgradeName = "Scrape";
  p.Load();
  EXPECT_EQ(p.upgradeLevel, 0);  // absent key
  p.upgradeLevel = 7;
  p.Save();
  EXPECT_EQ(Prefs::GetInt("Game.Upgrade.Scrape"), 7);

  // A second object has no level in memory, so a 7 here can only come from the store.
  ScrapeUpgrade again;
  again.upgradeName = "Scrape";
  again.Load();
  EXPECT_EQ(again.upgradeLevel, 7);

  // The object still holds 7 at this point, so the load has to overwrite it with 0, not just skip
  // the bad value.
  Prefs::SetInt("Game.Upgrade.Scrape", -3);  // a damaged value
  again.Load();
  EXPECT_EQ(again.upgradeLevel, 0);
}

TEST_F(UpgradeItemTest, EachUpgradeIsWrittenWhileTheGameSaves) {
  ScrapeUpgrade p;
  p.upgradeName = "Scrape";
  p.upgradeDataList = {ScrapeUpgradeData(0, 1.f)};
  p.Upgrade();  // no coordinator: saved later by whoever owns the line
  EXPECT_FALSE(Prefs::HasKey("Game.Upgrade.Scrape"));

  GameManager* gm = Make("game")->AddComponent<GameManager>();
  // With a coordinator present, its save book decides whether an upgrade is written at once.
  gm->saveBook().WillBeSaved = false;
  p.Upgrade();
  EXPECT_FALSE(Prefs::HasKey("Game.Upgrade.Scrape"));
  gm->saveBook().WillBeSaved = true;
  p.Upgrade();
  // The stored 3 shows that the two unsaved upgrades still raised the level in memory.
  EXPECT_EQ(Prefs::GetInt("Game.Upgrade.Scrape"), 3);
}

}  // namespace
}  // namespace junk
