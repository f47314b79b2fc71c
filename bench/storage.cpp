// Frag pick-up cost at level scale: a yard of collectable frags lying on the ground and the
// trunk walking through them, one frame per iteration (its trigger finds frags by contact),
// and the trunk's sweep of the frags under it after a send (one box overlap).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/gfx/mesh_renderer.h"
#include "engine/physics/physics.h"
#include "game/core/layers.h"
#include "game/storage/frag.h"
#include "game/storage/trunk.h"

namespace junk {
namespace {

struct Yard {
  explicit Yard(int frags) : engine(std::make_unique<Engine>()) {
    GameLayers::Install();
    side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(frags))));
    engine->Batch([&] {
      for (int i = 0; i < frags; ++i) {
        GameObject* g = engine->CreateObject("frag");
        g->setTag(FragTags::kCollect);
        g->setLayer(GameLayers::kCollectFrag);
        g->transform().setPosition({(i % side) * 1.5f, 0.15f, (i / side) * 1.5f});
        g->transform().setLocalScale({0.5f, 0.3f, 0.4f});
        g->AddComponent<MeshRenderer>(MeshKind::Box);
        g->AddComponent<BoxCollider>();
        g->AddComponent<Frag>();
      }
      GameObject* t = engine->CreateObject("trunk");
      t->setLayer(GameLayers::kActor);
      t->AddComponent<Rigidbody>()->setIsKinematic(true);
      auto* box = t->AddComponent<BoxCollider>();
      box->setIsTrigger(true);
      box->setSize({2, 2, 2});
      GameObject* c = engine->CreateObject("stack", &t->transform());
      trunk = t->AddComponent<Trunk>();
      trunk->container = c;
    });
    engine->StepFrames(3, 1.f / 60.f);
    trunk->MaxCargoForTest();
  }
  /// Walks the trunk along the rows, a little every frame.
  void Walk() {
    x += 0.1f;
    if (x > side * 1.5f) {
      x = 0;
      z += 1.5f;
      if (z > side * 1.5f) z = 0;
    }
    trunk->transform().setPosition({x, 1.f, z});
  }
  std::unique_ptr<Engine> engine;
  Trunk* trunk = nullptr;
  int side = 1;
  float x = 0, z = 0;
};

void BM_TrunkWalksThroughFrags(benchmark::State& state) {
  Yard yard(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    yard.Walk();
    yard.engine->Step(1.f / 60.f);
  }
  state.counters["picked"] = yard.trunk->AmountCargo();
}
BENCHMARK(BM_TrunkWalksThroughFrags)->Arg(16000)->Unit(benchmark::kMicrosecond);

void BM_TakeAroundFrags(benchmark::State& state) {
  Yard yard(static_cast<int>(state.range(0)));
  yard.trunk->transform().setPosition({30, 1, 30});
  for (auto _ : state) yard.trunk->TakeAroundFrags();
}
BENCHMARK(BM_TakeAroundFrags)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace junk
