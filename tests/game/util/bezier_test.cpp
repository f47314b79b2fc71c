// Quadratic Bezier points, the authored curve's even spacing, and copies laid along it.
#include <gtest/gtest.h>

#include "engine/core/bezier_path.h"
#include "game/util/bezier.h"
#include "game/util/item_group.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Checks three layers of curve code: the bare quadratic formula, a path that is sampled by
// distance, and a group that places copies along such a path. The formula is tested without an
// engine, while path and group need game objects because their points are in world space and the
// copies are laid during a frame.
TEST(BezierTest, MoveBezierClampsAndInterpolates) {
  const Vec3 a(0, 0, 0), b(4, 8, 0), c(8, 0, 4);
  // Values of t outside 0 to 1 stop at the end points. Halfway, the weights 1/4, 1/2 and 1/4 give
  // (4, 4, 1).
  struct Case {
    float t;
    Vec3 expected;
  } cases[] = {
      {-1.f, a}, {0.f, a}, {2.f, c}, {1.f, c}, {0.5f, a / 4.f + b / 2.f + c / 4.f},
  };
  for (auto& k : cases) {
    Vec3 p = Bezier::MoveBezier(a, b, c, k.t);
    EXPECT_NEAR(glm::length(p - k.expected), 0.f, 1e-5f) << "t=" << k.t;
  }
}

using BezierPathTest = EngineTest;

TEST_F(BezierPathTest, PointsAreEvenlySpacedByDistanceInWorldSpace) {
  GameObject* go = Make("road");
  // The shift of 10 appears in every expected x, which shows that the results are in world space.
  go->transform().setPosition({10, 0, 0});
  auto* path = go->AddComponent<BezierPath>();
  // A straight line whose middle anchor sits at a quarter: fractions must follow distance.
  path->SetPoints({{0, 0, 0}, {2, 0, 0}, {8, 0, 0}});
  EXPECT_NEAR(path->Length(), 8.f, 0.05f);
  EXPECT_NEAR(path->PointAt(0).x, 10.f, 1e-4f);
  // Half of the length 8 is 4, so x is 14. Going by anchors would give 12, the middle point.
  EXPECT_NEAR(path->PointAt(0.5f).x, 14.f, 0.05f);
  EXPECT_NEAR(path->PointAt(1).x, 18.f, 1e-4f);
  EXPECT_NEAR(path->PointAt(7).x, 18.f, 1e-4f);
  EXPECT_NEAR(path->DirectionAt(0.3f).x, 1.f, 1e-3f);
}

TEST_F(BezierPathTest, ItemGroupLaysCopiesFromStartToEnd) {
  GameObject* road = Make("road");
  auto* path = road->AddComponent<BezierPath>();
  path->SetPoints({{0, 0, 0}, {0, 0, 10}});
  GameObject* cone = Make("cone");
  cone->SetActive(false);

  GameObject* groupObj = Make("group");
  auto* group = groupObj->AddComponent<ItemGroup>();
  group->path = path;
  group->itemTemplate = cone;
  group->itemCount = 3;
  Frames(1);
  ASSERT_EQ(groupObj->transform().childCount(), 3);
  // The first and last copies sit on the ends, so three copies leave two gaps of 10 / 2 = 5. They
  // are active although their template is not.
  float z[] = {0, 5, 10};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(groupObj->transform().GetChild(i)->position().z, z[i], 0.05f);
    EXPECT_TRUE(groupObj->transform().GetChild(i)->gameObject().activeSelf());
  }
}

}  // namespace
}  // namespace junk::test
