// Vibration output. The game asks for impacts here; the front end plugs in the device that
// plays them (a gamepad's rumble, a haptic device). Without a device an impact is counted
// and goes nowhere, which is what headless runs and tests get.
#pragma once
#include <cstdint>

#include "engine/core/engine.h"

namespace junk {

/// How hard one impact is, as phone haptics name them.
enum class ImpactStrength : uint8_t { Light = 0, Medium = 1, Heavy = 2 };

/// A device that plays impacts. Implemented by the front end; must outlive its registration
/// (call Haptics::SetDevice(nullptr) before destroying it).
class HapticsDevice {
 public:
  virtual ~HapticsDevice() = default;
  virtual void PlayImpact(ImpactStrength strength) = 0;
};

/// The engine's vibration output: forwards impacts to the registered device.
class Haptics : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;

  /// The device impacts go to; null for none.
  void SetDevice(HapticsDevice* device) { device_ = device; }
  HapticsDevice* device() const { return device_; }

  /// One impact: to the device, if there is one. Counted either way.
  void Impact(ImpactStrength strength) {
    ++impacts_;
    if (device_) device_->PlayImpact(strength);
  }
  /// Impacts asked for since the engine started.
  int64_t impacts() const { return impacts_; }

 private:
  HapticsDevice* device_ = nullptr;
  int64_t impacts_ = 0;
};

}  // namespace junk
