// The per-engine services under the coordinator: the save book's catalogue and savers, the
// wallet's balances and events, and that two engines in one process share none of it.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <set>

#include "engine/store/prefs.h"
#include "game/core/level_flow.h"
#include "game/core/save_book.h"
#include "game/core/upgrade_item.h"
#include "game/core/wallet.h"
#include "tests/engine/store/scratch.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Drives the saved keys, save book, wallet and level flow of an engine and checks values both in
// the service and in the store. Typed keys put a value into the store, a service reads it when
// opened or asked, and a save carries the balances back. The wallet's money stays 0 and ignores
// changes until Open has read the store. Events are judged by what subscribed lambdas gather in
// local variables while their connections live. The last case builds two engines of its own
// instead of using the fixture's.
class ServicesTest : public EngineTest {};

TEST_F(ServicesTest, EveryCatalogueKeyIsListedOnceAndAFreshInstallReadsTheDefaults) {
  std::set<std::string> seen;
  for (const SavedKeyInfo& k : SaveBook::Catalogue()) {
    EXPECT_TRUE(seen.insert(k.key).second) << k.key << " is listed twice";
    EXPECT_FALSE(k.meaning.empty()) << k.key;
  }
  // A fresh install: money and gems 0, the first level, the scrape stage, sound and vibration on.
  EXPECT_EQ(keys::Money.Get(), 0.f);
  EXPECT_EQ(keys::Gem.Get(), 0.f);
  EXPECT_EQ(keys::Level.Get(), 1);
  EXPECT_EQ(keys::LevelStage.Get(), 0);
  EXPECT_EQ(keys::SettingsSound.Get(), 1);
  EXPECT_EQ(keys::SettingsVibro.Get(), 1);
  EXPECT_EQ(keys::BoxIndex.Get(), -1);
  // Of appends its arguments to the prefix with no separator, so 2 and 0 after "gem" give "gem20".
  // Stored values are found by these names, so a changed format would no longer find them.
  EXPECT_EQ(keys::UpgradeLevel.Of("Scrape").key, "Game.Upgrade.Scrape");
  EXPECT_EQ(keys::GemPos.Of(2, 0).key, "gem20");
  EXPECT_EQ(keys::DecorInPos.Of(3, 1).key, "decorInPos31");
}

TEST_F(ServicesTest, SaversRunInOrderWhileSavingIsAllowedAndLeaveWithTheirConnection) {
  SaveBook& book = E().Get<SaveBook>();
  std::vector<int> ran;
  ScopedConnection first = book.AddSaver([&] { ran.push_back(1); });
  {
    ScopedConnection second = book.AddSaver([&] { ran.push_back(2); });
    book.SaveIfAllowed();
  }
  book.WillBeSaved = false;  // the tutorial holds saving off
  book.SaveIfAllowed();
  book.WillBeSaved = true;
  book.SaveIfAllowed();
  // The first call runs both savers (1, 2), the held call runs none, and the last runs only 1
  // because the end of the inner block dropped the second connection.
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 1}));
}

TEST_F(ServicesTest, TheWalletReadsAndSavesItsBalancesAndTellsTheHud) {
  keys::Money.Set(12.75f);
  keys::Gem.Set(3);
  Wallet& w = E().Get<Wallet>();
  w.UpdateMoney(5, true);  // before it is open nothing may spend
  EXPECT_EQ(w.MoneyBalance(), 0.f);
  w.Open();
  EXPECT_FLOAT_EQ(w.MoneyBalance(), 12.75f);
  std::vector<int> shown, updates;
  ScopedConnection a = w.MoneyShown.Subscribe([&](int v) { shown.push_back(v); });
  ScopedConnection b = w.MoneyUpdate.Subscribe([&](int v) { updates.push_back(v); });
  // 12.75 - 20 would be -7.25 and is held at 0. With false MoneyShown stays silent, while
  // MoneyUpdate still reports the 0.
  w.UpdateMoney(-20, false);  // more than the balance: 0, not below
  w.UpdateMoney(7.9f, true);
  // 7.9 is cut to 7 for the listeners, not rounded to 8; the balance itself keeps its fraction, as
  // the saved value below shows.
  EXPECT_EQ(shown, std::vector<int>{7});
  EXPECT_EQ(updates, (std::vector<int>{0, 7}));
  E().Get<SaveBook>().Save();  // the wallet registered its own saver when it opened
  EXPECT_FLOAT_EQ(keys::Money.Get(), 7.9f);
  EXPECT_FLOAT_EQ(keys::Gem.Get(), 3.f);
}

