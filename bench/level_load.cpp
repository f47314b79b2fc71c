// Level loading with the whole game installed: from requesting a level's content scene beside the
// main scene to the frame after it is announced (its objects built, awake and started). Every
// authored level, and the first one with its frags multiplied, to show loading grows with the
// frag count and no faster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/log.h"
#include "game/bootstrap.h"
#include "game/prefabs/level_prefabs.h"

namespace junk {
namespace {

constexpr float kDt = 1.f / 60.f;

// Steps until the operation is done; false when it never finishes (a broken scene).
bool StepUntilDone(Engine& e, const AsyncHandle& op) {
  for (int i = 0; op && !op->isDone && i < 600; ++i) e.Step(kDt);
  return op && op->isDone;
}

void LoadLevel(benchmark::State& state, int level, int fragScale) {
  Log::SetMinLevel(LogLevel::Error);
  Engine e;
  GameConfig cfg;
  cfg.contentDir = JUNK_CONTENT_DIR;
  cfg.fragScale = fragScale;
  InstallGame(e, cfg);
  if (!e.scenes().LoadScene(kMainScene, LoadSceneMode::Single)) {
    state.SkipWithError("the main scene does not load");
    return;
  }
  e.StepFrames(90, kDt);  // the run starts on the road map: let it come in, then take it away
  if (Scene* map = e.scenes().GetSceneByName("RoadMap")) StepUntilDone(e, e.scenes().UnloadSceneAsync(map));
  const std::string name = "Level_" + std::to_string(level);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    AsyncHandle load = e.scenes().LoadSceneAsync(name, LoadSceneMode::Additive);
    if (!StepUntilDone(e, load)) {
      state.SkipWithError(("cannot load " + name).c_str());
      return;
    }
    e.Step(kDt);  // the new objects' Start runs on this frame
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    StepUntilDone(e, e.scenes().UnloadSceneAsync(name));
    e.Step(kDt);  // freed at the end of the unload frame
  }
  state.counters["level"] = level;
  state.counters["frag_scale"] = fragScale;
}

void BM_LevelLoad(benchmark::State& state) { LoadLevel(state, static_cast<int>(state.range(0)), 1); }
BENCHMARK(BM_LevelLoad)->DenseRange(1, 9)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3);

void BM_LevelLoadCrowded(benchmark::State& state) { LoadLevel(state, 1, static_cast<int>(state.range(0))); }
BENCHMARK(BM_LevelLoadCrowded)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3);

}  // namespace
}  // namespace junk
