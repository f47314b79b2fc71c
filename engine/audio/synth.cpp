/*
 * Makes and converts mono float buffers. Render fills one by calling a function of time for each
 * sample, and RenderPattern mixes separately rendered notes into a loop. The oscillators depend on
 * their phase alone, while Noise and the filters carry state from one call to the next, so they
 * need one call per sample, in order. Cached keeps finished buffers for the rest of the process.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace junk::synth {

float SoundBuffer::Peak() const {
  float p = 0;
  for (float s : samples) p = std::max(p, std::fabs(s));
  return p;
}

float SoundBuffer::Rms() const {
  if (samples.empty()) return 0;
  double sum = 0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

SoundBuffer Silence(double seconds, int sampleRate) {
  SoundBuffer b;
  b.sampleRate = sampleRate;
  // A negative duration gives an empty buffer instead of a huge size after the cast.
  b.samples.assign(static_cast<size_t>(std::max(0.0, std::round(seconds * sampleRate))), 0.f);
  return b;
}

void Normalize(SoundBuffer& b, float peak) {
  const float p = b.Peak();
  if (p <= 0) return;
  const float k = peak / p;
  for (float& s : b.samples) s *= k;
}

void FadeEdges(SoundBuffer& b, double seconds) {
  // Capping the fade at half the buffer keeps the two ramps from overlapping: 5 samples fade at
  // most 2 at each end and leave the middle one as it is.
  const size_t n = std::min(b.samples.size() / 2, static_cast<size_t>(seconds * b.sampleRate));
  if (n == 0) return;
  for (size_t i = 0; i < n; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(n);
    b.samples[i] *= k;
    b.samples[b.samples.size() - 1 - i] *= k;
  }
}

void MixInto(SoundBuffer& dst, const SoundBuffer& src, size_t at, float gain, bool wrap) {
  const size_t n = dst.samples.size();
  if (n == 0) return;
  for (size_t i = 0; i < src.samples.size(); ++i) {
    size_t j = at + i;
    if (j >= n) {
      if (!wrap) break;
      // The modulo also handles a source longer than the loop, which folds round several times:
      // with n = 4 and at = 3, samples 0, 1 and 5 land on 3, 0 and 0.
      j %= n;
    }
    dst.samples[j] += src.samples[i] * gain;
  }
}

SoundBuffer Resample(const SoundBuffer& b, float pitch) {
  SoundBuffer out;
  out.sampleRate = b.sampleRate;
  // Written as a negated test so that a NaN pitch is turned away as well.
  if (b.samples.empty() || !(pitch > 0)) return out;
  const size_t n = static_cast<size_t>(std::floor(static_cast<double>(b.samples.size()) / pitch));
  out.samples.resize(n);
  const size_t last = b.samples.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    const double pos = static_cast<double>(i) * pitch;
    // Slowing down can read past the last pair: 100 samples at pitch 0.5 give 200, and output 199
    // sits at 99.5. Both neighbours are then sample 99, so the end holds its last value.
    const size_t k = std::min(static_cast<size_t>(pos), last);
    const float frac = static_cast<float>(pos - static_cast<double>(k));
    const float a = b.samples[k];
    const float c = b.samples[std::min(k + 1, last)];
    out.samples[i] = a + (c - a) * frac;
  }
  return out;
}

std::vector<uint8_t> EncodeWav16(const SoundBuffer& b) {
  const uint32_t dataBytes = static_cast<uint32_t>(b.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  const uint32_t rate = static_cast<uint32_t>(b.sampleRate);
  tag("RIFF");
  // The RIFF size leaves out its own tag and size field, so it is the 44 header bytes less 8, plus
  // the data.
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(dataBytes);
  for (float s : b.samples) {
    const float c = std::clamp(s, -1.f, 1.f);
    // Scaling by 32767 keeps both signs in range: -1 becomes -32767 and 0.5 becomes 16384. The
    // unsigned cast keeps the bit pattern for put16 to split, low byte first.
    put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.f))));
  }
  return out;
}

namespace {
// Floor, unlike truncation, keeps negative phases in the cycle: -0.25 gives 0.75.
double Frac(double phase) { return phase - std::floor(phase); }
}  // namespace

float Sine(double phase) { return static_cast<float>(std::sin(2 * kPi * Frac(phase))); }
float Triangle(double phase) {
  const double f = Frac(phase);
  return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
}
float Saw(double phase) { return static_cast<float>(2 * Frac(phase) - 1); }
float Pulse(double phase, float duty) { return Frac(phase) < duty ? 1.f : -1.f; }
double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

float Noise::Next() {
  // Xorshift can't leave zero, which is why the constructor replaces a zero seed. The state then
  // stays in 1..2^32-1, which the division maps onto -1..1.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(static_cast<double>(state_) / 2147483647.5 - 1.0);
}

float Adsr::At(double t, double hold) const {
  if (t < 0) return 0;
  auto held = [&](double u) -> double {
    if (u < attack) return attack > 0 ? u / attack : 1.0;
    u -= attack;
    if (u < decay) return 1.0 - (1.0 - sustain) * (decay > 0 ? u / decay : 1.0);
    return sustain;
  };
  if (t <= hold) return static_cast<float>(held(t));
  // The release falls from the level reached at key up, not from sustain. With an attack of 0.1
  // and a hold of 0.05 it starts at 0.5, so a short note ends without a jump.
  const double r = t - hold;
  if (r >= release || release <= 0) return 0;
  return static_cast<float>(held(hold) * (1.0 - r / release));
}

float Decay(double t, double tau) { return t < 0 ? 0.f : static_cast<float>(std::exp(-t / tau)); }

void LowPass::SetCutoff(double cutoffHz, int sampleRate) {
  a_ = static_cast<float>(1.0 - std::exp(-2 * kPi * cutoffHz / sampleRate));
}
float LowPass::Process(float x) { return y_ += a_ * (x - y_); }

HighPass::HighPass(double cutoffHz, int sampleRate) {
  const double rc = 1.0 / (2 * kPi * cutoffHz);
  const double dt = 1.0 / sampleRate;
  a_ = static_cast<float>(rc / (rc + dt));
}
float HighPass::Process(float x) {
  // A constant input adds nothing through x - x1_, so y_ shrinks by the factor a_ on each call and
  // the offset dies away.
  y_ = a_ * (y_ + x - x1_);
  x1_ = x;
  return y_;
}

void BandPass::Set(double centreHz, double q, int sampleRate) {
  // The Chamberlin filter is stable while f < about 1.4; keep the centre well below Nyquist.
  const double c = std::min(centreHz, sampleRate / 6.0);
  // At the cap of a sixth of the sample rate f_ is 2 sin(pi/6) = 1, inside the stable range.
  f_ = static_cast<float>(2 * std::sin(kPi * c / sampleRate));
  damp_ = static_cast<float>(1.0 / std::max(q, 0.5));
}
float BandPass::Process(float x) {
  // The order matters: low_ takes the band_ of the previous sample, high needs the new low_, and
  // band_ is updated last.
  low_ += f_ * band_;
  const float high = x - low_ - damp_ * band_;
  band_ += f_ * high;
  return band_ * damp_;  // unity gain at the centre, whatever the resonance
}

SoundBuffer Render(double seconds, const std::function<float(double t)>& sample, int sampleRate) {
  SoundBuffer b = Silence(seconds, sampleRate);
  // Time is worked out from the index, not summed up, so rounding errors don't build up over a
  // long buffer.
  for (size_t i = 0; i < b.samples.size(); ++i) b.samples[i] = sample(static_cast<double>(i) / sampleRate);
  return b;
}

SoundBuffer RenderPattern(int steps, double stepSeconds, const std::vector<Note>& notes,
                          const std::function<SoundBuffer(double midi, double hold)>& voice, int sampleRate) {
  SoundBuffer loop = Silence(std::max(0, steps) * stepSeconds, sampleRate);
  for (const Note& n : notes) {
    if (n.step < 0 || n.step >= steps) continue;
    const SoundBuffer v = voice(n.midi, std::max(1, n.length) * stepSeconds);
    // Each start is rounded from its absolute time, so errors don't add up from step to step: step
    // 3 of 0.125 s at 44100 Hz is 16537.5, placed at 16538.
    const size_t at = static_cast<size_t>(std::round(n.step * stepSeconds * sampleRate));
    MixInto(loop, v, at, n.velocity, true);
  }
  return loop;
}

const SoundBuffer& Cached(const std::string& name, const std::function<SoundBuffer()>& render) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<SoundBuffer>> cache;
  // The lock is held while render runs, so two threads asking for one name render it once. A
  // render function must therefore not call Cached itself, as the mutex is not recursive.
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = cache[name];
  // The name alone is the key: a later call with another render function gets the first buffer.
  // Entries are never replaced or removed, so the returned reference stays valid.
  if (!slot) slot = std::make_unique<SoundBuffer>(render());
  return *slot;
}

}  // namespace junk::synth
