// The audible back end of Audio: SDL2_mixer on the default sound device. Only the windowed app
// installs it; headless runs and tests keep the silent one and open no device.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/audio.h"

namespace junk::audio_sdl {

/// Opens the sound device. Null, with the reason in `why`, when there is none or it fails.
std::unique_ptr<AudioBackend> OpenMixer(std::string& why);

/// Gives `audio` the mixer back end. When no device can be opened the game stays silent and
/// one warning says why; returns whether sound will be heard.
bool InstallMixer(Audio& audio);

}  // namespace junk::audio_sdl
