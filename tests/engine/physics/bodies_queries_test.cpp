// Rigid body motion (forces, constraints, bodies added and removed at run time) and scene queries
// (overlaps, rays and casts with layer masks and the trigger choice).
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace junk::test {
namespace {

using ::testing::UnorderedElementsAreArray;

// Forces ---------------------------------------------------------------------------------------------
struct Push {
  const char* name;
  ForceMode mode;
  float expectedVelocity;  // after one 0.02 s step of (4, 0, 0) on a 2 kg body
};

// Joins the physics fixture to a Push parameter, so the one test body below runs once for each
// force mode.
class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<Push> {};

TEST_P(ForceModes, OneStepChangesVelocityAsTheModeSays) {
  GameObject* g = Make("body");
  g->AddComponent<SphereCollider>();
  Rigidbody* rb = Body(g);
  // A mass other than 1 is what separates Force from Acceleration and Impulse from VelocityChange.
  rb->setMass(2);
  rb->setUseGravity(false);
  rb->setAngularDrag(0);
  // Steps once before the push, so the force meets a body that has already taken part in the
  // simulation.
  Steps(1);

  rb->AddForce({4, 0, 0}, GetParam().mode);
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity, 1e-4f);
  // A second step without a new push: a force that was kept would double the velocity here.
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity, 1e-4f) << "applied once, not every step";
  EXPECT_GT(g->transform().position().x, 0.f);
}

// With 4 units on 2 kg for 0.02 s the four results are 0.04, 0.08, 2 and 4, so no mode can pass
// for another. The lambda names each test after its mode.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(Push{"Force", ForceMode::Force, 4.f / 2 * 0.02f},
                                           Push{"Acceleration", ForceMode::Acceleration, 4.f * 0.02f},
                                           Push{"Impulse", ForceMode::Impulse, 4.f / 2},
                                           Push{"VelocityChange", ForceMode::VelocityChange, 4.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, VelocitySetBeforeTheBodyExistsIsKept) {
  GameObject* g = Make("coin");
  g->AddComponent<BoxCollider>();
  Rigidbody* rb = Body(g, true);
  Steps(1);
  // The coin drops: kinematic off and a push in the same frame, before the body is rebuilt.
  rb->setIsKinematic(false);
  // Without gravity and with nothing in the way, the velocity along z is the whole motion.
  rb->setUseGravity(false);
  rb->setVelocity({0, 0, 3});
  // Read before any step: the value must come back at once, although the simulation has not run
  // since it was set.
  EXPECT_EQ(rb->velocity(), Vec3(0, 0, 3));
  Steps(10);
  // Ten steps of 0.02 s at 3 units per second make 0.6.
  EXPECT_NEAR(g->transform().position().z, 0.6f, 1e-3f);
}

TEST_F(PhysicsTest, ConstraintsFreezeHeightAndTipping) {
  GameObject* g = Make("frag");
  g->transform().setPosition({0, 3, 0});
  g->AddComponent<BoxCollider>();
  Rigidbody* rb = Body(g);
  using namespace RigidbodyConstraints;
  rb->setConstraints(FreezePositionY | FreezeRotationX | FreezeRotationZ);
  // 84 is 4 + 16 + 64, three separate bits, so this also fixes the numeric values of the flags.
  EXPECT_EQ(rb->constraints(), 84u);
  rb->setVelocity({1, 5, 0});
  // The spin and the torque push on the frozen X and Z axes, while the 1 about Y is free and must
  // survive.
  rb->setAngularVelocity({2, 1, 2});
  rb->AddTorque({5, 0, 5}, ForceMode::Impulse);

  // 50 steps of 0.02 s are one second, long enough for gravity or the upward speed of 5 to show if
  // the height were not frozen.
  Steps(50);

  Vec3 p = g->transform().position();
  EXPECT_NEAR(p.y, 3.f, 1e-4f) << "neither gravity nor the upward velocity moved it";
  EXPECT_GT(p.x, 0.5f);
  Vec3 up = g->transform().up();
  EXPECT_NEAR(up.y, 1.f, 1e-4f) << "turned about Y only";
  // One radian per second for a second is about 57 degrees, so the limit of 5 only proves that the
  // body turned and leaves room for damping.
  EXPECT_GT(Angle(g->transform().rotation(), QuatIdentity()), 5.f);
}

