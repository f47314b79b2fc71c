// The shipped tuning files load, and a broken upgrade file leaves the built-in tables whole.
#include <gtest/gtest.h>

#include <fstream>

#include "game/core/assets.h"
#include "tests/engine/store/scratch.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

using AssetsTest = EngineTest;

TEST_F(AssetsTest, ShippedTablesLoad) {
  GameAssets& a = E().Get<GameAssets>();
  a.Load(JUNK_CONTENT_DIR);
  EXPECT_EQ(a.scrapeUpgrade->upgradeName, "Scrape");
  EXPECT_EQ(a.trunkUpgrade->upgradeName, "Trunk");
  EXPECT_EQ(a.scaleUpgrade->upgradeName, "Scale");
  EXPECT_EQ(a.trunkUpgrade->GetCurrentUpgradeData().maxCargo, 30);
  // An ASSERT, because with fewer than two rows the loop below would compare nothing and still
  // pass.
  ASSERT_GE(a.scrapeUpgrade->upgradeDataList.size(), 10u);
  // Prices rise level by level, and the increment carries past the table.
  for (size_t i = 1; i < a.scrapeUpgrade->upgradeDataList.size(); ++i)
    EXPECT_GT(a.scrapeUpgrade->upgradeDataList[i].price, a.scrapeUpgrade->upgradeDataList[i - 1].price);
  const int32_t last = static_cast<int32_t>(a.trunkUpgrade->upgradeDataList.size()) - 1;
  // Rows are indexed by level from zero, so level last + 2 lies two steps past the table: the
  // final row's cargo plus two deltas.
  EXPECT_EQ(a.trunkUpgrade->DataOfLevel(last + 2).maxCargo,
            a.trunkUpgrade->upgradeDataList.back().maxCargo + 2 * a.trunkUpgrade->upgradeDataDelta.maxCargo);
  // Just the order of the two values is checked, so the scale line can be retuned as long as level
  // 50 stays above level 5.
  EXPECT_GT(a.scaleUpgrade->DataOfLevel(50).ScaleCoeff, a.scaleUpgrade->DataOfLevel(5).ScaleCoeff);
  EXPECT_FLOAT_EQ(a.playerData.MoveDefaultSpeed(), 13.f);
}

TEST_F(AssetsTest, BrokenUpgradeFilesChangeNothing) {
  // The last two texts are complete files with one bad entry: a price of -5, then a curve with a
  // single point.
  const char* bad[] = {
      "nope",
      R"({"Scrape": {"table": [[0, 0]]}})",                                                   // lines missing
      R"({"Scrape": {"table": [[0, 0]]}, "Trunk": {"table": []}, "Scale": {"table": [[0,0]]}})",  // empty table
      R"({"Scrape": {"table": [[-5, 0]]}, "Trunk": {"table": [[0,30]]}, "Scale": {"table": [[0,0]]}})",
      R"({"Scrape": {"table": [[0, 0]]}, "Trunk": {"table": [[0,30]]}, "Scale": {"table": [[0,0]], "curve": [[0,1]]}})",
  };
  for (const char* text : bad) {
    GameAssets& a = E().Get<GameAssets>();
    // Read again before each load, so a text is compared with the state just before it.
    const size_t rows = a.scrapeUpgrade->upgradeDataList.size();
    std::string path = ::testing::TempDir() + "broken_upgrades.json";  // one test uses this name
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadUpgrades opens it.
    std::ofstream(path) << text;
    EXPECT_FALSE(a.LoadUpgrades(path)) << text;
    EXPECT_EQ(a.scrapeUpgrade->upgradeDataList.size(), rows) << text;
    EXPECT_EQ(a.trunkUpgrade->GetCurrentUpgradeData().maxCargo, 30) << text;
  }
}

TEST_F(AssetsTest, TunedSpeedsPastTheirRangeAreCappedWithAWarning) {
  struct Case {
    const char* text;
    float speed, minSpeed;
    int warnings;
  };
  // The cap is 100. In the second row 101 and 1e300, which is too large for a float, both come
  // down to it with one warning each. In the first the absent minimum keeps its creation value.
  // The third row sits exactly on the cap and passes silently.
  const Case cases[] = {
      {R"({"_moveDefaultSpeed": 1e30})", PlayerData::kMaxTunedSpeed, PlayerData{}.MoveMinSpeed(), 1},
      {R"({"_moveDefaultSpeed": 101, "_moveMinSpeed": 1e300})", PlayerData::kMaxTunedSpeed,
       PlayerData::kMaxTunedSpeed, 2},
      {R"({"_moveDefaultSpeed": 100, "_moveMinSpeed": 0})", 100.f, 0.f, 0},
  };
  for (const Case& c : cases) {
    const std::string path = ::testing::TempDir() + "capped_player.json";
    std::ofstream(path) << c.text;
    PlayerData data;
    LogCapture log;
    data.LoadTuning(path);
    EXPECT_FLOAT_EQ(data.MoveDefaultSpeed(), c.speed) << c.text;
    EXPECT_FLOAT_EQ(data.MoveMinSpeed(), c.minSpeed) << c.text;
    EXPECT_EQ(log.lines.size(), static_cast<size_t>(c.warnings)) << log.All();
    EXPECT_EQ(log.Count({"_moveDefaultSpeed", "100"}), c.warnings > 0 ? 1 : 0) << log.All();
  }
}

TEST_F(AssetsTest, AHugeGainInAnUpgradeTableIsRefused) {
  GameAssets& a = E().Get<GameAssets>();
  const std::string path = ::testing::TempDir() + "huge_gain_upgrades.json";
  // The other two tables are valid here, so the refusal rests on the gain of 1e30, far beyond a
  // 32-bit integer.
  std::ofstream(path) << R"({"Scrape": {"table": [[0, 0]]}, "Trunk": {"table": [[0, 1e30]]}, "Scale": {"table": [[0,0]]}})";
  LogCapture log;
  EXPECT_FALSE(a.LoadUpgrades(path));
  EXPECT_EQ(a.trunkUpgrade->GetCurrentUpgradeData().maxCargo, 30);
  EXPECT_EQ(log.Count({"Trunk.table[0]"}), 1) << log.All();
}

TEST_F(AssetsTest, LevelsFarPastTheTableNeverWrapAround) {
  TrunkUpgrade line;
  line.upgradeDataList = {{0, 30}, {1900000000, 40}};
  // The int32 limit is 2147483647. From 1900000000 in steps of 1000000 the price passes it 248
  // levels after the table, and the cargo, from 40, after 2148; both must stop there instead of
  // turning negative.
  line.upgradeDataDelta = {1000000, 1000000};
  const TrunkUpgradeData far = line.DataOfLevel(UpgradeItem::kMaxLevel);
  EXPECT_EQ(far.price, INT32_MAX);
  EXPECT_EQ(far.maxCargo, INT32_MAX);
  EXPECT_EQ(line.DataOfLevel(2).price, 1901000000) << "near levels are exact";
}

}  // namespace
}  // namespace junk::test
