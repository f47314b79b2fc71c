// Frame cost of the renderer drawing a real yard at 1280x720 with Mesa's software rasteriser:
// level 2 as the game builds it (junk cars, truck, stall, fence, dressing), its frags crowded
// by wrecks outside the fence, seen whole from high above, with the draw calls and instances
// each frame takes.
//   SDL_VIDEODRIVER=offscreen ./bench_render_yard   (set automatically when there is no display)
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "game/bootstrap.h"
#include "game/storage/frag.h"

namespace junk {
namespace {

constexpr float kDt = 1.f / 60.f;

bool StepUntilDone(Engine& e, const AsyncHandle& op) {
  for (int i = 0; op && !op->isDone && i < 600; ++i) e.Step(kDt);
  return op && op->isDone;
}

void BM_RenderYard(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no SDL video");
    return;
  }
  {
    Log::SetMinLevel(LogLevel::Error);
    render::Renderer renderer;
    render::RendererConfig cfg;
    cfg.width = 1280;
    cfg.height = 720;
    cfg.vsync = false;
    cfg.samples = 4;
    std::string error;
    if (!renderer.Open(cfg, error)) {
      state.SkipWithError(error.c_str());
    } else {
      Engine e;
      GameConfig game;
      game.contentDir = JUNK_CONTENT_DIR;
      game.fragScale = static_cast<int>(state.range(0));
      InstallGame(e, game);
      e.Get<Input>().SetScreenSize(renderer.frameWidth(), renderer.frameHeight());
      if (!e.scenes().LoadScene(kMainScene, LoadSceneMode::Single)) {
        state.SkipWithError("the main scene does not load");
      } else {
        e.StepFrames(90, kDt);
        if (Scene* map = e.scenes().GetSceneByName("RoadMap")) StepUntilDone(e, e.scenes().UnloadSceneAsync(map));
        if (!StepUntilDone(e, e.scenes().LoadSceneAsync("Level_2", LoadSceneMode::Additive))) {
          state.SkipWithError("cannot load Level_2");
        } else {
          e.StepFrames(30, kDt);
          // High over the yard, far enough back to hold the crowding rings too.
          Camera* cam = Camera::main();
          const float back = 30.f + 12.f * static_cast<float>(state.range(0));
          cam->transform().setPosition({0, back * 1.1f, -back * 1.2f});
          cam->transform().LookAt({0, 0, 4});
          renderer.DrawFrame(e);
          renderer.Finish();
          double buildMillis = 0;
          for (auto _ : state) {
            renderer.DrawFrame(e);
            renderer.Finish();
            buildMillis += renderer.stats().buildMillis;
          }
          state.counters["build_ms"] = state.iterations() ? buildMillis / static_cast<double>(state.iterations()) : 0;
          state.counters["frags"] = static_cast<double>(e.FindObjectsOfType<Frag>().size());
          state.counters["draw_calls"] = renderer.stats().drawCalls;
          state.counters["instances"] = renderer.stats().instances;
          state.counters["cpu_ms"] = renderer.stats().cpuMillis;
        }
      }
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
// Argument: the frag multiplier (1: the yard as shipped; 16: about 11 000 frags).
BENCHMARK(BM_RenderYard)->ArgNames({"frag_scale"})->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace junk
