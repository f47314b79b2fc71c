// Frame cost of the renderer at 1280x720 with Mesa's software rasteriser: an empty scene
// next to scenes of frag-sized boxes, with the draw calls each frame takes, and the CPU time of
// building its draw lists when a crowd of boxes stands far off screen.
//   SDL_VIDEODRIVER=offscreen ./bench_render   (set automatically when there is no display)
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/camera/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/render_settings.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"

namespace {

using namespace junk;

void BuildScene(Engine& e, int boxes, int farBoxes = 0) {
  GameObject* camGo = e.CreateObject("Main Camera");
  camGo->setTag("MainCamera");
  camGo->AddComponent<Camera>();
  camGo->transform().setPosition({0, 14, -16});
  camGo->transform().LookAt({0, 0, 8});
  e.CreateObject("Sun")->AddComponent<Light>()->transform().setEulerAngles({50, -30, 0});
  auto& rs = e.Get<RenderSettings>();
  rs.fog = true;
  if (boxes == 0) return;
  auto ground = Material::Create("Ground", {0.6f, 0.6f, 0.55f, 1});
  GameObject* g = e.CreateObject("Ground");
  g->transform().setLocalScale({60, 0.2f, 60});
  g->transform().setPosition({0, -0.1f, 10});
  g->AddComponent<MeshRenderer>(MeshKind::Box, ground);
  auto frag = Material::Create("Frag", {0.7f, 0.55f, 0.4f, 1});
  const int side = 100;
  for (int i = 0; i < boxes; ++i) {
    GameObject* f = e.CreateObject("Frag");
    f->transform().setPosition({(i % side) * 0.3f - 15, 0.1f, (i / side) * 0.3f - 5});
    f->transform().setLocalScale(Vec3(0.2f));
    f->transform().setEulerAngles({0, static_cast<float>(i % 90), 0});
    f->AddComponent<MeshRenderer>(MeshKind::Box, frag);
  }
  // Wrecks parked a kilometre away: nothing of them shows, in the picture or its shadows.
  for (int i = 0; i < farBoxes; ++i) {
    GameObject* f = e.CreateObject("Parked");
    f->transform().setPosition({1000.f + static_cast<float>(i % side) * 0.3f, 0.1f, static_cast<float>(i / side) * 0.3f});
    f->transform().setLocalScale(Vec3(0.2f));
    f->AddComponent<MeshRenderer>(MeshKind::Box, frag);
  }
}

void BM_RenderFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no SDL video");
    return;
  }
  {
    render::Renderer renderer;
    render::RendererConfig cfg;
    cfg.width = 1280;
    cfg.height = 720;
    cfg.vsync = false;
    cfg.samples = static_cast<int>(state.range(1));
    std::string error;
    if (!renderer.Open(cfg, error)) {
      state.SkipWithError(error.c_str());
    } else {
      Engine engine;
      engine.Get<Input>().SetScreenSize(renderer.frameWidth(), renderer.frameHeight());
      BuildScene(engine, static_cast<int>(state.range(0)), static_cast<int>(state.range(3)));
      if (state.range(2) == 0) engine.Get<RenderSettings>().shadowDistance = 0;
      engine.StepFrames(1);
      renderer.DrawFrame(engine);
      renderer.Finish();
      double buildMillis = 0;
      for (auto _ : state) {
        renderer.DrawFrame(engine);
        renderer.Finish();
        buildMillis += renderer.stats().buildMillis;
      }
      state.counters["build_ms"] = state.iterations() ? buildMillis / static_cast<double>(state.iterations()) : 0;
      state.counters["draw_calls"] = renderer.stats().drawCalls;
      state.counters["instances"] = renderer.stats().instances;
      state.counters["cpu_ms"] = renderer.stats().cpuMillis;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
// Arguments: boxes, multisampling, shadows on, boxes far off screen.
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"boxes", "msaa", "shadows", "far"})
    ->Args({0, 4, 1, 0})
    ->Args({1000, 4, 1, 0})
    ->Args({1000, 4, 1, 60000})
    ->Args({10000, 4, 1, 0})
    ->Args({10000, 0, 1, 0})
    ->Args({10000, 4, 0, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
