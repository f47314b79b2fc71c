// The window's vibration device: an impact rumbles the open gamepad
// (SDL_GameControllerRumble) and the first haptic device SDL finds (SDL_Haptic). Either may
// be missing; then that part stays quiet.
#pragma once
#include <SDL.h>

#include "app/sdl_input.h"
#include "engine/input/haptics.h"

namespace junk::app {

class SdlHaptics : public HapticsDevice {
 public:
  /// Opens the haptic subsystem and its first device, if any; `input` gives the gamepad.
  explicit SdlHaptics(const SdlInput& input);
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void PlayImpact(ImpactStrength strength) override;

  /// Strength (0..1) and length in milliseconds of one impact.
  struct Pulse {
    float strength;
    Uint32 ms;
  };
  static Pulse PulseOf(ImpactStrength s);

 private:
  const SdlInput& input_;
  SDL_Haptic* haptic_ = nullptr;
  bool subsystem_ = false;
};

}  // namespace junk::app
