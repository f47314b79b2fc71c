// The pose layer: the gait for a speed, the walk and idle on a real rig, the busy-hands poses,
// IK goals, and nothing posed while the body is hidden.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/pose.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Walks up a rising list of speeds and compares each gait with the one before, then checks speeds
// that are no walking speed at all.
TEST(Gait, StrideAndCadenceFollowTheSpeed) {
  const float leg = HumanProportions{}.legLength();
  Gait previous;
  for (float speed : {0.3f, 1.f, 2.f, 4.f, 7.f, 13.f, 30.f}) {
    SCOPED_TRACE(speed);
    const Gait g = GaitForSpeed(speed, leg);
    EXPECT_NEAR(g.stride * g.cadence, speed, 1e-3f * speed);  // a cycle covers one stride
    EXPECT_LE(g.cadence, CharacterPose::kMaxCadence + 1e-5f);
    // Stride must strictly grow while cadence and swing may level off: once cadence reaches its
    // cap, only a longer stride can make up the remaining speed.
    EXPECT_GT(g.stride, previous.stride);
    EXPECT_GE(g.cadence, previous.cadence);
    EXPECT_GE(g.swingDegrees, previous.swingDegrees);
    EXPECT_LT(g.swingDegrees, 50.f);
    previous = g;
  }
  // Zero, negative, NaN and infinite speeds must all give an all-zero gait, so a bad speed does
  // not reach the joints as a bad angle.
  for (float still : {0.f, -2.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    const Gait g = GaitForSpeed(still, leg);
    EXPECT_EQ(g.cadence, 0.f);
    EXPECT_EQ(g.stride, 0.f);
    EXPECT_EQ(g.swingDegrees, 0.f);
  }
}

class PoseTest : public EngineTest {
 protected:
  void SetUp() override {
    E().Batch([&] {
      body = Make("Body");
      HumanRig::Build(body->transform());
      anim = body->AddComponent<Animator>();
      anim->AddState({"Idle", 1.f, true, "", {}});
      pose = body->AddComponent<CharacterPose>();
    });
    Frames(1);
  }
  Transform* J(HumanJoint j) const { return pose->rig()[j]; }
  // The thigh's angle from hanging straight down, in degrees (forward positive).
  float HipSwing(HumanJoint hip) const {
    // A leg hanging straight down gives atan2(0, 1) = 0, and one pointing to (0, -0.87, 0.5) gives
    // about 30 degrees. This uses the world rotation, so it holds only while the body stands
    // upright facing +z.
    const Vec3 down = J(hip)->rotation() * Vec3(0, -1, 0);
    return std::atan2(down.z, -down.y) * kRad2Deg;
  }
  // Walks `seconds` at `speed` m/s; returns the widest hip swing seen and the cycles walked.
  std::pair<float, float> Walk(float speed, float seconds) {
    anim->SetFloat("walkSpeed", speed);
    Frames(30);  // blend in
    float widest = 0, cycles = 0, last = pose->phase();
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      Frames(1);
      widest = std::max(widest, std::fabs(HipSwing(HumanJoint::HipL)));
      // The phase wraps from 1 back to 0, so a negative step means a cycle was completed: 0.95 to
      // 0.02 gives -0.93, counted as 0.07. This works as long as a frame covers less than one full
      // cycle.
      float d = pose->phase() - last;
      cycles += d < 0 ? d + 1 : d;
      last = pose->phase();
    }
    return {widest, cycles};
  }

  GameObject* body = nullptr;
  Animator* anim = nullptr;
  CharacterPose* pose = nullptr;
};

TEST_F(PoseTest, FasterWalkingSwingsWiderAndStepsQuicker) {
  ASSERT_TRUE(pose->rig().complete());
  const auto [slowSwing, slowCycles] = Walk(1.5f, 2.f);
  const auto [fastSwing, fastCycles] = Walk(6.f, 2.f);
  EXPECT_GT(fastSwing, slowSwing + 5.f);
  EXPECT_GT(fastCycles, slowCycles * 1.3f);
  // Cadence is in cycles per second, so two measured seconds should show twice the cadence. Walk
  // starts counting only after its blend-in frames, which keeps the tolerance this small.
  EXPECT_NEAR(fastCycles, GaitForSpeed(6.f, pose->proportions.legLength()).cadence * 2.f, 0.05f);
  // The legs swing opposite each other.
  EXPECT_NEAR(HipSwing(HumanJoint::HipL), -HipSwing(HumanJoint::HipR), 0.5f);
}

