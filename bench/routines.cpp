// Frame cost of the routine scheduler: 10 000 routines waiting on scaled time, and the same
// number resuming every frame.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace junk {
namespace {

struct Host : Component {
  long long resumes = 0;
  Routine LongWait() { co_await wait(1e6f); }
  Routine EveryFrame() {
    for (;;) {
      co_await nextFrame();
      ++resumes;
    }
  }
};

void BM_WaitingRoutines(benchmark::State& state) {
  Engine e;
  auto* host = e.CreateObject("host")->AddComponent<Host>();
  for (int i = 0; i < state.range(0); ++i) host->StartRoutine(host->LongWait());
  for (auto _ : state) e.Step(1.f / 60.f);
  state.counters["routines"] = static_cast<double>(e.routines().WaitingCount());
}
BENCHMARK(BM_WaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ResumingRoutines(benchmark::State& state) {
  Engine e;
  auto* host = e.CreateObject("host")->AddComponent<Host>();
  for (int i = 0; i < state.range(0); ++i) host->StartRoutine(host->EveryFrame());
  for (auto _ : state) e.Step(1.f / 60.f);
  state.counters["resumes_per_frame"] = benchmark::Counter(static_cast<double>(host->resumes) /
                                                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ResumingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrameWithObjects(benchmark::State& state) {
  // The per-frame cost of many components that override no step: they are skipped after
  // the first frame.
  Engine e;
  struct Plain : Component {};
  for (int i = 0; i < state.range(0); ++i) e.CreateObject("frag")->AddComponent<Plain>();
  e.Step(1.f / 60.f);
  for (auto _ : state) e.Step(1.f / 60.f);
}
BENCHMARK(BM_EmptyFrameWithObjects)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace junk
