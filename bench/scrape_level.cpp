// Frame cost of the first level while the bot scrapes, with the level's own frags and with
// extra junk cars bringing the frag count to about 4 000 and 16 000. The frame cost should
// grow far less than the frag count: proximity checks and pick-ups are physics queries.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "engine/core/log.h"
#include "game/bootstrap.h"
#include "game/storage/frag.h"

namespace junk {
namespace {

void BM_FirstLevelFrame(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  Engine e;
  GameConfig cfg;
  cfg.contentDir = JUNK_CONTENT_DIR;
  cfg.startLevel = 1;
  InstallGame(e, cfg);
  e.Get<app::AutoplayBot>();
  e.scenes().LoadScene(kMainScene, LoadSceneMode::Single);
  e.StepFrames(5, 1.f / 60.f);
  // Extra wrecks in rings outside the play area until the level holds the wanted count.
  const size_t wanted = static_cast<size_t>(state.range(0));
  int id = 100000, ring = 0;
  while (e.FindObjectsOfType<Frag>(true).size() < wanted) {
    for (int k = 0; k < 16 && e.FindObjectsOfType<Frag>(true).size() < wanted; ++k) {
      float a = 6.2831853f * static_cast<float>(k) / 16.f, r = 45.f + 9.f * static_cast<float>(ring);
      nlohmann::json p = {{"baseId", id}, {"color", "#7a8a96"}};
      GameObject* car = e.Instantiate("JunkCar", p);
      car->transform().setPosition({r * std::cos(a), 0, r * std::sin(a)});
      id += 1000;
    }
    ++ring;
  }
  e.StepFrames(120, 1.f / 60.f);  // warm up: the bot reaches the cars and scrapes
  for (auto _ : state) e.Step(1.f / 60.f);
  state.counters["frags"] = static_cast<double>(e.FindObjectsOfType<Frag>(true).size());
}
BENCHMARK(BM_FirstLevelFrame)->Arg(0)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
}  // namespace junk