TEST_F(PoseTest, StandingStillTheLegsSettleAndTheChestBreathes) {
  // Walking first gives the legs a swing to settle from; a body that never moved would pass the
  // hip check trivially.
  Walk(5.f, 0.5f);
  anim->SetFloat("walkSpeed", 0);
  Frames(30);
  EXPECT_LT(std::fabs(HipSwing(HumanJoint::HipL)), 1.f);
  EXPECT_EQ(pose->walkWeight(), 0.f);
  // Both start values lie beyond any height the head can have, so the first frame replaces them.
  float lowest = 10, highest = -10;
  for (int f = 0; f < 200; ++f) {
    Frames(1);
    lowest = std::min(lowest, J(HumanJoint::Head)->position().y);
    highest = std::max(highest, J(HumanJoint::Head)->position().y);
  }
  // Over 200 frames the head must rise and fall by more than 3 mm, so it is alive, but by less
  // than 5 cm, so it does not bob.
  EXPECT_GT(highest - lowest, 0.003f);
  EXPECT_LT(highest - lowest, 0.05f);
}

TEST_F(PoseTest, BusyHandsComeForwardAndWalkingStatesWalkWithoutASpeed) {
  for (const char* busy : {"carrying", "scraping"}) {
    SCOPED_TRACE(busy);
    anim->SetBool(busy, true);
    Frames(30);
    // Taken in the body's own space, where z is forward, so the limits do not depend on where the
    // body stands.
    const Vec3 hand = body->transform().InverseTransformPoint(J(HumanJoint::HandL)->position());
    EXPECT_GT(hand.z, 0.25f);  // in front of the chest
    anim->SetBool(busy, false);
    Frames(30);
    EXPECT_LT(body->transform().InverseTransformPoint(J(HumanJoint::HandL)->position()).z, 0.15f);
  }
  // No walkSpeed is set in this test, so the cadence checked below can only come from the state
  // being played.
  anim->AddState({"Walking", 1.f, true, "", {}});
  anim->Play("Walking");
  Frames(30);
  EXPECT_GT(pose->gait().cadence, 0.f);
}

TEST_F(PoseTest, HandsAndFeetGoToTheirGoals) {
  const Vec3 handGoal = body->transform().TransformPoint({-0.2f, 1.1f, 0.4f});
  const Vec3 footGoal = body->transform().TransformPoint({-0.15f, 0.3f, 0.2f});
  // Goals last a single update, so the callback sets them again each time. They are fixed world
  // points, and the limbs must hit them within 1 mm on every frame, the first included, while the
  // walk goes on.
  auto sub = anim->OnAnimatorIK.Subscribe([&](Animator& a) {
    a.SetIKPositionWeight(IKGoal::LeftHand, 1);
    a.SetIKPosition(IKGoal::LeftHand, handGoal);
    a.SetIKPositionWeight(IKGoal::LeftFoot, 1);
    a.SetIKPosition(IKGoal::LeftFoot, footGoal);
  });
  anim->SetFloat("walkSpeed", 3.f);
  for (int f = 0; f < 20; ++f) {
    Frames(1);
    EXPECT_NEAR(Distance(J(HumanJoint::HandL)->position(), handGoal), 0, 1e-3f);
    EXPECT_NEAR(Distance(J(HumanJoint::FootL)->position(), footGoal), 0, 1e-3f);
  }
  // The other hand is left to the walk.
  EXPECT_GT(Distance(J(HumanJoint::HandR)->position(), body->transform().TransformPoint({0.2f, 1.1f, 0.4f})), 0.1f);
}

TEST_F(PoseTest, AHiddenBodyIsNotPosed) {
  anim->SetFloat("walkSpeed", 4.f);
  // Gets the walk going first, so that a pose still running on the hidden body would visibly
  // change the hip and the phase.
  Frames(10);
  body->SetActive(false);
  const Quat hip = J(HumanJoint::HipL)->localRotation();
  const float phase = pose->phase();
  Frames(20);
  EXPECT_EQ(J(HumanJoint::HipL)->localRotation(), hip);
  EXPECT_EQ(pose->phase(), phase);
}

// If the copy kept pointers to the joints it was copied from, the hidden original's spine would
// move and the copy's would stay still. Both are checked.
TEST_F(PoseTest, ACopiedBodyPosesItsOwnJoints) {
  GameObject* copy = E().Instantiate(*body);
  ASSERT_NE(copy, nullptr);
  body->SetActive(false);
  const Quat original = J(HumanJoint::Spine)->localRotation();
  // Looked up by path, because J() reads the original body's rig.
  Transform* copySpine = copy->transform().Find("Pelvis/Spine");
  ASSERT_NE(copySpine, nullptr);
  const Quat before = copySpine->localRotation();
  Frames(60);
  EXPECT_EQ(J(HumanJoint::Spine)->localRotation(), original);
  EXPECT_NE(copySpine->localRotation(), before);
}

}  // namespace
}  // namespace junk::test
