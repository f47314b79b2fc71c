// The feedback effects: nothing at all where nothing is drawn, one emitter per kind however
// many frags, capped squashes that always end at rest, and the poses they go through.
#include <gtest/gtest.h>

#include "game/util/fx_bursts.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Fires the feedback effects and inspects the emitters, the flash and the looks they leave behind.
// Particle effects go to one shared emitter per kind, made on first use, while pops and squashes
// are looks that change only a renderer's lookScale and lookOffset for a short time. Both are
// limited, by frame or by number running, and a look must end exactly at rest. Tests ask for
// effects first and then step frames, since looks advance and end with the frames.
class FxBurstsTest : public EngineTest {
 protected:
  FxBursts& Fx() { return E().Get<FxBursts>(); }
  // Lays the bodies out in rows of 40, so a thousand of them fill 25 rows.
  std::vector<MeshRenderer*> Bodies(int n) {
    std::vector<MeshRenderer*> out;
    for (int i = 0; i < n; ++i) {
      GameObject* go = Make("frag");
      go->transform().setPosition({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
      out.push_back(go->AddComponent<MeshRenderer>());
    }
    return out;
  }
  int CountNamed(const char* name) {
    int n = 0;
    for (ParticleSystem* ps : E().FindObjectsOfType<ParticleSystem>(true)) n += ps->gameObject().name() == name;
    return n;
  }
};

TEST_F(FxBurstsTest, UndrawnEveryEffectIsFreeAndLeavesNothingBehind) {
  // Must be off before the first effect, because emitters are made on demand and would otherwise
  // exist already.
  E().Get<ParticleDrawing>().drawn = false;
  std::vector<MeshRenderer*> bodies = Bodies(3);
  Fx().ScrapeBite({0, 1, 0}, {0, 0, -1});
  Fx().FragPop(bodies[0]);
  Fx().Trail({1, 1, 1});
  Fx().CoinBurst({0, 3, 0});
  Fx().Celebrate({0, 1, 0});
  Fx().PickupSquash(bodies[1]);
  Fx().PickupSquash(bodies[2]->gameObject());
  Frames(2);
  for (int k = 0; k < static_cast<int>(FxBursts::Kind::Count); ++k)
    EXPECT_EQ(Fx().emitter(static_cast<FxBursts::Kind>(k)), nullptr) << "kind " << k;
  EXPECT_EQ(E().FindObjectsOfType<ParticleSystem>(true).size(), 0u);
  // The flash is also made only when needed, so it is missing here just like the emitters.
  EXPECT_EQ(Fx().flash(), nullptr);
  EXPECT_EQ(Fx().runningLooks(), 0u);
  for (MeshRenderer* b : bodies) EXPECT_EQ(b->lookScale, Vec3(1, 1, 1));
}

TEST_F(FxBurstsTest, AThousandFragsShareOneEmitterPerKindAndTheSquashesAreCapped) {
  std::vector<MeshRenderer*> bodies = Bodies(1000);
  for (MeshRenderer* b : bodies) {
    Fx().FragPop(b);
    Fx().Trail(b->transform().position());
  }
  for (MeshRenderer* b : bodies) Fx().PickupSquash(b);
  // Pops and squashes share one limit. The thousand pops have already used it up before the
  // squashes are asked for.
  EXPECT_EQ(Fx().runningLooks(), FxBursts::kMaxLooks);
  EXPECT_EQ(CountNamed("fx.chips"), 1);
  EXPECT_EQ(CountNamed("fx.trail"), 1);
  EXPECT_LE(Fx().emitter(FxBursts::Kind::Chips)->particleCount(), Fx().emitter(FxBursts::Kind::Chips)->maxParticles);
  // All thousand trail calls fall into the same frame, so only one frame's allowance gets through.
  EXPECT_EQ(Fx().emitter(FxBursts::Kind::Trail)->particleCount(), FxBursts::kTrailPointsPerFrame);

  Frames(3);
  int moved = 0;
  // Three frames in, each running look has left its rest scale, so the changed bodies number
  // exactly the limit.
  for (MeshRenderer* b : bodies) moved += b->lookScale != Vec3(1, 1, 1);
  EXPECT_EQ(moved, static_cast<int>(FxBursts::kMaxLooks));
  Frames(30);  // past the longest look
  EXPECT_EQ(Fx().runningLooks(), 0u);
  for (MeshRenderer* b : bodies) {
    ASSERT_EQ(b->lookScale, Vec3(1, 1, 1));
    ASSERT_EQ(b->lookOffset, Vec3(0, 0, 0));
    ASSERT_EQ(b->transform().localScale(), Vec3(1, 1, 1)) << "a look never touches the transform";
  }
}

TEST_F(FxBurstsTest, ALookOnADestroyedBodyIsDroppedAndARepeatRestartsIt) {
  std::vector<MeshRenderer*> bodies = Bodies(2);
  Fx().PickupSquash(bodies[0]);
  Fx().PickupSquash(bodies[1]);
  // Puts five frames between the first looks and the restart, which the timing below depends on.
  Frames(5);
  Fx().FragPop(bodies[0]);  // the same body again: one look, started over as a pop
  EXPECT_EQ(Fx().runningLooks(), 2u);
  // The look outlives its body until the following frames notice the loss and drop it.
  E().Destroy(&bodies[1]->gameObject());
  Frames(2);
  EXPECT_EQ(Fx().runningLooks(), 1u);
  // With the two frames above, the pop is now two frames short of its end. Without the restart it
  // would have ended already; four more frames take it past.
  Frames(static_cast<int>(FxBursts::kPopSeconds * 60) - 4);
  EXPECT_EQ(Fx().runningLooks(), 1u) << "the pop restarted five frames late";
  Frames(4);
  EXPECT_EQ(Fx().runningLooks(), 0u);
}

TEST_F(FxBurstsTest, PosesSquashHopAndStretchThenComeToRest) {
  // The flags describe the pose at time t. Rows marked atRest are compared with the unit scale and
  // a zero offset instead, and their other flags are not read.
  struct Case {
    FxBursts::Look look;
    float t;
    bool squashed, stretched, lifted, atRest;
  } cases[] = {
      {FxBursts::Look::Pop, 0, false, false, false, true},
      {FxBursts::Look::Pop, 0.05f, true, false, false, false},
      {FxBursts::Look::Pop, 0.1f, true, false, false, false},
      {FxBursts::Look::Pop, 0.1f + (FxBursts::kPopSeconds - 0.1f) / 3, false, true, true, false},
      {FxBursts::Look::Pop, FxBursts::kPopSeconds, false, false, false, true},
      {FxBursts::Look::Squash, 0, false, false, false, true},
      {FxBursts::Look::Squash, FxBursts::kSquashSeconds / 6, false, true, false, false},
      {FxBursts::Look::Squash, FxBursts::kSquashSeconds / 2, true, false, false, false},
      {FxBursts::Look::Squash, FxBursts::kSquashSeconds, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.look == FxBursts::Look::Pop ? "pop" : "squash") << " at " << c.t);
    Vec3 scale, offset;
    FxBursts::LookPose(c.look, c.t, scale, offset);
    if (c.atRest) {
      EXPECT_NEAR(glm::distance(scale, Vec3(1, 1, 1)), 0, 1e-3f);
      EXPECT_NEAR(glm::length(offset), 0, 1e-3f);
      continue;
    }
    // Both axes have to agree: a squash is lower and wider, a stretch is taller and narrower.
    // Slight deviations count as neither.
    EXPECT_EQ(scale.y < 0.95f && scale.x > 1.02f, c.squashed);
    EXPECT_EQ(scale.y > 1.05f && scale.x < 0.98f, c.stretched);
    EXPECT_EQ(offset.y > 0.1f, c.lifted);
  }
}

TEST_F(FxBurstsTest, BitesAreCappedPerFrameAndCelebrationsFlashThenFade) {
  for (int i = 0; i < 10; ++i) Fx().ScrapeBite({0, 1, 0}, {0, 0, -1});
  ParticleSystem* sparks = Fx().emitter(FxBursts::Kind::Sparks);
  ASSERT_NE(sparks, nullptr);
  const int firstFrame = sparks->particleCount();
  // Each bite throws seven sparks, and of the ten bites in this frame only the allowed number
  // counts.
  EXPECT_EQ(firstFrame, FxBursts::kBitesPerFrame * 7);
  Frames(1);
  Fx().ScrapeBite({0, 1, 0}, {0, 0, -1});
  EXPECT_GT(sparks->particleCount(), 0);

  Fx().Celebrate({0, 1, 0});
  SpriteRenderer* flash = Fx().flash();
  ASSERT_NE(flash, nullptr);
  ParticleSystem* confetti = Fx().emitter(FxBursts::Kind::Confetti);
  ASSERT_NE(confetti, nullptr);
  EXPECT_GE(confetti->particleCount(), 60);
  Frames(5);
  EXPECT_TRUE(flash->enabled());
  EXPECT_GT(flash->color.a, 0.3f);
  // Past the end of the fade, when the renderer is switched off and not merely left transparent.
  Frames(static_cast<int>(FxBursts::kFlashSeconds * 60) + 2);
  EXPECT_FALSE(flash->enabled());
  EXPECT_GT(confetti->particleCount(), 0) << "confetti outlives the flash";
}

TEST_F(FxBurstsTest, EffectsDrawNothingFromTheGamesGenerator) {
  // A window run replays a headless recording: what only the window makes must not shift
  // the game's random numbers.
  Rng expected = E().rng();
  // The copy taken above and the engine's generator are in the same state here, so they stay in
  // step unless something below draws from the engine's.
  std::vector<MeshRenderer*> bodies = Bodies(1);
  Fx().ScrapeBite({0, 1, 0}, {0, 0, -1});
  Fx().FragPop(bodies[0]);
  Fx().Trail({1, 1, 1});
  Fx().CoinBurst({0, 3, 0});
  Fx().Celebrate({0, 1, 0});
  Frames(3);
  // A single extra draw by any effect would shift the sequence and make these four pairs differ.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(E().rng().Range(0, 1 << 30), expected.Range(0, 1 << 30));
}

TEST_F(FxBurstsTest, AnEmitterGoneWithItsSceneIsMadeAgain) {
  Fx().CoinBurst({0, 3, 0});
  ParticleSystem* coins = Fx().emitter(FxBursts::Kind::Coins);
  ASSERT_NE(coins, nullptr);
  E().Destroy(&coins->gameObject());
  Frames(1);
  // The lookup answers null for a destroyed emitter and does not make a new one; only the next
  // burst does that.
  EXPECT_EQ(Fx().emitter(FxBursts::Kind::Coins), nullptr);
  Fx().CoinBurst({0, 3, 0});
  ASSERT_NE(Fx().emitter(FxBursts::Kind::Coins), nullptr);
  // Ten coins are one burst, so nothing was carried over from the lost emitter.
  EXPECT_EQ(Fx().emitter(FxBursts::Kind::Coins)->particleCount(), 10);
}

}  // namespace
}  // namespace junk::test
