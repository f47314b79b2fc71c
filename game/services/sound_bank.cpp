// The recipes of the game's sounds, synthesised at start-up (once per process) from
// oscillators, noise, envelopes and filters; nothing is read from files.
//
// Levels: every effect is normalised to kEffectPeak and the music to kMusicPeak, and the voice
// limits keep the busiest moments (scraping while frags land, selling while coins fly, both
// over the music) below full scale, so the mix does not clip; a test holds them to it.
#include <cmath>

#include "game/services/sound.h"

namespace junk {

namespace {

using namespace synth;

constexpr float kEffectPeak = 0.4f;
constexpr float kMusicPeak = 0.4f;
constexpr double kEdge = 0.002;  // seconds of fade at both ends against clicks

SoundBuffer Finish(SoundBuffer b, float peak = kEffectPeak) {
  FadeEdges(b, kEdge);
  Normalize(b, peak);
  return b;
}

// A frag tearing off: a bright burst of band-passed noise over a short metallic ring.
SoundBuffer ScrapeSound(double seconds) {
  Noise noise(11);
  BandPass band(3200, 1.6);
  HighPass high(600);
  return Finish(Render(seconds, [&](double t) {
    const float grit = band.Process(noise.Next()) * Decay(t, 0.025);
    const float ring = (Sine(1870 * t) * 0.6f + Sine(2710 * t) * 0.4f) * Decay(t, 0.03);
    return high.Process(grit * 1.2f + ring * 0.35f);
  }));
}

// A frag landing on the stack: a low knock whose pitch falls, with a soft click on top.
SoundBuffer LandSound(double seconds) {
  Noise noise(23);
  LowPass low(2500);
  double phase = 0;
  return Finish(Render(seconds, [&](double t) {
    phase += (110 + 120 * Decay(t, 0.015)) / kSampleRate;
    const float knock = Sine(phase) * Decay(t, 0.03);
    const float click = low.Process(noise.Next()) * Decay(t, 0.004);
    return knock + click * 0.5f;
  }));
}

// A coin: two quick bell tones a fourth apart.
SoundBuffer CoinSound(double seconds) {
  return Finish(Render(seconds, [&](double t) {
    const double second = 0.055;
    const float a = (Sine(1568 * t) + 0.3f * Sine(3136 * t)) * Decay(t, 0.05) * (t < second ? 1.f : 0.4f);
    const float b = t < second ? 0.f : (Sine(2093 * (t - second)) + 0.3f * Sine(4186 * (t - second))) * Decay(t - second, 0.08);
    return a + b;
  }));
}

// A sale: a short brush of noise and a bright three-note chord, like a till.
SoundBuffer SaleSound(double seconds) {
  Noise noise(37);
  HighPass high(4000);
  return Finish(Render(seconds, [&](double t) {
    const float brush = high.Process(noise.Next()) * Decay(t, 0.02) * 0.6f;
    float chord = 0;
    for (double note : {88.0, 92.0, 95.0}) chord += Sine(MidiToHz(note) * t) / 3.f;
    return brush + chord * Decay(t, 0.12) * std::min(1.f, static_cast<float>(t / 0.004));
  }));
}

// An upgrade: a rising arpeggio of triangle tones, C E G C.
SoundBuffer UpgradeSound(double seconds) {
  const double notes[] = {72, 76, 79, 84};
  const double step = 0.09;
  Adsr env{0.004f, 0.06f, 0.35f, 0.12f};
  return Finish(Render(seconds, [&](double t) {
    float s = 0;
    for (int i = 0; i < 4; ++i) {
      const double u = t - i * step;
      if (u < 0) continue;
      const double f = MidiToHz(notes[i]);
      s += (Triangle(f * u) * 0.8f + Sine(2 * f * u) * 0.2f) * env.At(u, i == 3 ? 0.2 : step);
    }
    return s;
  }));
}

// A button tap: a tiny wooden click.
SoundBuffer TapSound(double seconds) {
  Noise noise(41);
  BandPass band(1800, 3);
  return Finish(Render(seconds, [&](double t) {
    return Sine(920 * t) * Decay(t, 0.008) + band.Process(noise.Next()) * Decay(t, 0.003) * 0.7f;
  }));
}

// The exit opening: a soft chime, three notes one after the other, ringing together.
SoundBuffer ExitSound(double seconds) {
  const double notes[] = {79, 84, 88};
  return Finish(Render(seconds, [&](double t) {
    float s = 0;
    for (int i = 0; i < 3; ++i) {
      const double u = t - i * 0.12;
      if (u < 0) continue;
      const double f = MidiToHz(notes[i]);
      s += (Sine(f * u) + 0.25f * Sine(3 * f * u)) * Decay(u, 0.35) * std::min(1.f, static_cast<float>(u / 0.003));
    }
    return s;
  }));
}

// An engine: a filtered saw at `fromHz` revving to `toHz`, with a bubbling of noise, fading in
// and out over the whole length.
SoundBuffer EngineSound(double seconds, double fromHz, double toHz, double fade, uint32_t seed) {
  Noise noise(seed);
  LowPass low(420);
  LowPass rumble(160);
  HighPass dc(30);  // the narrow pulse leans below zero
  double phase = 0;
  return Finish(Render(seconds, [&](double t) {
    const double x = t / seconds;
    const double f = fromHz + (toHz - fromHz) * x * (2 - x);
    phase += f / kSampleRate;
    const float wobble = 1.f + 0.15f * Sine(7.3 * t);
    const float body = low.Process(Saw(phase) * 0.8f + Pulse(phase * 0.5, 0.3f) * 0.3f);
    const float grit = rumble.Process(noise.Next()) * 1.5f;
    const double env = std::min({1.0, t / fade, (seconds - t) / fade});
    return dc.Process((body + grit) * wobble) * static_cast<float>(std::max(0.0, env));
  }));
}

// The music: four bars at 100 beats a minute in eighth notes, a walking bass under soft plucked
// chords and a quiet shaker. C, A minor, F, G.
constexpr int kSteps = 32;
constexpr double kStepSeconds = 0.3;

SoundBuffer Pluck(double midi, double hold) {
  const double f = MidiToHz(midi);
  LowPass low(2400);
  return Render(hold + 0.4, [&](double t) {
    const float tone = Triangle(f * t) * 0.7f + Sine(2 * f * t) * 0.3f;
    return low.Process(tone) * Decay(t, 0.35) * std::min(1.f, static_cast<float>(t / 0.004));
  });
}

SoundBuffer Bass(double midi, double hold) {
  const double f = MidiToHz(midi);
  Adsr env{0.01f, 0.15f, 0.6f, 0.08f};
  return Render(env.Length(hold), [&](double t) { return (Sine(f * t) * 0.8f + Triangle(f * t) * 0.2f) * env.At(t, hold); });
}

SoundBuffer Shaker(double, double) {
  Noise noise(53);
  HighPass high(6000);
  return Render(0.05, [&](double t) { return high.Process(noise.Next()) * Decay(t, 0.012); });
}

SoundBuffer MusicLoop() {
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int roots[4] = {48, 45, 41, 43};
  std::vector<Note> bass, plucks, shaker;
  for (int bar = 0; bar < 4; ++bar) {
    const int at = bar * 8;
    const int r = roots[bar];
    bass.push_back({at, 3, static_cast<double>(r), 1.f});
    bass.push_back({at + 4, 2, static_cast<double>(r + 7), 0.8f});
    bass.push_back({at + 6, 2, static_cast<double>(r + 12), 0.7f});
    const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int i = 0; i < 8; ++i)
      plucks.push_back({at + i, 1, static_cast<double>(chords[bar][order[i]] + 12), i % 2 ? 0.45f : 0.6f});
    for (int i = 0; i < 8; ++i) shaker.push_back({at + i, 1, 0, i % 2 ? 0.5f : 0.25f});
  }
  SoundBuffer loop = RenderPattern(kSteps, kStepSeconds, bass, Bass);
  MixInto(loop, RenderPattern(kSteps, kStepSeconds, plucks, Pluck), 0, 0.55f);
  MixInto(loop, RenderPattern(kSteps, kStepSeconds, shaker, Shaker), 0, 0.2f);
  // No edge fade: the loop's end runs into its own start.
  Normalize(loop, kMusicPeak);
  return loop;
}

EffectDef Def(const char* name, float seconds, SoundBuffer (*make)(double), float volume, float volumeJitter,
              float pitchJitter, int maxVoices, float minInterval) {
  EffectDef d;
  d.name = name;
  d.seconds = seconds;
  d.render = [make, seconds] { return make(seconds); };
  d.volume = volume;
  d.volumeJitter = volumeJitter;
  d.pitchJitter = pitchJitter;
  d.maxVoices = maxVoices;
  d.minInterval = minInterval;
  return d;
}

SoundBuffer TruckSound(double s) { return EngineSound(s, 48, 95, 0.15, 61); }
SoundBuffer RoadMapSound(double s) { return EngineSound(s, 70, 82, 0.4, 67); }

}  // namespace

