// Particle bursts at a point, colour over life, trails and drag, and what an undrawn engine
// keeps of an effect (its clock, not its particles).
#include <gtest/gtest.h>

#include "engine/gfx/particle_system.h"
#include "tests/support/probe.h"

namespace junk {
namespace {

class ParticleEffectsTest : public test::EngineTest {
 protected:
  // Switches off the automatic start, the burst and gravity, so that a test sees only the
  // particles and forces it asks for.
  ParticleSystem* MakeSystem(const char* name = "fx") {
    auto* ps = Make(name)->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->burstCount = 0;
    ps->gravityModifier = 0;
    return ps;
  }
};

TEST_F(ParticleEffectsTest, UndrawnEffectsMakeNoParticlesButEndWhenTheyWould) {
  // Set before the system plays, so no particle is ever made and only the clock of the effect
  // runs.
  E().Get<ParticleDrawing>().drawn = false;
  GameObject* go = Make("puff");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->burstCount = 40;
  ps->rateOverTime = 100;
  ps->duration = 0.5f;
  ps->startLifetime = 0.5f;
  ps->stopAction = ParticleSystem::StopAction::Destroy;
  Ref<GameObject> ref = go;
  ps->Play();
  ps->EmitAt({1, 2, 3}, 10);
  // Neither the burst of 40 nor the direct `EmitAt` call creates anything.
  EXPECT_EQ(ps->particleCount(), 0);
  Frames(45);  // 0.75 s: emission over at 0.5 s, its last particles would live to about 1 s
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isEmitting());
  // The effect still counts as playing while its last particles would have been alive, so its end
  // does not depend on drawing.
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_TRUE(ref.Valid());
  // 65 frames make 1.08 s, past the 0.5 s of emission plus the 0.5 s lifetime.
  Frames(20);
  EXPECT_FALSE(ref.Valid()) << "the stop action still runs";
}

TEST_F(ParticleEffectsTest, EmitAtBurstsFromThePointAlongTheGivenUpAndKeepsTheCap) {
  ParticleSystem* ps = MakeSystem();
  ps->transform().setPosition({50, 0, 0});
  ps->shape = ParticleSystem::Shape::Cone;
  ps->coneAngle = 10;
  ps->shapeRadius = 0;
  ps->startSpeed = 2;
  ps->maxParticles = 30;
  ps->EmitAt({1, 2, 3}, 20, {1, 0, 0});
  ASSERT_EQ(ps->particleCount(), 20);
  // With no spawn radius every particle starts exactly at the given point, although the emitter
  // itself is 50 units away.
  for (const Particle& p : ps->particles()) {
    EXPECT_NEAR(glm::distance(p.position, Vec3(1, 2, 3)), 0, 1e-4f);
    EXPECT_GT(p.velocity.x, 0.9f * 2);
  }
  EXPECT_EQ(ps->transform().position(), Vec3(50, 0, 0));  // the emitter stays put
  ps->EmitAt({0, 0, 0}, 20, {0, -1, 0});
  // Only 10 of the 20 requested particles fit under the cap of 30. The rest are dropped, and the
  // first burst is not replaced.
  EXPECT_EQ(ps->particleCount(), 30);
  // New particles go behind the existing ones, so the second burst is found at indices 20 to 29.
  for (int i = 20; i < 30; ++i) EXPECT_LT(ps->particles()[static_cast<size_t>(i)].velocity.y, -0.9f * 2);
}

TEST_F(ParticleEffectsTest, ColourOverLifeFollowsTheKeysTintedByTheParticlesOwnColour) {
  ParticleSystem* ps = MakeSystem();
  ps->startSpeed = 0;
  ps->startLifetime = 1;
  ps->startColors = {Color(1, 0.5f, 1, 1)};
  // At age 0.25 the gradient is halfway from white to green, (0.5, 1, 0.5, 1). Multiplied by the
  // particle's own (1, 0.5, 1, 1) that gives (0.5, 0.5, 0.5, 1). At 0.75 the gradient is (0, 0.5,
  // 0, 0.5) and the result (0, 0.25, 0, 0.5).
  ps->colorOverLife = {{0, Color(1, 1, 1, 1)}, {0.5f, Color(0, 1, 0, 1)}, {1, Color(0, 0, 0, 0)}};
  ps->Emit(1);
  struct Case {
    float to;  // age reached
    Color expected;
  } cases[] = {
      {0.25f, {0.5f, 0.5f, 0.5f, 1}},
      {0.5f, {0, 0.5f, 0, 1}},
      {0.75f, {0, 0.25f, 0, 0.5f}},
  };
  float age = 0;
  for (const Case& c : cases) {
    // The table lists total ages, so only the difference from the previous row is simulated.
    ps->Simulate(c.to - age);
    age = c.to;
    ASSERT_EQ(ps->particleCount(), 1);
    const Color got = ps->particles()[0].color;
    EXPECT_NEAR(got.r, c.expected.r, 1e-4f) << "at " << c.to;
    EXPECT_NEAR(got.g, c.expected.g, 1e-4f) << "at " << c.to;
    EXPECT_NEAR(got.b, c.expected.b, 1e-4f) << "at " << c.to;
    EXPECT_NEAR(got.a, c.expected.a, 1e-4f) << "at " << c.to;
  }
}

TEST_F(ParticleEffectsTest, PaletteColoursAreAllUsedWithoutAGradient) {
  ParticleSystem* ps = MakeSystem();
  ps->startColors = {Color(1, 0, 0, 1), Color(0, 0, 1, 1)};
  ps->Emit(60);
  int red = 0, blue = 0;
  for (const Particle& p : ps->particles()) {
    red += p.color.r == 1 && p.color.b == 0;
    blue += p.color.b == 1 && p.color.r == 0;
  }
  // Every particle has exactly one of the two colours, with no blend between them.
  EXPECT_EQ(red + blue, 60);
  // The choice is random, so the bound lies far below the 30 expected for each colour.
  EXPECT_GT(red, 10);
  EXPECT_GT(blue, 10);
}

TEST_F(ParticleEffectsTest, TrailLaysEvenlySpacedParticlesAlongTheWayItMoved) {
  ParticleSystem* ps = MakeSystem();
  ps->looping = true;
  ps->trailSpacing = 0.25f;
  ps->startSpeed = 0;
  ps->shapeRadius = 0;
  ps->startLifetime = 5;
  // Played at the origin before the move, which makes the origin the start of the trail.
  ps->Play();
  ps->transform().setPosition({1, 0, 0});
  ps->Simulate(1.f / 60.f);
  ASSERT_EQ(ps->particleCount(), 4);
  // The particles lie at 0.25, 0.5, 0.75 and 1. The starting point itself gets none.
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(ps->particles()[static_cast<size_t>(i)].position.x, 0.25f * static_cast<float>(i + 1), 1e-4f);
  ps->transform().setPosition({1.1f, 0, 0});  // less than a spacing: nothing yet
  ps->Simulate(1.f / 60.f);
  EXPECT_EQ(ps->particleCount(), 4);
  // Now 0.3 past the last particle, so the 0.1 of the previous step was carried over. One particle
  // fits, and it is laid at 1.25 on the grid, not at the emitter's 1.3.
  ps->transform().setPosition({1.3f, 0, 0});
  ps->Simulate(1.f / 60.f);
  ASSERT_EQ(ps->particleCount(), 5);
  EXPECT_NEAR(ps->particles()[4].position.x, 1.25f, 1e-4f);
  ps->Stop();
  ps->transform().setPosition({5, 0, 0});  // stopped: no trail
  ps->Simulate(1.f / 60.f);
  // The five particles live for 5 s, so they remain after the stop and the count shows that the
  // jump to 5 added none.
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleEffectsTest, DragSlowsAndRandomnessStaysInItsRange) {
  ParticleSystem* ps = MakeSystem();
  ps->shape = ParticleSystem::Shape::Cone;
  ps->coneAngle = 0;
  ps->startSpeed = 10;
  ps->speedRandomness = 0.2f;
  ps->sizeRandomness = 0.5f;
  ps->lifetimeRandomness = 0.5f;
  ps->startLifetime = 2;
  ps->drag = 1;
  ps->Emit(50);
  for (const Particle& p : ps->particles()) {
    // A randomness of 0.2 means 20 percent either way, so a speed of 10 ranges from 8 to 12. Sizes
    // and lifetimes vary by half in the same manner.
    EXPECT_GE(glm::length(p.velocity), 8 - 1e-3f);
    EXPECT_LE(glm::length(p.velocity), 12 + 1e-3f);
    EXPECT_GE(p.size, 0.5f * ps->startSize - 1e-4f);
    EXPECT_LE(p.size, 1.5f * ps->startSize + 1e-4f);
    // The shortest life is 1 s, so nobody dies in the half second simulated below and index 0
    // still refers to the same particle.
    EXPECT_GE(p.lifetime, 1 - 1e-4f);
  }
  const float before = glm::length(ps->particles()[0].velocity);
  for (int i = 0; i < 30; ++i) ps->Simulate(1.f / 60.f);  // half a second at drag 1
  // Each step multiplies the speed by 1 - drag * dt, which comes to 0.604 after 30 steps. The
  // continuous form exp(-0.5) would be 0.607, and the tolerance is tight enough to tell the two
  // apart.
  EXPECT_NEAR(glm::length(ps->particles()[0].velocity), before * std::pow(1 - 1.f / 60.f, 30.f), 1e-3f);
}

}  // namespace
}  // namespace junk
