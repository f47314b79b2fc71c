// Currencies: the named balances the wallet keeps for money and gems.
#pragma once
#include <functional>
#include <string>

namespace junk {

/// A named float balance with a change callback.
class IGameCurrency {
 public:
  virtual ~IGameCurrency() = default;
  virtual const std::string& Name() const = 0;
  virtual float Value() const = 0;
  virtual void AddValue(float count) = 0;
  /// Called with the new balance after every change (and once at construction).
  std::function<void(float)> OnValueChanged;
};

/// A currency that never goes below 0: spending more than the balance leaves 0.
/// The largest balance a currency holds: what the HUD shows in whole coins and the prices are
/// computed against stay exact and far from overflow.
inline constexpr float kMaxBalance = 1e9f;

/// `v` made a usable balance: NaN and negatives give 0, anything above kMaxBalance gives it.
float SaneBalance(float v);

class Money : public IGameCurrency {
 public:
  Money(std::string name, float value, std::function<void(float)> onChanged = {});
  const std::string& Name() const override { return name_; }
  float Value() const override { return value_; }
  void AddValue(float count) override;

 private:
  std::string name_;
  float value_;
};

}  // namespace junk
