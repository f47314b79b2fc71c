// Device vibration. Impacts go to the engine's haptics output (engine/input/haptics.h), which
// the app connects to a gamepad's rumble or a haptic device; headless it plays nothing. The
// vibration switch and the rate limits work the same either way.
#pragma once
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

namespace junk {

/// Impact strengths, as device haptics name them.
enum class HapticFeedback { Light = 0, Medium = 1, Heavy = 2 };

/// The static vibration calls of the game, kept per engine.
class Haptic : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;

  /// One light impact.
  static void Light() { Impact(HapticFeedback::Light); }
  /// One medium impact.
  static void Medium() { Impact(HapticFeedback::Medium); }
  /// One heavy impact.
  static void Heavy() { Impact(HapticFeedback::Heavy); }
  /// The tap feedback of interface buttons: a medium impact.
  static void ButtonHaptic() { Impact(HapticFeedback::Medium); }
  /// One impact, then none for `interval` real seconds however often it is asked for.
  static void HapticWithInterval(HapticFeedback feedback, float interval);
  /// An impact every `interval` seconds until KillIntensiveHaptic.
  static void Intensive(HapticFeedback feedback, float interval);
  /// Stops the repeated impact of Intensive.
  static void KillIntensiveHaptic();

  /// Vibration allowed (the settings panel sets it from "Settings.Vibro"). Turning it off
  /// silences every impact at once, the repeated one of Intensive included.
  static void SetEnabled(bool enable) { Self().enableHaptic = enable; }
  static bool Enabled() { return Self().enableHaptic; }

  /// Impacts of one strength that reached the device output.
  static int64_t Count(HapticFeedback f) { return Self().counts_[static_cast<int>(f)]; }
  static int64_t TotalCount() { return Count(HapticFeedback::Light) + Count(HapticFeedback::Medium) + Count(HapticFeedback::Heavy); }

  bool enableHaptic = true;

 private:
  static Haptic& Self() { return Engine::Current().Get<Haptic>(); }
  static void Impact(HapticFeedback f);
  double blockedUntil_ = -1;  // unscaled time before which HapticWithInterval stays quiet
  int64_t counts_[3] = {0, 0, 0};
  SequenceRef intensive_;
};

}  // namespace junk
