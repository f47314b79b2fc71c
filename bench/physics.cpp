// Physics costs at level scale: one fixed step with N static boxes and a kinematic capsule moving
// through them, and one OverlapSphere among them (the player's proximity check runs every step).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/physics/physics.h"

namespace junk {
namespace {

struct Yard {
  explicit Yard(int boxes) : engine(std::make_unique<Engine>()) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boxes))));
    for (int i = 0; i < boxes; ++i) {
      GameObject* g = engine->CreateObject("box");
      g->transform().setPosition({(i % side) * 2.f, 0.f, (i / side) * 2.f});
      g->AddComponent<BoxCollider>();
    }
    extent = side * 2.f;
    capsule = engine->CreateObject("capsule");
    capsule->AddComponent<CapsuleCollider>();
    capsule->AddComponent<Rigidbody>()->setIsKinematic(true);
    world = &engine->Get<PhysicsWorld>();
    for (int i = 0; i < 3; ++i) world->FixedStep();  // builds the broadphase tree, as a level load would
  }
  /// Walks the capsule around a circle through the middle of the yard.
  void Move() {
    t += 0.02f;
    float r = extent * 0.25f;
    capsule->transform().setPosition({extent * 0.5f + r * std::cos(t * 0.3f), 0.5f, extent * 0.5f + r * std::sin(t * 0.3f)});
  }
  std::unique_ptr<Engine> engine;
  PhysicsWorld* world = nullptr;
  GameObject* capsule = nullptr;
  float extent = 0, t = 0;
};

void BM_FixedStep(benchmark::State& state) {
  Yard yard(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    yard.Move();
    yard.world->FixedStep();
  }
}
BENCHMARK(BM_FixedStep)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
  Yard yard(static_cast<int>(state.range(0)));
  size_t found = 0;
  for (auto _ : state) {
    yard.Move();
    found += yard.world->OverlapSphere(yard.capsule->transform().position(), 8.f).size();
  }
  state.counters["hits"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OverlapSphere)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace junk
