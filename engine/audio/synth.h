// Sound synthesis: the building blocks the game's effects and its music loop are made of
// (oscillators, noise, envelopes, filters, a note pattern), mono float buffers, and the
// conversions a sound device needs (pitch by resampling, 16-bit WAV bytes).
//
// Nothing here touches a device: buffers are plain samples in -1..1, so tests can measure
// them and the silent back end never needs them at all.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace junk::synth {

/// Samples per second of every synthesised buffer.
inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

/// A mono sound: samples in -1..1 at `sampleRate`.
struct SoundBuffer {
  int sampleRate = kSampleRate;
  std::vector<float> samples;

  double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0; }
  /// The largest absolute sample.
  float Peak() const;
  /// Root mean square over the whole buffer.
  float Rms() const;
};

/// A buffer of `seconds` of silence (rounded to whole samples).
SoundBuffer Silence(double seconds, int sampleRate = kSampleRate);
/// Scales the buffer so its peak is `peak` (a silent buffer stays silent).
void Normalize(SoundBuffer& b, float peak);
/// Short linear fades at both ends, so a sound never starts or stops with a click.
void FadeEdges(SoundBuffer& b, double seconds);
/// Adds `src` into `dst` from sample `at` on, scaled by `gain`; `wrap` folds what runs past the
/// end back onto the start (a seamless loop), otherwise it is dropped.
void MixInto(SoundBuffer& dst, const SoundBuffer& src, size_t at, float gain, bool wrap = false);
/// The buffer played `pitch` times faster (linear interpolation): higher and shorter above 1.
SoundBuffer Resample(const SoundBuffer& b, float pitch);
/// The buffer as a 16-bit PCM mono WAV file in memory.
std::vector<uint8_t> EncodeWav16(const SoundBuffer& b);

// Oscillators: `phase` in cycles (any real number; only its fractional part counts). ----------
float Sine(double phase);
float Triangle(double phase);
float Saw(double phase);
/// A pulse wave with the given duty cycle (0.5: square).
float Pulse(double phase, float duty = 0.5f);
/// Equal-tempered frequency of a MIDI note (69 = A4 = 440 Hz).
double MidiToHz(double note);

/// Deterministic white noise (xorshift), the same sequence for the same seed on every machine.
class Noise {
 public:
  explicit Noise(uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
  /// Next sample in -1..1.
  float Next();

 private:
  uint32_t state_;
};

/// Attack-decay-sustain-release envelope over a note of `hold` seconds (key down), 0..1.
struct Adsr {
  float attack = 0.005f, decay = 0.05f, sustain = 0.f, release = 0.05f;
  /// Level `t` seconds after the note began.
  float At(double t, double hold) const;
  /// How long the note sounds in all: key down plus the release.
  double Length(double hold) const { return hold + release; }
};

/// exp(-t / tau): the natural decay of a struck thing.
float Decay(double t, double tau);

/// One-pole low-pass filter (6 dB per octave).
class LowPass {
 public:
  LowPass(double cutoffHz, int sampleRate = kSampleRate) { SetCutoff(cutoffHz, sampleRate); }
  void SetCutoff(double cutoffHz, int sampleRate = kSampleRate);
  float Process(float x);

 private:
  float a_ = 1, y_ = 0;
};

/// One-pole high-pass filter: removes rumble and a constant offset.
class HighPass {
 public:
  HighPass(double cutoffHz, int sampleRate = kSampleRate);
  float Process(float x);

 private:
  float a_ = 0, x1_ = 0, y_ = 0;
};

/// State-variable band-pass filter with resonance `q` (about 0.7 broad, 10 narrow and ringing),
/// scaled to pass its centre frequency at unity gain.
class BandPass {
 public:
  BandPass(double centreHz, double q, int sampleRate = kSampleRate) { Set(centreHz, q, sampleRate); }
  void Set(double centreHz, double q, int sampleRate = kSampleRate);
  float Process(float x);

 private:
  float f_ = 0, damp_ = 1, low_ = 0, band_ = 0;
};

/// Renders `seconds` of sound, one call of `sample(t)` per sample (t in seconds from 0).
SoundBuffer Render(double seconds, const std::function<float(double t)>& sample, int sampleRate = kSampleRate);

/// One note of a pattern: when it starts and how long the key is held, in steps of the pattern.
struct Note {
  int step = 0;
  int length = 1;
  double midi = 60;
  float velocity = 1;
};

/// A looping pattern of `steps` steps of `stepSeconds` each. Every note is rendered by
/// `voice(midi, hold seconds)` and placed at its step; tails that ring past the end of the loop
/// wrap onto its start, so the buffer repeats without a seam. Its length is exactly
/// steps x stepSeconds (rounded to whole samples).
SoundBuffer RenderPattern(int steps, double stepSeconds, const std::vector<Note>& notes,
                          const std::function<SoundBuffer(double midi, double hold)>& voice,
                          int sampleRate = kSampleRate);

/// The buffer `render` makes, rendered once per process under `name` and kept: every engine
/// of the process (tests make several) shares it. Safe to call from several threads.
const SoundBuffer& Cached(const std::string& name, const std::function<SoundBuffer()>& render);

}  // namespace junk::synth
