// Sound costs: what the game's start-up pays to synthesise every effect and the music loop
// (uncached), what handing them to the mixer costs on top (the pitch copies and the device's
// format; SDL's dummy driver stands in for a sound card), and what one effect request costs
// while scraping asks for far more than the voice limits let through (the common, rejected path).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/audio/sdl/mixer_audio.h"
#include "game/services/sound.h"

namespace junk {
namespace {

void BM_SynthesiseEverySound(benchmark::State& state) {
  for (auto _ : state) {
    size_t samples = 0;
    for (const MomentSound& m : MomentSounds()) samples += m.effect.render().samples.size();
    samples += GameMusic().render().samples.size();
    benchmark::DoNotOptimize(samples);
  }
}
BENCHMARK(BM_SynthesiseEverySound)->Unit(benchmark::kMillisecond);

void BM_InstallTheMixerWithTheGameSounds(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (auto _ : state) {
    Engine engine;
    engine.Get<Sound>();
    if (!audio_sdl::InstallMixer(engine.Get<Audio>())) {
      state.SkipWithError("no sound device");
      break;
    }
    engine.Get<Audio>().SetBackend(nullptr);
  }
}
BENCHMARK(BM_InstallTheMixerWithTheGameSounds)->Unit(benchmark::kMillisecond);

void BM_ScrapeRequestsInABurst(benchmark::State& state) {
  Engine engine;
  engine.Get<Sound>();
  int64_t n = 0;
  for (auto _ : state) {
    // Sixteen requests, then a frame: a car shedding frags as fast as the tool can go.
    for (int i = 0; i < 16; ++i) benchmark::DoNotOptimize(Sound::Play(SoundMoment::Scrape));
    engine.StepFrames(1);
    n += 16;
  }
  state.SetItemsProcessed(n);
  state.counters["played_per_frame"] =
      benchmark::Counter(static_cast<double>(engine.Get<Audio>().playedCount()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ScrapeRequestsInABurst);

}  // namespace
}  // namespace junk
