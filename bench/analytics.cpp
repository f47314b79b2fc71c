// What one analytics report costs the frame that sends it, with consent given: the line
// appended to analytics.jsonl and the row added to the collector queue (the network is the
// worker thread's), and the same with a queue that already holds many waiting events.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/store/prefs.h"
#include "game/core/level_flow.h"
#include "game/core/save_book.h"
#include "game/services/analytics.h"
#include "game/services/analytics_queue.h"
#include "bench/temp_dir.h"

namespace {

using namespace junk;

using bench::TempDir;

void BM_ReportOneEvent(benchmark::State& state) {
  TempDir dir;
  {
    AnalyticsQueue q;
    q.Open(dir.path + "/" + AnalyticsQueue::kFileName);
    for (int64_t i = 0; i < state.range(0); ++i) q.Push("{\"n\":1}");
  }
  Engine e;
  e.Get<Prefs>().Open(dir.path + "/settings.db");
  e.Get<Prefs>().store().SetInt(keys::SettingsConsent.key, 1);
  e.Get<LevelFlow>();
  Analytics& a = e.Get<Analytics>();
  a.dataDir = dir.path;
  e.StepFrames(1, 1.f / 60.f);
  for (auto _ : state) a.RVButtonEvent("RV_Upgrade_Load", RVButtonState::Showed);
}
BENCHMARK(BM_ReportOneEvent)->Arg(0)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
