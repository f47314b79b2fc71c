// Two-bone IK on a real joint chain: goals in reach, out of reach and degenerate ones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/two_bone_ik.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// An arm under a turned, scaled body: shoulder, elbow 0.3 below, hand 0.25 below that (in the
// body's space), so the chain reaches from 0.05 to 0.55 body units.
class TwoBoneIKTest : public EngineTest {
 protected:
  void SetUp() override {
    body = Make("Body");
    body->transform().setPosition({1, 2, 3});
    body->transform().setEulerAngles({0, 40, 10});
    body->transform().setLocalScale(Vec3(1.5f));
    shoulder = &Make("Shoulder", &body->transform())->transform();
    elbow = &Make("Elbow", shoulder)->transform();
    elbow->setLocalPosition({0, -0.3f, 0});
    hand = &Make("Hand", elbow)->transform();
    hand->setLocalPosition({0, -0.25f, 0});
  }
  Vec3 World(const Vec3& local) const { return body->transform().TransformPoint(local); }

  GameObject* body = nullptr;
  Transform* shoulder = nullptr;
  Transform* elbow = nullptr;
  Transform* hand = nullptr;
  static constexpr float kScale = 1.5f, kUpper = 0.3f * kScale, kLower = 0.25f * kScale;
};

TEST_F(TwoBoneIKTest, HandReachesGoalsInReachAndStretchesTowardTheRest) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Vec3 goal, hint;  // in the body's space
    bool reached;
  } cases[] = {
      {"in front", {0.2f, -0.2f, 0.3f}, {0, -0.3f, -1}, true},
      {"close in, folded", {0, -0.05f, 0.08f}, {0, -0.3f, -1}, true},
      {"at full reach", {0, 0, 0.55f}, {0, -0.3f, -1}, true},
      {"far away", {0, 3, 5}, {0, -0.3f, -1}, false},
      {"inside the fold", {0, -0.01f, 0}, {0, -0.3f, -1}, false},
      {"on the shoulder", {0, 0, 0}, {0, -0.3f, -1}, false},
      {"hint on the reach line", {0, -0.4f, 0}, {0, -2, 0}, true},
      {"hint on the shoulder", {0.1f, -0.3f, 0.1f}, {0, 0, 0}, true},
      {"hint not a number", {0.1f, -0.3f, 0.1f}, {nan, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shoulder->setLocalRotation(QuatIdentity());
    elbow->setLocalRotation(QuatIdentity());
    const Vec3 root = shoulder->position(), goal = World(c.goal);
    const TwoBoneSolution s = ApplyTwoBoneIK(*shoulder, *elbow, *hand, goal, World(c.hint));
    EXPECT_EQ(s.reached, c.reached);
    ASSERT_TRUE(Finite(hand->position()));
    ASSERT_TRUE(Finite(elbow->position()));
    // The bones keep their lengths.
    EXPECT_NEAR(Distance(root, elbow->position()), kUpper, 1e-4f);
    EXPECT_NEAR(Distance(elbow->position(), hand->position()), kLower, 1e-4f);
    EXPECT_NEAR(Distance(hand->position(), s.end), 0, 1e-4f);
    if (c.reached) {
      EXPECT_NEAR(Distance(hand->position(), goal), 0, 1e-3f);
    } else if (Distance(goal, root) > 1e-3f) {
      // Out of reach the hand stops on the line to the goal, as near as the chain allows.
      const float d = Distance(goal, root), reach = std::clamp(d, kUpper - kLower, kUpper + kLower);
      EXPECT_NEAR(Distance(hand->position(), root + (goal - root) / d * reach), 0, 1e-3f);
    }
  }
}

TEST_F(TwoBoneIKTest, ElbowBendsTowardTheHint) {
  for (float side : {-1.f, 1.f}) {
    SCOPED_TRACE(side);
    shoulder->setLocalRotation(QuatIdentity());
    elbow->setLocalRotation(QuatIdentity());
    const Vec3 goal = World({0, -0.3f, 0.2f});
    ApplyTwoBoneIK(*shoulder, *elbow, *hand, goal, World({side, -0.3f, 0.f}));
    // In the body's space the elbow sits on the hint's side of the shoulder-to-goal line.
    const Vec3 e = body->transform().InverseTransformPoint(elbow->position());
    EXPECT_GT(e.x * side, 0.05f);
  }
}

TEST_F(TwoBoneIKTest, GoalsThatAreNotNumbersAndChainsWithoutLengthChangeNothing) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const Vec3 before = hand->position();
  for (Vec3 goal : {Vec3(nan, 0, 0), Vec3(0, inf, 0), Vec3(0, 0, -inf)}) {
    const TwoBoneSolution s = ApplyTwoBoneIK(*shoulder, *elbow, *hand, goal, World({0, -0.3f, -1}));
    EXPECT_FALSE(s.reached);
    EXPECT_NEAR(Distance(hand->position(), before), 0, 1e-5f);
  }
  elbow->setLocalPosition({0, 0, 0});  // a chain folded onto its root: nothing to bend
  const TwoBoneSolution s = ApplyTwoBoneIK(*shoulder, *elbow, *hand, World({0, 0.3f, 0}), World({0, -0.3f, -1}));
  EXPECT_TRUE(Finite(hand->position()));
  EXPECT_FALSE(s.reached);
}

TEST(FromToRotation, TurnsOneDirectionOntoAnotherIncludingOpposites) {
  const Vec3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 1, 0}}, {{0, 2, 0}, {0, -3, 0}}, {{1, 1, 0}, {-1, -1, 0}}};
  for (auto& p : pairs) {
    const Vec3 turned = FromToRotation(p[0], p[1]) * glm::normalize(p[0]);
    EXPECT_NEAR(Distance(turned, glm::normalize(p[1])), 0, 1e-5f);
  }
  EXPECT_EQ(FromToRotation({0, 0, 0}, {1, 0, 0}), QuatIdentity());
}

}  // namespace
}  // namespace junk::test
