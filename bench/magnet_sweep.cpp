// One magnet sweep over a yard strewn with loose frags: the first level is installed with the
// whole game, N of its frags are torn off and, before each sweep, laid out again at random
// places over the yard; then the magnet's sweep (its camera show included) runs frame by
// frame, each frame timed. Reports the mean and the worst frame of the sweeps: piles of
// hundreds of frags settling onto their slots must not make one frame jump.
// Args: the number of loose frags, the frag scale of the yard (4: enough frags for 1 000).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/bootstrap.h"
#include "game/collectors/magnet_collector.h"
#include "game/scraping/scrape_frag_manager.h"
#include "game/storage/frag.h"

namespace junk {
namespace {

void BM_MagnetSweep(benchmark::State& state) {
  Log::SetMinLevel(LogLevel::Error);
  const size_t wanted = static_cast<size_t>(state.range(0));
  Engine e;
  GameConfig cfg;
  cfg.contentDir = JUNK_CONTENT_DIR;
  cfg.startLevel = 1;
  cfg.fragScale = static_cast<int>(state.range(1));
  InstallGame(e, cfg);
  if (!e.scenes().LoadScene(kMainScene, LoadSceneMode::Single)) {
    state.SkipWithError("the main scene does not load");
    return;
  }
  const float dt = 1.f / 60.f;
  e.StepSeconds(8, dt);
  MagnetCollector* magnet = e.FindObjectOfType<MagnetCollector>();
  if (!magnet || !magnet->myTrigger) {
    state.SkipWithError("level 1 places no magnet");
    return;
  }
  std::vector<Ref<Frag>> frags;
  for (ScrapeFragManager* m : e.FindObjectsOfType<ScrapeFragManager>())
    for (int i = 0; i < m->transform().childCount() && frags.size() < wanted; ++i)
      if (Frag* f = m->transform().GetChild(i)->gameObject().GetComponent<Frag>(); f && f->gameObject().activeSelf())
        frags.push_back(f);
  if (frags.size() < wanted) {
    state.SkipWithError("not enough frags on the wrecks");
    return;
  }
  for (Ref<Frag>& f : frags) f->OnScrape();
  e.StepSeconds(6, dt);  // they fall, turn collectable and settle
  Collider* sweep = magnet->myTrigger->GetComponent<Collider>();

  double worst = 0, total = 0;
  int worstAt = -1;
  long long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int live = 0;
    for (Ref<Frag>& ref : frags) {
      // A frag the player's trunk took (it stands in the yard too) is left where it is.
      Frag* f = ref.Valid() ? ref.Get() : nullptr;
      if (!f || f->gameObject().CompareTag(FragTags::kIdle)) continue;
      ++live;
      f->transform().SetParent(nullptr);
      f->transform().SetPositionAndRotation(Vec3(Random::Range(-30.f, 30.f), 0.2f, Random::Range(-30.f, 30.f)),
                                            QuatIdentity());
      if (Collider* c = f->myCollider.Get()) {
        c->setEnabled(true);
        if (sweep) Physics::IgnoreCollision(c, sweep, false);
      }
    }
    magnet->fragsCount = 0;
    magnet->frgasnumber = 0;
    // Moved colliders are rebuilt, and the physics tree rebalanced a few steps later: that
    // belongs to laying the yard out, not to the sweep.
    e.StepFrames(10, dt);
    state.ResumeTiming();
    magnet->StartCollect();
    for (int i = 0; i < 6 * 60; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      e.StepFrames(1, dt);
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      if (us > worst) worstAt = i;
      worst = std::max(worst, us);
      total += us;
      ++frames;
    }
    if (magnet->fragsCount < live * 9 / 10) {
      state.SkipWithError("the sweep missed frags");
      return;
    }
  }
  state.counters["worst_frame_us"] = worst;
  state.counters["mean_frame_us"] = frames ? total / static_cast<double>(frames) : 0;
  state.counters["collected"] = magnet->fragsCount;
  state.counters["worst_at_frame"] = worstAt;
}
BENCHMARK(BM_MagnetSweep)
    ->Args({100, 1})
    ->Args({200, 1})
    ->Args({400, 4})
    ->Args({1000, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

}  // namespace
}  // namespace junk