TEST_F(PhysicsTest, DragStopsABody) {
  GameObject* g = Make("frag");
  g->AddComponent<SphereCollider>();
  Rigidbody* rb = Body(g);
  rb->setUseGravity(false);
  // The drag times the step is 50 * 0.02 = 1, the whole of the velocity.
  rb->setDrag(50);  // at 0.02 s steps: the velocity is gone after one step
  rb->setVelocity({3, 0, 0});
  Steps(2);
  EXPECT_NEAR(glm::length(rb->velocity()), 0.f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicOne) {
  GameObject* pusher = Box("pusher", {-2, 0, 0}, {1, 1, 1});
  Rigidbody* k = Body(pusher, true);
  GameObject* box = Box("box", {0, 0, 0}, {1, 1, 1});
  // There is no ground in this test, so with gravity the box would drop out of the pusher's path.
  Body(box)->setUseGravity(false);
  for (int i = 0; i < 40; ++i) {
    // Each target starts from the transform, so the pusher advances only if the previous step
    // wrote its position back; otherwise it would stop at -1.95. Forty moves of 0.05 take it from
    // -2 to 0.
    k->MovePosition(pusher->transform().position() + Vec3(0.05f, 0, 0));
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, 0.f, 1e-4f) << "MovePosition writes the transform after the step";
  // With the pusher's centre at 0 its front face is at 0.5, which puts the centre of a box 1 wide
  // at 1 or beyond. The limit of 0.9 allows for some overlap.
  EXPECT_GT(box->transform().position().x, 0.9f);
}

TEST_F(PhysicsTest, RemovingTheBodyLeavesAStaticColliderWhereItRested) {
  Ground();
  GameObject* frag = Box("frag", {0, 2, 0}, {1, 1, 1});
  Rigidbody* rb = Body(frag);
  Steps(60);
  E().Destroy(rb);
  // The step after Destroy lets the removal take effect before the collider is examined.
  Steps(1);
  EXPECT_EQ(frag->GetComponent<Collider>()->attachedRigidbody(), nullptr);
  auto hit = Physics::Raycast({0, 5, 0}, Vec3s::down, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, frag->GetComponent<Collider>());
  // The box is 1 high, so a top face at 1.5 means its centre rests at 1. A collider left at the
  // starting height would have been hit at 2.5.
  EXPECT_NEAR(hit->point.y, 1.5f, 0.02f);

  // A body added later to the same object makes it fall again, once the ground is gone.
  frag->transform().setPosition({30, 2, 0});
  Body(frag);
  // 30 steps are 0.6 s, in which a free fall covers about 1.8 units, from 2 to roughly 0.2.
  Steps(30);
  EXPECT_LT(frag->transform().position().y, 1.f);
}

TEST_F(PhysicsTest, GravityIsSettable) {
  EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
  GameObject* g = Make("ball");
  g->AddComponent<SphereCollider>();
  Rigidbody* rb = Body(g);
  // Changed after the body was made, so the new value has to reach bodies that already exist.
  Physics::setGravity({0, 0, 10});
  Steps(10);
  // Acceleration 10 over 10 steps of 0.02 s gives 2. The y check below shows that the default
  // gravity no longer acts.
  EXPECT_NEAR(rb->velocity().z, 2.f, 1e-3f);
  EXPECT_NEAR(rb->velocity().y, 0.f, 1e-5f);
}

// Queries -------------------------------------------------------------------------------------------
class QueryTest : public PhysicsTest {
 protected:
  // Lays the objects out along the x axis with gaps between them, so that a ray or sphere there
  // meets a known set at known distances. The tail alone sits higher, at y = 3. The numbers in the
  // query tables depend on this layout, so moving or resizing an object means working them out
  // again.
  void SetUp() override {
    Box("wall", {0, 0, 0}, {2, 2, 2});           // layer 0, x in [-1, 1]
    Box("scrap", {5, 0, 0}, {1, 1, 1}, 8);       // layer 8, x in [4.5, 5.5]
    Trigger("zone", {10, 0, 0}, {2, 2, 2}, 9);   // layer 9 trigger, x in [9, 11]
    GameObject* wide = Box("wide", {20, 0, 0}, {1, 1, 1});
    wide->transform().setLocalScale({4, 1, 1});  // x in [18, 22]: shapes follow the scale
    GameObject* body = Make("body");             // a body whose collider sits on a child
    body->transform().setPosition({30, 0, 0});
    // Kinematic, so that gravity does not carry the arm and the tail away in tests that step.
    Body(body, true);
    GameObject* arm = Make("arm", &body->transform());
    arm->transform().setLocalPosition({0, 0, 0});
    arm->AddComponent<BoxCollider>();            // x in [29.5, 30.5]
    GameObject* tail = Make("tail", &body->transform());
    tail->transform().setLocalPosition({0, 3, 0});
    tail->AddComponent<SphereCollider>();
    Box("ignored", {-20, 0, 0}, {1, 1, 1}, 2);   // on "Ignore Raycast"
  }
  // Keeps the order and any duplicates of the query result, so a collider reported twice makes the
  // comparisons below fail.
  static std::vector<std::string> Names(const std::vector<Collider*>& v) {
    std::vector<std::string> out;
    for (Collider* c : v) out.push_back(c->gameObject().name());
    return out;
  }
};

struct OverlapCase {
  const char* name;
  Vec3 center;
  float radius;
  uint32_t mask;
  QueryTriggerInteraction q;
  std::vector<std::string> expected;
};

class OverlapQueries : public QueryTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapQueries, SphereFindsEachColliderOnceByMaskAndTriggerChoice) {
  const OverlapCase& p = GetParam();
  // The order of overlap results is left open, but the number of entries must match as well as the
  // names.
  EXPECT_THAT(Names(Physics::OverlapSphere(p.center, p.radius, p.mask, p.q)),
              UnorderedElementsAreArray(p.expected));
}

