/*
 * Plays each impact as the same short pulse on up to two outputs. The haptic device is opened
 * once, in the constructor, while the gamepad is asked from SdlInput at each impact, so one
 * plugged in later rumbles too.
 */
#include "app/sdl_haptics.h"

#include <algorithm>

#include "engine/core/log.h"

namespace junk::app {

SdlHaptics::SdlHaptics(const SdlInput& input) : input_(input) {
  // No haptic subsystem or no device only means no vibration beyond the gamepad's.
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  subsystem_ = true;
  if (SDL_NumHaptics() <= 0) return;
  haptic_ = SDL_HapticOpen(0);
  if (!haptic_) return;
  if (SDL_HapticRumbleSupported(haptic_) != SDL_TRUE || SDL_HapticRumbleInit(haptic_) != 0) {
    SDL_HapticClose(haptic_);
    haptic_ = nullptr;
    return;
  }
  Log::Info("vibration: ", SDL_HapticName(0) ? SDL_HapticName(0) : "haptic device");
}

SdlHaptics::~SdlHaptics() {
  // The device closes before its subsystem, and only an init that succeeded is undone.
  if (haptic_) SDL_HapticClose(haptic_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

SdlHaptics::Pulse SdlHaptics::PulseOf(ImpactStrength s) {
  switch (s) {
    case ImpactStrength::Light: return {0.25f, 25};
    case ImpactStrength::Medium: return {0.5f, 40};
    case ImpactStrength::Heavy: return {1.f, 70};
  }
  return {0.5f, 40};
}

void SdlHaptics::PlayImpact(ImpactStrength strength) {
  const Pulse p = PulseOf(strength);
  if (SDL_GameController* pad = input_.controller()) {
    // The clamp keeps the cast within 16 bits: 0.5 becomes 32767 and 1 becomes 65535.
    const auto motor = static_cast<Uint16>(std::clamp(p.strength, 0.f, 1.f) * 0xFFFF);
    SDL_GameControllerRumble(pad, motor, motor, p.ms);  // a pad without motors ignores it
  }
  if (haptic_) SDL_HapticRumblePlay(haptic_, p.strength, p.ms);
}

}  // namespace junk::app
