// The transform hierarchy: world and local poses, re-parenting and sibling order.
#include <gtest/gtest.h>

#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Compares axis by axis, so a failure names the component that is off.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

using TransformTest = EngineTest;

TEST_F(TransformTest, ChildFollowsParentPoseAndScale) {
  Transform& p = Make("p")->transform();
  Transform& c = Make("c", &p)->transform();
  c.setLocalPosition({1, 0, 0});
  p.setPosition({10, 0, 0});
  p.setRotation(Euler(0, 90, 0));
  p.setLocalScale({2, 2, 2});
  // The child's local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and then moved by
  // (10, 0, 0).
  ExpectNear(c.position(), {10, 0, -2});  // yaw +90 turns +X to -Z
  ExpectNear(c.lossyScale(), {2, 2, 2});
  ExpectNear(c.forward(), {1, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseUnlessAsked) {
  Transform& a = Make("a")->transform();
  Transform& b = Make("b")->transform();
  Transform& c = Make("c")->transform();
  a.setPosition({5, 0, 0});
  a.setRotation(Euler(0, 45, 0));
  c.setPosition({1, 2, 3});
  // The new parent is moved and turned, so the child's local pose has to be recomputed for its
  // world position to stay the same.
  c.SetParent(&a);
  ExpectNear(c.position(), {1, 2, 3});
  // With false the local numbers are kept instead. `b` sits at the origin without rotation, so
  // world and local positions agree.
  c.SetParent(&b, false);
  ExpectNear(c.position(), c.localPosition());
  c.SetParent(nullptr);
  EXPECT_EQ(c.parent(), nullptr);
  // A cycle is refused.
  a.SetParent(&c);
  // `a` is a child of `c` by now, so this would close a loop. The call is ignored and `c` stays a
  // root.
  c.SetParent(&a);
  EXPECT_EQ(c.parent(), nullptr);
}

TEST_F(TransformTest, SiblingOrder) {
  Transform& p = Make("p")->transform();
  Transform* kids[3];
  for (int i = 0; i < 3; ++i) kids[i] = &Make("k" + std::to_string(i), &p)->transform();
  EXPECT_EQ(kids[2]->GetSiblingIndex(), 2);
  // The order becomes k2, k0, k1, which moves k0 from index 0 to 1.
  kids[2]->SetAsFirstSibling();
  EXPECT_EQ(p.GetChild(0), kids[2]);
  EXPECT_EQ(kids[0]->GetSiblingIndex(), 1);
  // An index past the end is clamped to the last place, giving k0, k1, k2.
  kids[2]->SetSiblingIndex(99);
  EXPECT_EQ(p.GetChild(2), kids[2]);
  EXPECT_EQ(p.GetChild(5), nullptr);
}

TEST_F(TransformTest, ActiveStateIsInheritedThroughReparenting) {
  GameObject* off = Make("off");
  off->SetActive(false);
  GameObject* c = Make("c");
  c->transform().SetParent(&off->transform());
  // The object's own flag is untouched by the inactive parent. Only the inherited state changes,
  // so detaching brings it back.
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  c->transform().SetParent(nullptr);
  EXPECT_TRUE(c->activeInHierarchy());
}

TEST_F(TransformTest, VersionChangesWhenAnAncestorMoves) {
  Transform& p = Make("p")->transform();
  Transform& c = Make("c", &p)->transform();
  (void)c.position();
  // Taken after the pose has been read, so the change seen below comes from the parent's move and
  // not from the first evaluation.
  uint64_t v = c.version();
  p.setPosition({0, 1, 0});
  EXPECT_NE(c.version(), v);
  ExpectNear(c.position(), {0, 1, 0});
}

TEST(MathTest, EulerRoundTripsAndMatchesAxes) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 1}},  {{0, 90, 0}, {1, 0, 0}},  {{0, -90, 0}, {-1, 0, 0}},
      {{90, 0, 0}, {0, -1, 0}}, {{-90, 0, 0}, {0, 1, 0}}, {{0, 180, 0}, {0, 0, -1}},
  };
  for (auto& c : cases) {
    Quat q = Euler(c.euler);
    ExpectNear(q * Vec3s::forward, c.forward);
  }
  // The rotations are compared, not the angles, because different Euler triples can describe the
  // same rotation: a pitch of 350 may come back as -10.
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 100, 5), Vec3(45, 270, 0)}) {
    Quat q = Euler(e);
    Quat back = Euler(ToEuler(q));
    EXPECT_LT(Angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
  }
  // The direction passed in has length 1.41, so `LookRotation` has to cope with vectors that are
  // not normalized.
  ExpectNear(LookRotation({1, 0, 1}) * Vec3s::forward, glm::normalize(Vec3(1, 0, 1)));
}

}  // namespace
}  // namespace junk::test