const std::array<MomentSound, static_cast<size_t>(SoundMoment::Count)>& MomentSounds() {
  //                   moment                     name          length  recipe        vol  vol+- pitch+- voices gap
  static const std::array<MomentSound, static_cast<size_t>(SoundMoment::Count)> table = {{
      {SoundMoment::Scrape, Def("scrape", 0.12f, ScrapeSound, 0.4f, 0.15f, 0.12f, 3, 0.05f)},
      {SoundMoment::FragLanded, Def("frag_land", 0.09f, LandSound, 0.35f, 0.1f, 0.1f, 2, 0.06f)},
      {SoundMoment::Coin, Def("coin", 0.25f, CoinSound, 0.45f, 0.1f, 0.05f, 2, 0.07f)},
      {SoundMoment::Sale, Def("sale", 0.35f, SaleSound, 0.45f, 0.1f, 0.04f, 2, 0.15f)},
      {SoundMoment::Upgrade, Def("upgrade", 0.6f, UpgradeSound, 0.7f, 0.f, 0.f, 1, 0.2f)},
      {SoundMoment::ButtonTap, Def("button_tap", 0.05f, TapSound, 0.6f, 0.05f, 0.05f, 2, 0.05f)},
      {SoundMoment::ExitOpened, Def("exit_open", 0.9f, ExitSound, 0.6f, 0.f, 0.f, 1, 0.5f)},
      {SoundMoment::TruckLeaving, Def("truck_leave", 2.f, TruckSound, 0.8f, 0.f, 0.f, 1, 1.f)},
      {SoundMoment::RoadMapDrive, Def("road_map_drive", 3.4f, RoadMapSound, 0.55f, 0.f, 0.03f, 1, 1.f)},
  }};
  return table;
}

const MusicDef& GameMusic() {
  static const MusicDef music{"music_loop", MusicLoop, 0.3f};
  return music;
}

}  // namespace junk