const auto kCollide = QueryTriggerInteraction::Collide;
const auto kIgnore = QueryTriggerInteraction::Ignore;
// A sphere at x = 5 with radius 6 spans -1 to 11: it reaches wall and zone but not wide, which
// starts at 18. The near misses turn on the wall face at 1: 2.5 - 1.4 = 1.1 stays clear, 2.5 -
// 1.55 = 0.95 touches. Radius 20 spans -15 to 25, so it takes in wide and leaves out both the body
// and the box called ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapQueries,
    ::testing::Values(OverlapCase{"Everything", {5, 0, 0}, 6, kAllLayers, kCollide, {"wall", "scrap", "zone"}},
                      OverlapCase{"OnlyScrapLayer", {5, 0, 0}, 6, 1u << 8, kCollide, {"scrap"}},
                      OverlapCase{"TriggersExcluded", {5, 0, 0}, 6, kAllLayers, kIgnore, {"wall", "scrap"}},
                      OverlapCase{"TwoLayers", {5, 0, 0}, 6, (1u << 8) | (1u << 9), kCollide, {"scrap", "zone"}},
                      OverlapCase{"JustShortOfTheWall", {2.5f, 0, 0}, 1.4f, kAllLayers, kCollide, {}},
                      OverlapCase{"TouchingTheWall", {2.5f, 0, 0}, 1.55f, kAllLayers, kCollide, {"wall"}},
                      OverlapCase{"ScaledBoxEdge", {23, 0, 0}, 1.1f, kAllLayers, kCollide, {"wide"}},
                      OverlapCase{"ChildOfBody", {30, 2.2f, 0}, 0.5f, kAllLayers, kCollide, {"tail"}},
                      OverlapCase{"BothChildren", {30, 1.5f, 0}, 1.2f, kAllLayers, kCollide, {"arm", "tail"}},
                      // Wholly inside the sphere: found without a narrowphase test, still by mask and trigger.
                      OverlapCase{"BodyWhollyInside", {30, 1.5f, 0}, 5, kAllLayers, kCollide, {"arm", "tail"}},
                      OverlapCase{"OneChildInsideOneAcross", {30, 0.5f, 0}, 2.2f, kAllLayers, kCollide, {"arm", "tail"}},
                      OverlapCase{"OneChildInsideOneOutside", {30, -0.5f, 0}, 1.6f, kAllLayers, kCollide, {"arm"}},
                      OverlapCase{"YardInsideNoTriggers", {5, 0, 0}, 20, kAllLayers, kIgnore, {"wall", "scrap", "wide"}},
                      OverlapCase{"YardInsideOneLayer", {5, 0, 0}, 20, 1u << 8, kCollide, {"scrap"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, OverlapBoxHonoursRotation) {
  // A thin slab that reaches the wall only when turned 90 degrees about Y.
  EXPECT_TRUE(Physics::OverlapBox({0, 0, 3}, {3, 0.2f, 0.2f}).empty());
  // The slab's long half extent of 3 turns from x to z, so it covers z from 0 to 6 and meets the
  // wall, whose face is at z = 1. Unturned it spans only 2.8 to 3.2.
  EXPECT_THAT(Names(Physics::OverlapBox({0, 0, 3}, {3, 0.2f, 0.2f}, Euler(0, 90, 0))), testing::ElementsAre("wall"));
}

struct RayCase {
  const char* name;
  // The direction may have any length other than zero; distances are in world units and not in
  // multiples of it.
  Vec3 origin, direction;
  float maxDistance;
  uint32_t mask;
  QueryTriggerInteraction q;
  const char* expected;  // null: no hit
  // This and the normal are compared only when a hit is expected, so the no-hit case leaves them
  // empty.
  float distance;
  Vec3 normal;
};

class RayQueries : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayQueries, NearestHitWithExactDistance) {
  const RayCase& p = GetParam();
  auto hit = Physics::Raycast(p.origin, p.direction, p.maxDistance, p.mask, p.q);
  if (!p.expected) {
    // The message is evaluated only when the expectation fails, which means there is a hit, so an
    // empty optional is not dereferenced.
    EXPECT_FALSE(hit) << hit->collider->gameObject().name();
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), p.expected);
  EXPECT_NEAR(hit->distance, p.distance, 1e-4f);
  EXPECT_NEAR(glm::length(hit->normal - p.normal), 0.f, 1e-3f);
  // Normalises the direction first: for (7, 0, 0) the wall is 9 away, and the hit point must lie 9
  // units along the ray, not 63.
  EXPECT_NEAR(glm::length(hit->point - (p.origin + glm::normalize(p.direction) * p.distance)), 0.f, 1e-4f);
}

