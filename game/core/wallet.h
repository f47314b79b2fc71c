// The wallet: the money and gem currencies of a running game, the fake-coin balance and
// bankruptcy. It reads its balances from the save book when opened and saves them with every
// save; the HUD learns of changes through its events.
#pragma once
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "game/core/currency.h"

namespace junk {

class Wallet : public EngineSystem {
 public:
  static constexpr const char* currencySaveString = "Game.Currency.";
  static constexpr const char* moneyName = "Money";
  static constexpr const char* gemName = "Gem";

  explicit Wallet(Engine& e);

  /// Creates both currencies from the stored balances (0 when absent). Until then the balances
  /// read 0 and changes are dropped: nothing may spend before the game has started.
  void Open();
  bool IsOpen() const { return money_ != nullptr; }

  /// Adds `count` (negative to spend) to money; the balance never goes below 0. Raises
  /// MoneyShown when `updateUI`, then MoneyUpdate.
  void UpdateMoney(float count, bool updateUI);
  /// Asks the HUD to show the money balance without changing it.
  void UpdateMoneyUI();
  /// Adds `count` to gems and shows the balance.
  void UpdateGem(float count);
  /// Adds to the fake-coin balance; far below zero the player is bankrupt (once).
  void UpdateFakeCoins(int fakeCoinAdd);

  float MoneyBalance() const { return money_ ? money_->Value() : 0.f; }
  float GemBalance() const { return gem_ ? gem_->Value() : 0.f; }
  Money* money() const { return money_.get(); }
  Money* gem() const { return gem_.get(); }
  int fakeCoin = 0;
  bool isBankrupt = false;

  /// Writes both balances.
  void SaveCurrencies();

  /// The balance the HUD should show, as whole coins.
  Event<int> MoneyShown;
  Event<int> GemShown;
  /// After every money change, with the balance truncated to whole coins.
  Event<int> MoneyUpdate;
  /// The fake-coin balance changed: the new balance and what was added.
  Event<int, int> FakeCoinsChanged;
  /// The fake-coin balance first fell below -1000.
  Event<> OnBankrupt;

 private:
  std::unique_ptr<Money> money_;
  std::unique_ptr<Money> gem_;
  ScopedConnection saver_;
};

/// A balance as the HUD and the events show it: whole coins, cut toward zero.
int WholeCoins(float v);

}  // namespace junk
