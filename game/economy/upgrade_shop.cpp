#include "game/economy/upgrade_shop.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/check.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/core/wallet.h"
#include "game/services/ads.h"
#include "game/services/analytics.h"
#include "game/services/sound.h"
#include "game/ui/ui.h"

namespace junk {

namespace {

// The gain of the next level as the shop shows it: one decimal when it has a fraction.
std::string PowerAddText(float v) {
  if (v == std::trunc(v)) return std::to_string(static_cast<long long>(v));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

UpgradeItem* UpgradeShop::Line(UpgradeKind kind) const {
  const auto i = static_cast<size_t>(kind);
  UpgradeItem* line = i < upgrades.size() ? upgrades[i].Get() : nullptr;
  JUNK_CHECK(!line || (kind == UpgradeKind::ScrapePower) == (dynamic_cast<ScrapeUpgrade*>(line) != nullptr),
             "the upgrade lines are out of order: index 0 must be the scrape power line");
  JUNK_CHECK(!line || (kind == UpgradeKind::TrunkCapacity) == (dynamic_cast<TrunkUpgrade*>(line) != nullptr),
             "the upgrade lines are out of order: index 1 must be the trunk line");
  return line;
}

int UpgradeShop::NextPrice(UpgradeKind kind) const {
  UpgradeItem* u = Line(kind);
  if (auto* t = dynamic_cast<TrunkUpgrade*>(u)) return t->GetNextUpgradeData().Price();
  if (auto* s = dynamic_cast<ScrapeUpgrade*>(u)) return s->GetNextUpgradeData().Price();
  if (auto* c = dynamic_cast<ScrapeScaleUpgrade*>(u)) return c->GetNextUpgradeData().Price();
  return 0;
}

void UpgradeShop::UpgradeAllButtonState() {
  shopUbgradeMinPrise = std::numeric_limits<float>::infinity();
  const float money = engine().Get<Wallet>().MoneyBalance();
  // Every line the shop sells is refreshed, the scale line too: a line left out would keep an
  // empty price and a press refused since its last video, for the rest of the run.
  for (int i = 0; i < kUpgradeKinds; ++i) {
    const auto kind = static_cast<UpgradeKind>(i);
    UpgradeItem* line = Line(kind);
    if (!line) continue;
    const int price = NextPrice(kind);
    ButtnState state = money >= price ? ButtnState::active : ButtnState::inactive;
    if (btnsCanBeRV[i] && money < price) state = ButtnState::activeRV;
    canClickeRV[i] = true;
    const std::string powerAdd = PowerAddText(line->GetAmountAddAPwer());
    if (price < shopUbgradeMinPrise) shopUbgradeMinPrise = static_cast<float>(price);
    if (UI* ui = UI::Instance()) ui->UpdateUpgradeButtonsState(line->upgradeLevel, std::to_string(price), state, i, powerAdd);
  }
  CheskEnoughMoneyToUpgrade();
}

void UpgradeShop::CheskEnoughMoneyToUpgrade() {
  EnoughMoneyToUpgrade(engine().Get<Wallet>().MoneyBalance() > shopUbgradeMinPrise);
}

void UpgradeShop::Bought(UpgradeItem& item) {
  item.Upgrade();
  ++engine().Get<RunStats>().upgradesBought;
  Sound::Play(SoundMoment::Upgrade);
  OnUpgrade(item);
}

void UpgradeShop::OnUpgradeFromButton(const std::string& info) {
  UpgradeKind kind = UpgradeKind::ScrapePower;
  std::string rvName;
  if (info == "Scrape") {
    rvName = "RV_Upgrade_Power";
  } else if (info == "Trunk") {
    kind = UpgradeKind::TrunkCapacity;
    rvName = "RV_Upgrade_Load";
  } else if (info == "Scale") {
    kind = UpgradeKind::ScrapeScale;
    rvName = "RV_Upgrade_Scale";
  }
  const auto i = static_cast<size_t>(kind);
  if (!Line(kind)) return;
  if (!canClickeRV[i]) return;  // its video is being offered: wait for the next refresh
  const int price = NextPrice(kind);
  Wallet& wallet = engine().Get<Wallet>();

  if (wallet.MoneyBalance() < price) {
    engine().Get<Analytics>().RVButtonEvent(rvName, RVButtonState::Clicked);
    canClickeRV[i] = false;
    btnsCanBeRV[i] = false;
    Ref<UpgradeItem> item = upgrades[i];
    // The video panel lives in this engine, so the shop outlives any callback it runs.
    Ads::ShowReward([this, item, rvName] {
      if (!item) return;
      Bought(*item);
      UpgradeAllButtonState();
      engine().Get<Analytics>().RVButtonEvent(rvName, RVButtonState::Watched);
    });
    return;
  }

  UpgradeItem& item = *upgrades[i];
  // The new level and the money paid for it are stored together, so a crash cannot hand the
  // upgrade out again for free; the frag file goes first, so the frags sold for that money
  // are never back on the ground after a kill.
  SaveBook& book = engine().Get<SaveBook>();
  auto buy = [&] {
    Bought(item);
    wallet.UpdateMoney(-static_cast<float>(price), true);
    if (book.WillBeSaved) wallet.SaveCurrencies();
  };
  if (book.WillBeSaved)
    book.Commit(buy);
  else
    buy();
  btnsCanBeRV[i] = true;
  UpgradeAllButtonState();
}

}  // namespace junk