// Distances run from the origin to the face first met: -10 to the wall at -1 is 9, so a limit of
// 8.9 misses, and -10 to the scrap at 4.5 is 14.5. From 12 leftwards the zone ends at 11, distance
// 1; with triggers ignored the ray goes on to the scrap at 5.5, distance 6.5. From -30 the default
// mask passes the box at -20.5 and reaches the wall after 29.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayQueries,
    ::testing::Values(
        RayCase{"WallFromTheLeft", {-10, 0, 0}, {1, 0, 0}, kInfinity, kAllLayers, kCollide, "wall", 9, {-1, 0, 0}},
        RayCase{"UnnormalisedDirection", {-10, 0, 0}, {7, 0, 0}, 100, kAllLayers, kCollide, "wall", 9, {-1, 0, 0}},
        RayCase{"TooShort", {-10, 0, 0}, {1, 0, 0}, 8.9f, kAllLayers, kCollide, nullptr, 0, {}},
        RayCase{"MaskSkipsWall", {-10, 0, 0}, {1, 0, 0}, 100, 1u << 8, kCollide, "scrap", 14.5f, {-1, 0, 0}},
        RayCase{"TriggerHit", {12, 0, 0}, {-1, 0, 0}, 100, kAllLayers, kCollide, "zone", 1, {1, 0, 0}},
        RayCase{"TriggerSkipped", {12, 0, 0}, {-1, 0, 0}, 100, kAllLayers, kIgnore, "scrap", 6.5f, {1, 0, 0}},
        RayCase{"DefaultMaskSkipsIgnoreRaycast", {-30, 0, 0}, {1, 0, 0}, 100, kDefaultRaycastLayers, kCollide, "wall",
                29, {-1, 0, 0}},
        RayCase{"AllLayersHitIgnoreRaycast", {-30, 0, 0}, {1, 0, 0}, 100, kAllLayers, kCollide, "ignored", 9.5f,
                {-1, 0, 0}},
        RayCase{"ScaledBox", {15, 0, 0}, {1, 0, 0}, 100, kAllLayers, kCollide, "wide", 3, {-1, 0, 0}},
        RayCase{"ChildColliderFromAbove", {30, 10, 0}, {0, -1, 0}, 100, kAllLayers, kCollide, "tail", 6.5f,
                {0, 1, 0}},
        RayCase{"LowerChildFromBelow", {30, -10, 0}, {0, 1, 0}, 100, kAllLayers, kCollide, "arm", 9.5f,
                {0, -1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, RaycastAllListsEveryColliderNearestFirst) {
  auto hits = Physics::RaycastAll({-10, 0, 0}, {1, 0, 0}, 100, kAllLayers);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.collider->gameObject().name());
  // The ray starts to the right of the box called ignored and passes below the tail, so neither is
  // listed although the mask admits their layers. The trigger is included without being asked for.
  EXPECT_THAT(names, testing::ElementsAre("wall", "scrap", "zone", "wide", "arm"));
  EXPECT_NEAR(hits[1].distance, 14.5f, 1e-4f);
}

TEST_F(QueryTest, QueriesSeeWhatCodeMovedThisFrame) {
  // Steps before the moves, so the queries below would find the old places if they relied on the
  // state of the last step.
  Steps(1);
  GameObject* scrap = E().Find("scrap");
  scrap->transform().setPosition({-5, 0, 0});  // a static collider moved by code, no step since
  auto hit = Physics::Raycast({-10, 0, 0}, {1, 0, 0}, 100, 1u << 8);
  ASSERT_TRUE(hit);
  // The box is 1 wide, so its near face moves to -5.5, which is 4.5 from the origin at -10.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  GameObject* body = E().Find("body");
  body->transform().setPosition({30, 0, 40});  // a kinematic body and its children
  // The tail's old place must be empty as well: a query that found it at both z = 0 and z = 40
  // would be wrong. Only the parent was moved, so the child collider has to follow through the
  // hierarchy.
  EXPECT_TRUE(Physics::OverlapSphere({30, 3, 0}, 0.6f).empty());
  EXPECT_THAT(Names(Physics::OverlapSphere({30, 3, 40}, 0.6f)), testing::ElementsAre("tail"));
}

TEST_F(QueryTest, LayerChangedAtRunTimeIsSeen) {
  GameObject* scrap = E().Find("scrap");
  // Makes sure layer 6 is empty at this spot beforehand, so the hit below can come only from the
  // change of layer. No step runs between the two.
  ASSERT_EQ(Physics::OverlapSphere({5, 0, 0}, 0.1f, 1u << 6).size(), 0u);
  scrap->setLayer(6);
  EXPECT_THAT(Names(Physics::OverlapSphere({5, 0, 0}, 0.1f, 1u << 6)), testing::ElementsAre("scrap"));
}

TEST_F(QueryTest, BoxAndSphereCastsStopAtTheFirstSurface) {
  // Coins are placed by casting a box down from above the pile.
  auto box = Physics::BoxCast({0, 10, 0}, {0.5f, 0.5f, 0.5f}, Vec3s::down, QuatIdentity(), 100);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->collider->gameObject().name(), "wall");
  EXPECT_NEAR(box->distance, 8.5f, 1e-3f);  // box bottom 9.5 down to the wall top 1
  EXPECT_NEAR(box->normal.y, 1.f, 1e-3f);
  // The same cast with a limit of 8 ends half a unit above the wall and must report nothing.
  EXPECT_FALSE(Physics::BoxCast({0, 10, 0}, {0.5f, 0.5f, 0.5f}, Vec3s::down, QuatIdentity(), 8));
  auto sphere = Physics::SphereCast({-10, 0, 0}, 0.5f, {1, 0, 0}, 100);
  ASSERT_TRUE(sphere);
  // The distance is how far the sphere's centre travels: its front starts at -9.5 and meets the
  // wall at -1 after 8.5.
  EXPECT_NEAR(sphere->distance, 8.5f, 1e-3f);
}