TEST_F(ServicesTest, BankruptcyIsDeclaredOnceButEveryChangeIsReported) {
  Wallet& w = E().Get<Wallet>();
  int bankrupt = 0;
  std::vector<std::pair<int, int>> changes;
  ScopedConnection a = w.OnBankrupt.Subscribe([&] { ++bankrupt; });
  ScopedConnection b = w.FakeCoinsChanged.Subscribe([&](int v, int add) { changes.emplace_back(v, add); });
  w.UpdateFakeCoins(-1000);  // -1000 is not below -1000
  // This brings the total to -1001, the first value below the limit, and declares bankruptcy; the
  // next call reaches -1051 and must not declare it again.
  w.UpdateFakeCoins(-1);
  w.UpdateFakeCoins(-50);
  EXPECT_EQ(bankrupt, 1);
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes.back(), std::make_pair(-1051, -50));
}

// A hand-edited or damaged store: each absurd value reads as the nearest sane one, and one
// warning names its key.
TEST_F(ServicesTest, AbsurdSavedValuesAreBroughtIntoRangeWithOneWarning) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    const char* key;
    std::function<void()> store;
    std::function<double()> read;
    double expected;
    bool readOften = false;  // read every frame: warned about once, however often read
  };
  auto level = [this] { return static_cast<double>(E().Get<LevelFlow>().Level()); };
  // The rows share one engine, so the wallet is opened again on each read to take its balance from
  // the value just stored.
  auto money = [this] {
    E().Get<Wallet>().Open();
    return static_cast<double>(E().Get<Wallet>().MoneyBalance());
  };
  auto gems = [this] {
    E().Get<Wallet>().Open();
    return static_cast<double>(E().Get<Wallet>().GemBalance());
  };
  auto upgrade = [] {
    ScrapeUpgrade line;
    line.upgradeName = "Scrape";
    line.Load();
    return static_cast<double>(line.upgradeLevel);
  };
  // NaN needs its own row: it compares false with both bounds, so a plain range check can let it
  // through. It must read as 0, while positive infinity reads as the upper limit.
  const Row rows[] = {
      {"level", [] { keys::Level.Set(2000000); }, level, LevelFlow::kMaxSavedLevel, true},
      {"level", [] { keys::Level.Set(INT_MAX); }, level, LevelFlow::kMaxSavedLevel, true},
      {"level", [] { keys::Level.Set(0); }, level, 1, true},
      {"level", [] { keys::Level.Set(-7); }, level, 1, true},
      {"Game.Currency.Money", [=] { keys::Money.Set(inf); }, money, kMaxBalance},
      {"Game.Currency.Money", [=] { keys::Money.Set(nan); }, money, 0},
      {"Game.Currency.Money", [] { keys::Money.Set(-40.f); }, money, 0},
      {"Game.Currency.Money", [] { keys::Money.Set(3e12f); }, money, kMaxBalance},
      {"Game.Currency.Gem", [=] { keys::Gem.Set(-inf); }, gems, 0},
      {"Game.Currency.Gem", [] { keys::Gem.Set(5e9f); }, gems, kMaxBalance},
      {"Game.Upgrade.Scrape", [] { keys::UpgradeLevel.Of("Scrape").Set(2000000000); }, upgrade, UpgradeItem::kMaxLevel},
      {"Game.Upgrade.Scrape", [] { keys::UpgradeLevel.Of("Scrape").Set(-3); }, upgrade, 0},
  };
  for (const Row& r : rows) {
    r.store();
    // Capturing starts after the store call, so only warnings raised by reading are counted.
    LogCapture log;
    EXPECT_EQ(r.read(), r.expected) << r.key;
    if (r.readOften) r.read();
    EXPECT_EQ(log.lines.size(), 1u) << r.key << "\n" << log.All();
    EXPECT_EQ(log.Count({std::string("\"") + r.key + "\""}), 1) << log.All();
    // Opening the wallet reads both balances, so a bad money value left behind would add a second
    // warning to the gem rows.
    Prefs::DeleteKey(r.key);
  }
  // In range: read as stored, silently.
  LogCapture quiet;
  keys::Level.Set(500000);
  keys::Money.Set(12.5f);
  EXPECT_EQ(E().Get<LevelFlow>().Level(), 500000);
  EXPECT_FLOAT_EQ(static_cast<float>(money()), 12.5f);
  EXPECT_TRUE(quiet.lines.empty()) << quiet.All();
}

TEST(ServicesApartTest, TwoEnginesInOneProcessKeepTheirOwnState) {
  Engine first;
  first.Get<LevelFlow>().UpdateFragsCount(10);
  int raised = 0;
  ScopedConnection c = first.Get<LevelFlow>().OnEnoughtFragScrap.Subscribe([&] { ++raised; });
  Engine second;
  EXPECT_EQ(second.Get<LevelFlow>().startFragsCount, 0);
  // Ten removals would bring the first engine's count of 10 down to 0 if the two shared their
  // state.
  for (int i = 0; i < 10; ++i) second.Get<LevelFlow>().OnRemoveFrag();
  EXPECT_EQ(raised, 0) << "the other engine's level is not this one's";
  EXPECT_EQ(first.Get<LevelFlow>().fragsRemainingCount, 10);
}

}  // namespace
}  // namespace junk::test
