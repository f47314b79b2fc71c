// Frame cost of the tween system: 10 000 running tweens stepped one frame per iteration
// (the time per iteration is the mean cost of a frame).
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

namespace junk {
namespace {

// Endless ping-pong bobs on transforms, the most common tween of the game.
void BM_TransformTweens(benchmark::State& state) {
  Engine e;
  for (int i = 0; i < state.range(0); ++i) {
    Transform& t = e.CreateObject("frag")->transform();
    Tweens::LocalMoveY(t, 0.07f, 0.1f + 0.001f * static_cast<float>(i % 100))
        .SetEase(Ease::OutCubic)
        .SetLoops(-1, LoopType::Yoyo);
  }
  e.Step(1.f / 60.f);
  for (auto _ : state) e.Step(1.f / 60.f);
  state.counters["tweens"] = static_cast<double>(Tweens::ActiveCount());
}
BENCHMARK(BM_TransformTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Plain values through a getter and a setter (colours and alphas of other modules).
void BM_ValueTweens(benchmark::State& state) {
  Engine e;
  std::vector<Color> colors(static_cast<size_t>(state.range(0)));
  for (auto& c : colors)
    Tweens::To([&c] { return c; }, [&c](const Color& v) { c = v; }, Color(1, 0, 0, 1), 0.5f)
        .SetLoops(-1, LoopType::Yoyo)
        .SetTarget(&c);
  e.Step(1.f / 60.f);
  for (auto _ : state) e.Step(1.f / 60.f);
  state.counters["tweens"] = static_cast<double>(Tweens::ActiveCount());
}
BENCHMARK(BM_ValueTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Sequences of two steps each, looping: the timeline bookkeeping on top of the tweens.
void BM_Sequences(benchmark::State& state) {
  Engine e;
  for (int i = 0; i < state.range(0) / 2; ++i) {
    Transform& t = e.CreateObject("icon")->transform();
    Tweens::Sequence()
        .Append(Tweens::Scale(t, 1.3f, 0.2f))
        .Append(Tweens::Scale(t, 1.f, 0.2f))
        .SetLoops(-1);
  }
  e.Step(1.f / 60.f);
  for (auto _ : state) e.Step(1.f / 60.f);
}
BENCHMARK(BM_Sequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace junk
