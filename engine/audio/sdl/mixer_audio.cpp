// SDL2_mixer back end. Channel 0 is kept for the music loop; the other channels form one
// group that effects take. Pitch is not something SDL2_mixer can change on a playing chunk,
// so every effect is loaded as a few resampled copies and a play takes the nearest one.
#include "engine/audio/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace junk::audio_sdl {

namespace {

constexpr int kMusicChannel = 0;
constexpr int kEffectGroup = 1;
// Copies of each effect, a little over a semitone apart: plenty for the small variations asked for.
constexpr std::array<float, 7> kPitches = {0.84f, 0.89f, 0.94f, 1.f, 1.06f, 1.12f, 1.19f};

Mix_Chunk* ChunkOf(const synth::SoundBuffer& b) {
  const std::vector<uint8_t> wav = synth::EncodeWav16(b);
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  if (!rw) return nullptr;
  // Converted to the device's own format here, once.
  return Mix_LoadWAV_RW(rw, 1);
}

// ALSA reports a missing sound card with several lines of its own on stderr before SDL gets
// to say so; the game says it once itself. ALSA is loaded by SDL at run time, so its error
// hook is looked up there too (and left alone when SDL uses another driver).
void AlsaQuiet(const char*, int, const char*, int, const char*, ...) {}
void QuietAlsa() {
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver || std::string(driver) != "alsa") return;
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(AlsaQuiet);
  dlclose(lib);  // SDL still holds it
}

int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

class MixerAudio : public AudioBackend {
 public:
  ~MixerAudio() override {
    if (!opened_) return;
    Mix_HaltChannel(-1);
    for (auto& [id, copies] : effects_)
      for (Mix_Chunk* c : copies)
        if (c) Mix_FreeChunk(c);
    if (music_) Mix_FreeChunk(music_);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const char* Name() const override { return "SDL2_mixer"; }
  bool WantsSamples() const override { return true; }

  void Load(int id, const synth::SoundBuffer& samples) override {
    auto& copies = effects_[id];
    for (Mix_Chunk* c : copies)
      if (c) Mix_FreeChunk(c);
    for (size_t i = 0; i < kPitches.size(); ++i)
      copies[i] = ChunkOf(kPitches[i] == 1.f ? samples : synth::Resample(samples, kPitches[i]));
  }

  void Play(int id, float volume, float pitch) override {
    if (muted_) return;
    auto it = effects_.find(id);
    if (it == effects_.end()) return;
    size_t best = 0;
    for (size_t i = 1; i < kPitches.size(); ++i)
      if (std::fabs(kPitches[i] - pitch) < std::fabs(kPitches[best] - pitch)) best = i;
    Mix_Chunk* chunk = it->second[best];
    if (!chunk) return;
    const int channel = Mix_GroupAvailable(kEffectGroup);
    if (channel < 0) return;  // every effect channel busy: this one is not heard
    Mix_Volume(channel, MixVolume(volume));
    Mix_PlayChannel(channel, chunk, 0);
  }

  void LoadMusic(const synth::SoundBuffer& samples) override {
    Mix_HaltChannel(kMusicChannel);
    if (music_) Mix_FreeChunk(music_);
    music_ = ChunkOf(samples);
    if (playing_) Begin();
  }
  void StartMusic(float volume) override {
    musicVolume_ = volume;
    playing_ = true;
    Begin();
  }
  void StopMusic() override {
    playing_ = false;
    Mix_HaltChannel(kMusicChannel);
  }
  void SetMuted(bool muted) override {
    muted_ = muted;
    if (muted) {
      Mix_HaltGroup(kEffectGroup);
      Mix_Pause(kMusicChannel);
    } else {
      Mix_Resume(kMusicChannel);
    }
  }

  bool Open(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
      return false;
    }
    QuietAlsa();
    if (Mix_OpenAudio(synth::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
      why = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    const int channels = 1 + Audio::kMaxVoices;
    Mix_AllocateChannels(channels);
    Mix_ReserveChannels(1);
    Mix_GroupChannels(1, channels - 1, kEffectGroup);
    opened_ = true;
    return true;
  }

 private:
  void Begin() {
    if (!music_) return;
    Mix_Volume(kMusicChannel, MixVolume(musicVolume_));
    Mix_PlayChannel(kMusicChannel, music_, -1);
    if (muted_) Mix_Pause(kMusicChannel);
  }

  std::map<int, std::array<Mix_Chunk*, kPitches.size()>> effects_;
  Mix_Chunk* music_ = nullptr;
  float musicVolume_ = 0.3f;
  bool playing_ = false;
  bool muted_ = false;
  bool opened_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenMixer(std::string& why) {
  auto mixer = std::make_unique<MixerAudio>();
  if (!mixer->Open(why)) return nullptr;
  return mixer;
}

bool InstallMixer(Audio& audio) {
  std::string why;
  std::unique_ptr<AudioBackend> mixer = OpenMixer(why);
  if (!mixer) {
    Log::Warn("sound: no audio device (", why.empty() ? "unknown reason" : why, "); playing silently");
    return false;
  }
  audio.SetBackend(std::move(mixer));
  return true;
}

}  // namespace junk::audio_sdl
