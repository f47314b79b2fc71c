/*
 * Keeps a balance within 0 and kMaxBalance on each AddValue, then hands the callback the clamped
 * result: 30 with -50 added is stored and reported as 0.
 */
#include "game/core/currency.h"

namespace junk {

Money::Money(std::string name, float value, std::function<void(float)> onChanged)
    : name_(std::move(name)), value_(value) {
  OnValueChanged = std::move(onChanged);
  if (OnValueChanged) OnValueChanged(value_);
}

float SaneBalance(float v) {
  if (!(v > 0)) return 0;  // NaN too
  return v > kMaxBalance ? kMaxBalance : v;
}

void Money::AddValue(float count) {
  value_ = SaneBalance(value_ + count);
  if (OnValueChanged) OnValueChanged(value_);
}

}  // namespace junk
