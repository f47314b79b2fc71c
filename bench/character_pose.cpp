// Frame cost of posing the character: one body walking with both hands on IK goals (the
// scraping pose, the dearest), stepped one frame per iteration, against the same body with its
// pose layer switched off. The difference is what the pose layer costs a frame.
#include <benchmark/benchmark.h>

#include "engine/anim/animator.h"
#include "engine/anim/pose.h"
#include "engine/core/engine.h"
#include "game/prefabs/character_prefab.h"

namespace junk {
namespace {

void BM_CharacterPose(benchmark::State& state) {
  Engine e;
  GameObject* model = prefabs::CharacterModel(e, nullptr, "Model");
  auto* anim = model->GetComponent<Animator>();
  GameObject* grip = e.CreateObject("Grip");
  grip->transform().setPosition({0.1f, 1.1f, 0.5f});
  auto ik = anim->OnAnimatorIK.Subscribe([&](Animator& a) {
    for (IKGoal g : {IKGoal::LeftHand, IKGoal::RightHand}) {
      a.SetIKPositionWeight(g, 1);
      a.SetIKPosition(g, grip->transform().position());
    }
  });
  anim->SetFloat("walkSpeed", 2.f);
  anim->SetBool("scraping", true);
  model->GetComponent<CharacterPose>()->setEnabled(state.range(0) != 0);
  e.Step(1.f / 60.f);
  for (auto _ : state) {
    model->transform().Translate({0, 0, 0.01f});  // walking moves the whole body every frame
    e.Step(1.f / 60.f);
  }
}
BENCHMARK(BM_CharacterPose)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace junk