TEST_F(QueryTest, BadQueryInputGivesNoHit) {
  // A zero vector has no direction and cannot be normalised, so the query has to give up before it
  // does so.
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3(0), 10));
  EXPECT_FALSE(Physics::BoxCast({0, 5, 0}, {1, 1, 1}, Vec3(0)));
  // The wall lies straight ahead, so only the negative length can be the reason for no hit.
  EXPECT_FALSE(Physics::Raycast({-10, 0, 0}, {1, 0, 0}, -1));
  Physics::IgnoreLayerCollision(40, 0);  // a warning, nothing changed
  // Layers run from 0 to 31. The last one still collides with layer 0, so the index 40 was not
  // clamped to it.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 31));
  // No expectation follows: the test passes if the call returns with both colliders null.
  Physics::IgnoreCollision(nullptr, nullptr);
}

TEST_F(QueryTest, BoundsFollowScaleAndRotation) {
  Bounds b = E().Find("wide")->GetComponent<Collider>()->bounds();
  // Extents are half sizes, so the box scaled to 4 along x has 2 there and 0.5 on the other axes.
  EXPECT_NEAR(glm::length(b.extents - Vec3(2, 0.5f, 0.5f)), 0.f, 1e-5f);
  // A quarter turn about Y swaps the x and z extents. The bounds are read again without a step, so
  // they must follow the transform directly.
  E().Find("wide")->transform().setRotation(Euler(0, 90, 0));
  b = E().Find("wide")->GetComponent<Collider>()->bounds();
  EXPECT_NEAR(glm::length(b.extents - Vec3(0.5f, 0.5f, 2)), 0.f, 1e-5f);
  // Inside only after the turn: z = 1.9 is below the new extent of 2 but far beyond the former
  // 0.5.
  EXPECT_TRUE(b.Contains({20, 0, 1.9f}));
}

}  // namespace
}  // namespace junk::test
