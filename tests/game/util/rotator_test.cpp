// The endless spin: speed per second, kept up across loops, added to other rotation tweens.
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "game/util/rotator.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

using RotatorTest = EngineTest;

float Yaw(const Transform& t) {
  Vec3 f = t.forward();
  return std::atan2(f.x, f.z) * kRad2Deg;
}

TEST_F(RotatorTest, SpinsAtItsSpeedAcrossLoops) {
  GameObject* g = Make("gem");
  g->AddComponent<Rotator>()->speed = 30;
  Frames(1);     // Start
  Frames(150);   // 2.5 s: 75 degrees
  EXPECT_NEAR(Yaw(g->transform()), 75.f, 1.f);
  Frames(120);   // 4.5 s: 135
  EXPECT_NEAR(Yaw(g->transform()), 135.f, 1.f);
}

TEST_F(RotatorTest, AddsToAnotherRotationTweenAndStopsWithItsObject) {
  GameObject* g = Make("gem");
  g->AddComponent<Rotator>()->speed = 20;
  Frames(1);
  Tweens::LocalRotate(g->transform(), Vec3(0, 40, 0), 1.f, RotateMode::FastBeyond360)
      .SetRelative()
      .SetBlendable()
      .SetEase(Ease::Linear);
  Frames(61);  // a little over a second after both began: 20 + 40
  EXPECT_NEAR(Yaw(g->transform()), 60.f, 2.f);
  EXPECT_GT(E().Get<TweenSystem>().ActiveCount(), 0u);
  E().Destroy(g);
  Frames(2);
  EXPECT_EQ(E().Get<TweenSystem>().ActiveCount(), 0u) << "the spin dies with its object";
}

}  // namespace
}  // namespace junk::test
