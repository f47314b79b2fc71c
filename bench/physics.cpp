// Physics costs at level scale: one fixed step with N resting boxes and a kinematic capsule moving
// through them, and one OverlapSphere among them (the player's proximity check runs every step).
// The "yard" cases have static boxes only; the "level" cases look like a loaded level of frags: a
// third static, a third on kinematic bodies, a third on dynamic bodies that have fallen asleep.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/physics/physics.h"

namespace junk {
namespace {

enum class Mix { StaticOnly, Frags };

struct Yard {
  Yard(int boxes, Mix mix) : engine(std::make_unique<Engine>()) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boxes))));
    for (int i = 0; i < boxes; ++i) {
      GameObject* g = engine->CreateObject("box");
      g->transform().setPosition({(i % side) * 2.f, 0.f, (i / side) * 2.f});
      g->AddComponent<BoxCollider>();
      if (mix == Mix::Frags && i % 3 == 1) g->AddComponent<Rigidbody>()->setIsKinematic(true);
      if (mix == Mix::Frags && i % 3 == 2) g->AddComponent<Rigidbody>()->setUseGravity(false);
    }
    extent = side * 2.f;
    capsule = engine->CreateObject("capsule");
    capsule->AddComponent<CapsuleCollider>();
    capsule->AddComponent<Rigidbody>()->setIsKinematic(true);
    world = &engine->Get<PhysicsWorld>();
    for (int i = 0; i < 3; ++i) world->FixedStep();  // builds the broadphase tree, as a level load would
    if (mix == Mix::Frags)
      for (Rigidbody* rb : engine->FindObjectsOfType<Rigidbody>())
        if (!rb->isKinematic()) rb->Sleep();
    world->FixedStep();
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

void FixedStep(benchmark::State& state, Mix mix) {
  Yard yard(static_cast<int>(state.range(0)), mix);
  for (auto _ : state) {
    yard.Move();
    yard.world->FixedStep();
  }
}

void Overlap(benchmark::State& state, Mix mix) {
  Yard yard(static_cast<int>(state.range(0)), mix);
  size_t found = 0;
  for (auto _ : state) {
    yard.Move();
    found += yard.world->OverlapSphere(yard.capsule->transform().position(), 8.f).size();
  }
  state.counters["hits"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_FixedStep(benchmark::State& state) { FixedStep(state, Mix::StaticOnly); }
void BM_OverlapSphere(benchmark::State& state) { Overlap(state, Mix::StaticOnly); }
void BM_FixedStepLevel(benchmark::State& state) { FixedStep(state, Mix::Frags); }
void BM_OverlapSphereLevel(benchmark::State& state) { Overlap(state, Mix::Frags); }

BENCHMARK(BM_FixedStep)->Arg(5000)->Arg(16000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapSphere)->Arg(5000)->Arg(16000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedStepLevel)->Arg(5000)->Arg(16000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapSphereLevel)->Arg(5000)->Arg(16000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace junk
