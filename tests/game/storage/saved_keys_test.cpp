// The saved progress read back through the game's own readers: a fresh install, values the
// game wrote itself, and values of the wrong type (an older or hand-edited store) that must
// read as the key's default instead of a garbage number.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/store/prefs.h"
#include "game/coordinator/game_manager.h"
#include "game/core/upgrade_item.h"
#include "game/levels/level_loader.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

class SavedKeysTest : public EngineTest {
 protected:
  // The coordinator with the three upgrade lines of the game, woken and started.
  GameManager* StartGame() {
    scrape = std::make_unique<ScrapeUpgrade>();
    scrape->upgradeName = "Scrape";
    scrape->upgradeDataList = {{0, 1.f}, {100, 1.5f}, {200, 2.5f}, {400, 3.5f}};
    trunk = std::make_unique<TrunkUpgrade>();
    trunk->upgradeName = "Trunk";
    trunk->upgradeDataList = {{0, 10}, {150, 15}, {300, 20}, {450, 25}};
    GameObject* go = Make("GameManager");
    go->SetActive(false);
    gm = go->AddComponent<GameManager>();
    gm->upgrades = {scrape.get(), trunk.get()};
    go->SetActive(true);
    Frames(1);
    return gm;
  }

  GameManager* gm = nullptr;
  std::unique_ptr<ScrapeUpgrade> scrape;
  std::unique_ptr<TrunkUpgrade> trunk;
};

// What the game reads at start, in one row per store state.
struct Progress {
  float money, gem;
  int level;
  LevelStage stage;
  int scrapeLevel, trunkLevel;
  bool inHouse;
};

TEST_F(SavedKeysTest, ProgressReadsAsSavedOrAsItsDefault) {
  struct Case {
    const char* name;
    std::function<void()> store;
    Progress expected;
  };
  const Case cases[] = {
      {"fresh install", [] {}, {0, 0, 1, LevelStage::Scrape, 0, 0, false}},
      {"saved by the game",
       [] {
         Prefs::SetFloat("Game.Currency.Money", 812.5f);
         Prefs::SetFloat("Game.Currency.Gem", 7);
         Prefs::SetInt("level", 4);
         Prefs::SetInt("LevelStage", 1);
         Prefs::SetInt("Game.Upgrade.Scrape", 2);
         Prefs::SetInt("Game.Upgrade.Trunk", 3);
         Prefs::SetInt("isInHouseScene", 1);
       },
       {812.5f, 7, 4, LevelStage::Renovation, 2, 3, true}},
      {"wrong types read as defaults",
       [] {
         Prefs::SetString("Game.Currency.Money", "812.5");
         Prefs::SetString("Game.Currency.Gem", "lots");
         Prefs::SetString("level", "4");
         Prefs::SetFloat("LevelStage", 1.f);
         Prefs::SetFloat("Game.Upgrade.Scrape", 2.f);
         Prefs::SetString("Game.Upgrade.Trunk", "");
         Prefs::SetString("isInHouseScene", "1");
       },
       {0, 0, 1, LevelStage::Scrape, 0, 0, false}},
      // An int where a float belongs is the same number.
      {"ints for float balances",
       [] {
         Prefs::SetInt("Game.Currency.Money", 250);
         Prefs::SetInt("Game.Currency.Gem", 3);
       },
       {250, 3, 1, LevelStage::Scrape, 0, 0, false}},
      // A stage the game never writes starts the level from its scrape stage.
      {"values out of range",
       [] { Prefs::SetInt("LevelStage", 9); },
       {0, 0, 1, LevelStage::Scrape, 0, 0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine = std::make_unique<Engine>();
    c.store();
    StartGame();
    const Progress& e = c.expected;
    EXPECT_FLOAT_EQ(gm->MoneyBalance(), e.money);
    EXPECT_FLOAT_EQ(gm->GemBalance(), e.gem);
    EXPECT_EQ(Engine::Current().Get<LevelFlow>().Level(), e.level);
    EXPECT_EQ(gm->GetLevelStage(), e.stage);
    EXPECT_EQ(scrape->upgradeLevel, e.scrapeLevel);
    EXPECT_EQ(trunk->upgradeLevel, e.trunkLevel);
    EXPECT_EQ(Engine::Current().Get<LevelFlow>().IsInHouseScene(), e.inHouse);
  }
}

TEST_F(SavedKeysTest, ASaveWritesTheCatalogueKeysWithTheirTypes) {
  StartGame();
  gm->UpdateMoney(120, false);
  gm->saveBook().SavedData();
  EXPECT_EQ(Prefs::Store().TypeOf("Game.Currency.Money"), SettingsStore::Type::Float);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Game.Currency.Money"), 120);
  EXPECT_EQ(Prefs::Store().TypeOf("Game.Currency.Gem"), SettingsStore::Type::Float);
  EXPECT_EQ(Prefs::Store().TypeOf("Game.Upgrade.Scrape"), SettingsStore::Type::Int);
  EXPECT_EQ(Prefs::Store().TypeOf("Game.Upgrade.Trunk"), SettingsStore::Type::Int);
  Engine::Current().Get<LevelFlow>().SetLevel(3);
  EXPECT_EQ(Prefs::Store().TypeOf("level"), SettingsStore::Type::Int);
  gm->SetLevelStage(LevelStage::Decoration);
  EXPECT_EQ(Prefs::GetInt("LevelStage", -1), 2);
}

}  // namespace
}  // namespace junk::test
