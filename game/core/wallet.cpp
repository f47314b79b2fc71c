/*
 * Holds the money and gem balances from Open, which reads them from the store, until the save book
 * calls back to write them. UpdateMoney and UpdateGem copy the new balance into RunStats and raise
 * events for it. The fake-coin balance stands apart: it changes even before Open, and nothing here
 * stores it.
 */
#include "game/core/wallet.h"

#include <cmath>

#include "engine/core/log.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"

namespace junk {

int WholeCoins(float v) { return static_cast<int>(std::trunc(SaneBalance(v))); }

namespace {
// A stored balance that is not a number, negative or past kMaxBalance is not spent as it is.
float SavedBalance(const std::string& key, float stored) {
  const float v = SaneBalance(stored);
  // NaN differs even from itself, so it is reported here too.
  if (v != stored) Log::Warn("saved \"", key, "\" is ", stored, ", outside 0..", kMaxBalance, "; the balance is ", v);
  return v;
}
}  // namespace

Wallet::Wallet(Engine& e) : EngineSystem(e) {}

void Wallet::Open() {
  money_ = std::make_unique<Money>(moneyName, SavedBalance(keys::Money.key, keys::Money.Get()));
  gem_ = std::make_unique<Money>(gemName, SavedBalance(keys::Gem.key, keys::Gem.Get()));
  // A second Open replaces both currencies but must not register a second saver.
  if (!saver_.Connected()) saver_ = engine().Get<SaveBook>().AddSaver([this] { SaveCurrencies(); });
  RunStats& stats = engine().Get<RunStats>();
  stats.money = money_->Value();
  stats.gems = gem_->Value();
}

void Wallet::UpdateMoney(float count, bool updateUI) {
  if (!money_) return;
  money_->AddValue(count);
  const int balance = WholeCoins(money_->Value());
  if (updateUI) MoneyShown(balance);
  engine().Get<RunStats>().money = money_->Value();
  MoneyUpdate(balance);
}

void Wallet::UpdateMoneyUI() {
  if (money_) MoneyShown(WholeCoins(money_->Value()));
}

void Wallet::UpdateGem(float count) {
  if (!gem_) return;
  gem_->AddValue(count);
  engine().Get<RunStats>().gems = gem_->Value();
  GemShown(WholeCoins(gem_->Value()));
}

void Wallet::UpdateFakeCoins(int fakeCoinAdd) {
  fakeCoin += fakeCoinAdd;
  // Exactly -1000 is not yet bankrupt. The flag is set before the event, so a handler that changes
  // the balance again cannot raise it twice.
  if (fakeCoin < -1000 && !isBankrupt) {
    isBankrupt = true;
    OnBankrupt();
  }
  FakeCoinsChanged(fakeCoin, fakeCoinAdd);
}

void Wallet::SaveCurrencies() {
  // Before Open there is nothing to write, and the stored balances stay untouched.
  if (money_) keys::Money.Set(money_->Value());
  if (gem_) keys::Gem.Set(gem_->Value());
}

}  // namespace junk
