// Sound for a running game: effects played by id with a little volume and pitch variation,
// one looping music track, a master mute, and a count of what was played.
//
// The game defines its effects once (a name, a length, a limit on voices and a recipe that
// synthesises the samples) and plays them by id. What is heard goes through a back end:
//   SilentAudio   the default: opens no device and counts what would have played (headless
//                 runs and tests)
//   the SDL2_mixer one (engine/audio/sdl), which the windowed app installs
// The limits are kept here, in front of either back end, so a headless run counts exactly what
// a player would hear: an effect asked for while `maxVoices` of it still sound, sooner than
// `minInterval` after the last one, or while kMaxVoices effects of any kind sound, is dropped.
// Scraping can ask for hundreds of effects a second; a few voices are heard.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"

namespace junk {

/// One effect the game can play.
struct EffectDef {
  std::string name;
  /// Length in seconds at pitch 1; the synthesised buffer has this length.
  float seconds = 0.2f;
  /// Synthesises the samples (cached once per process under `name`; see synth::Cached).
  std::function<synth::SoundBuffer()> render;
  /// Loudness 0..1 and how far each play may stray from it (a fraction, e.g. 0.1 = +-10 %).
  float volume = 1.f;
  float volumeJitter = 0.f;
  /// How far the pitch of each play may stray from 1 (a fraction; 0.1 = 0.9..1.1).
  float pitchJitter = 0.f;
  /// At most this many of this effect sound at once.
  int maxVoices = 4;
  /// Seconds (real time) that must pass between two starts of this effect.
  float minInterval = 0.f;
};

/// The looping music track.
struct MusicDef {
  std::string name;
  std::function<synth::SoundBuffer()> render;
  float volume = 0.3f;
};

/// Where sound goes. Calls come from the game's thread only.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  /// Whether Load and LoadMusic want samples (a silent back end does not, so nothing is synthesised).
  virtual bool WantsSamples() const { return false; }
  virtual void Load(int /*id*/, const synth::SoundBuffer& /*samples*/) {}
  /// Starts effect `id` at `volume` (0..1) and `pitch` (1 = as synthesised).
  virtual void Play(int id, float volume, float pitch) = 0;
  virtual void LoadMusic(const synth::SoundBuffer& /*samples*/) {}
  virtual void StartMusic(float /*volume*/) {}
  virtual void StopMusic() {}
  /// Muted: every effect stops at once and the music holds; unmuted: the music goes on.
  virtual void SetMuted(bool /*muted*/) {}
};

/// The default back end: no device, every play counted.
class SilentAudio : public AudioBackend {
 public:
  const char* Name() const override { return "silent"; }
  void Play(int, float, float) override { ++plays; }
  void StartMusic(float) override { musicPlaying = true; }
  void StopMusic() override { musicPlaying = false; }
  int64_t plays = 0;
  bool musicPlaying = false;
};

class Audio : public EngineSystem {
 public:
  /// Effects of all kinds that may sound at once (the music is not one of them).
  static constexpr int kMaxVoices = 8;

  explicit Audio(Engine& e);
  ~Audio() override;

  /// Adds an effect and returns its id; a name defined before keeps its id and gets the new
  /// definition. Handed to the back end at once when it wants samples.
  int Define(EffectDef def);
  /// The id of a defined effect, or -1.
  int IdOf(const std::string& name) const;
  const EffectDef* Effect(int id) const;

  /// Plays an effect at `volume` x its own volume and `pitch` x 1, each varied by the effect's
  /// jitter. False (and not counted) when muted, unknown or held back by the limits.
  bool Play(int id, float volume = 1.f, float pitch = 1.f);
  bool Play(const std::string& name, float volume = 1.f, float pitch = 1.f) { return Play(IdOf(name), volume, pitch); }

  /// The music track; started with StartMusic and looping until StopMusic.
  void SetMusic(MusicDef music);
  void StartMusic();
  void StopMusic();
  bool musicOn() const { return musicOn_; }

  /// Master mute: silences effects and music at once; unmuting lets the music go on.
  void SetMuted(bool muted);
  bool muted() const { return muted_; }

  /// Effects played (or, silent, that would have been heard) since the engine started.
  int64_t playedCount() const { return played_; }
  int64_t playedCount(int id) const;
  /// Effects held back by the limits.
  int64_t droppedCount() const { return dropped_; }
  /// Effects sounding now, by the lengths they were defined with.
  int VoicesSounding() const;

  /// Replaces the back end (null: silent again). Defined effects and the music go to it;
  /// the mute and the music state carry over.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

 private:
  struct Slot {
    EffectDef def;
    std::vector<double> endsAt;  // real time each sounding voice ends
    double lastStart = -1e9;
    int64_t played = 0;
  };
  double Now() const;
  void Prune(Slot& s, double now) const;
  void Hand(int id);
  void HandMusic();

  std::vector<Slot> slots_;
  std::unique_ptr<AudioBackend> backend_;
  MusicDef music_;
  bool hasMusic_ = false;
  bool musicOn_ = false;
  bool muted_ = false;
  int64_t played_ = 0;
  int64_t dropped_ = 0;
  Rng rng_{0x50D};  // its own generator, so sound never shifts the game's random sequence
};

}  // namespace junk
