// Upgrade lines: scrape power, trunk capacity and scrape head size. Each line is an authored
// table of per-level records, an increment record that carries the table past its last row,
// the current level (saved in the settings store) and an event telling its consumer about a
// new level. The lines are shared types (the scrape tool and the trunk read theirs); the shop's
// buying flow is UpgradeShop in game/economy.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace junk {

/// Anything whose next level can be bought.
/// The three upgrade lines, in the order the shop and its buttons list them.
enum class UpgradeKind { ScrapePower = 0, TrunkCapacity = 1, ScrapeScale = 2 };
inline constexpr int kUpgradeKinds = 3;

class IUpgradable {
 public:
  virtual ~IUpgradable() = default;
  virtual bool CanUpgrade() const = 0;
  virtual bool IsMaxLevel() const = 0;
  virtual void Upgrade() = 0;
};

/// A record with a price, so the shop can read the price of any line's next level.
class IUpgradeDataPrice {
 public:
  virtual ~IUpgradeDataPrice() = default;
  virtual int32_t Price() const = 0;
  virtual void SetPrice(int32_t p) = 0;
};

struct TrunkUpgradeData : IUpgradeDataPrice {
  int32_t price = 0;
  int32_t maxCargo = 0;  // trunk capacity
  TrunkUpgradeData() = default;
  TrunkUpgradeData(int32_t p, int32_t cargo) : price(p), maxCargo(cargo) {}
  int32_t Price() const override { return price; }
  void SetPrice(int32_t p) override { price = p; }
};

struct ScrapeUpgradeData : IUpgradeDataPrice {
  int32_t price = 0;
  float scrapePower = 0;  // copied into PlayerData.MovePower by the scrape tool
  ScrapeUpgradeData() = default;
  ScrapeUpgradeData(int32_t p, float power) : price(p), scrapePower(power) {}
  int32_t Price() const override { return price; }
  void SetPrice(int32_t p) override { price = p; }
};

struct ScrapeScaleUpgradeData : IUpgradeDataPrice {
  int32_t price = 0;
  float ScaleCoeff = 0;  // how much wider and longer the scrape head is
  ScrapeScaleUpgradeData() = default;
  ScrapeScaleUpgradeData(int32_t p, float coeff) : price(p), ScaleCoeff(coeff) {}
  int32_t Price() const override { return price; }
  void SetPrice(int32_t p) override { price = p; }
};

/// The base of every upgrade line. An Object, so consumers can hold it as a Ref.
class UpgradeItem : public Object, public IUpgradable {
 public:
  static constexpr const char* saveString = "Game.Upgrade.";
  /// The highest level a save may give a line; beyond it a stored level reads as this.
  static constexpr int32_t kMaxLevel = 100000;

  std::string upgradeName;
  int32_t upgradeLevel = 0;  // 0-based

  bool CanUpgrade() const override { return false; }
  bool IsMaxLevel() const override { return false; }
  /// Raises the level by one when CanUpgrade allows it (never, in the base).
  void Upgrade() override {
    if (CanUpgrade()) ++upgradeLevel;
  }
  /// Writes the level under "Game.Upgrade." + upgradeName.
  virtual void Save() const;
  /// Reads the level from the settings store; an absent key reads as level 0.
  virtual void Load();
  /// The gain the next level brings, as shown on the shop buttons.
  virtual float GetAmountAddAPwer() const { return 0; }

  std::string SaveKey() const { return saveString + upgradeName; }

 protected:
  /// Save() when the game coordinator exists and its WillBeSaved flag is set.
  void SaveIfGameSaves() const;
};

/// A line over a table of records of type D. Levels past the table add the increment record
/// once per level beyond the last row, so buying never runs out.
template <typename D>
class UpgradeLine : public UpgradeItem {
 public:
  std::vector<D> upgradeDataList;
  D upgradeDataDelta;
  /// Raised with the record of the new level after each Upgrade.
  Event<const D&> OnUpgrade;

  bool CanUpgrade() const override { return upgradeLevel + 1 < static_cast<int32_t>(upgradeDataList.size()); }
  bool IsMaxLevel() const override { return upgradeLevel >= static_cast<int32_t>(upgradeDataList.size()) - 1; }

  /// Raises the level (past the table too: callers do not check CanUpgrade), tells the
  /// consumer, and saves at once while the game coordinator is saving.
  void Upgrade() override {
    ++upgradeLevel;
    if (OnUpgrade.HasHandlers()) OnUpgrade(GetCurrentUpgradeData());
    SaveIfGameSaves();
  }

  /// The record of level `level`; an empty table gives a default record.
  virtual D DataOfLevel(int32_t level) const {
    const int32_t n = static_cast<int32_t>(upgradeDataList.size());
    if (n == 0) return D{};
    if (level < 0) level = 0;
    if (level < n) return upgradeDataList[level];
    const int32_t k = level - n + 1;
    D d = upgradeDataList.back();
    d.price = Saturate(static_cast<int64_t>(d.price) + static_cast<int64_t>(k) * upgradeDataDelta.price);
    AddDelta(d, k);
    return d;
  }
  D GetCurrentUpgradeData() const { return DataOfLevel(upgradeLevel); }
  /// `v` held within int32 (prices and capacities far past the table must not wrap around).
  static int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
  }
  D GetNextUpgradeData() const { return DataOfLevel(upgradeLevel + 1); }

 protected:
  /// Adds `k` times the increment to the line's own field of `d`.
  virtual void AddDelta(D& d, int32_t k) const = 0;
};

class TrunkUpgrade : public UpgradeLine<TrunkUpgradeData> {
 public:
  float GetAmountAddAPwer() const override {
    return static_cast<float>(GetNextUpgradeData().maxCargo - GetCurrentUpgradeData().maxCargo);
  }

 protected:
  void AddDelta(TrunkUpgradeData& d, int32_t k) const override {
    d.maxCargo = Saturate(static_cast<int64_t>(d.maxCargo) + static_cast<int64_t>(k) * upgradeDataDelta.maxCargo);
  }
};

class ScrapeUpgrade : public UpgradeLine<ScrapeUpgradeData> {
 public:
  float GetAmountAddAPwer() const override {
    return GetNextUpgradeData().scrapePower - GetCurrentUpgradeData().scrapePower;
  }
  /// How much wider the scrape head gets per power level within one tool model.
  float GetScrapeScaleCoeff() const { return 0.2f; }

 protected:
  void AddDelta(ScrapeUpgradeData& d, int32_t k) const override {
    d.scrapePower += static_cast<float>(k) * upgradeDataDelta.scrapePower;
  }
};

/// The head-size line: its coefficient always comes from the curve at level × 0.01, whatever
/// the table rows say; the table gives the prices.
class ScrapeScaleUpgrade : public UpgradeLine<ScrapeScaleUpgradeData> {
 public:
  AnimationCurve scaleByLevelCurve;

  ScrapeScaleUpgradeData DataOfLevel(int32_t level) const override {
    ScrapeScaleUpgradeData d = UpgradeLine::DataOfLevel(level);
    d.ScaleCoeff = scaleByLevelCurve.Evaluate(static_cast<float>(level) * 0.01f);
    return d;
  }

 protected:
  void AddDelta(ScrapeScaleUpgradeData&, int32_t) const override {}
};

}  // namespace junk
