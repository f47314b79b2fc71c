#include "game/core/currency.h"

namespace junk {

Money::Money(std::string name, float value, std::function<void(float)> onChanged)
    : name_(std::move(name)), value_(value) {
  OnValueChanged = std::move(onChanged);
  if (OnValueChanged) OnValueChanged(value_);
}

void Money::AddValue(float count) {
  value_ += count;
  if (value_ <= 0) value_ = 0;
  if (OnValueChanged) OnValueChanged(value_);
}

}  // namespace junk
