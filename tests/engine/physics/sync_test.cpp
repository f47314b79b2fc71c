// What code changes between steps must reach the simulation before the next step or query: poses
// moved directly or through a parent, layers changed at run time, objects freed while their move
// is still pending, and the bookkeeping of who watches a transform.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace junk::test {
namespace {

using SyncTest = PhysicsTest;

std::vector<std::string> Names(const std::vector<Collider*>& v) {
  std::vector<std::string> out;
  for (Collider* c : v) out.push_back(c->gameObject().name());
  return out;
}

std::vector<std::string> At(const Vec3& p, uint32_t mask = kAllLayers) {
  return Names(Physics::OverlapSphere(p, 0.1f, mask));
}

TEST_F(SyncTest, StaticColliderMovedThroughItsParentIsFoundWhereItWent) {
  GameObject* shelf = Make("shelf");  // no collider of its own: nobody watches it
  GameObject* frag = Make("frag", &shelf->transform());
  frag->transform().setLocalPosition({1, 0, 0});
  frag->AddComponent<BoxCollider>();
  Steps(1);
  ASSERT_THAT(At({1, 0, 0}), testing::ElementsAre("frag"));

  // Moved twice by the parent between queries; the second time the frag is already stale.
  for (float z : {10.f, 20.f}) {
    shelf->transform().setPosition({0, 0, z});
    EXPECT_THAT(At({1, 0, z}), testing::ElementsAre("frag")) << z;
    EXPECT_TRUE(At({1, 0, z - 10}).empty()) << z;
  }
  // And through a step, with nothing querying in between.
  shelf->transform().setPosition({0, 0, 30});
  Steps(1);
  shelf->transform().setPosition({0, 0, 40});
  Steps(1);
  EXPECT_THAT(At({1, 0, 40}), testing::ElementsAre("frag"));
}

TEST_F(SyncTest, ColliderOnAChildOfAKinematicBodyFollowsWhenTheBodyIsMovedByCode) {
  GameObject* cart = Make("cart");
  Body(cart, true);
  GameObject* bin = Make("bin", &cart->transform());
  bin->transform().setLocalPosition({0, 2, 0});
  bin->AddComponent<BoxCollider>();
  Steps(1);
  cart->transform().setPosition({5, 0, 0});
  EXPECT_THAT(At({5, 2, 0}), testing::ElementsAre("bin"));
  bin->transform().setLocalPosition({0, 4, 0});  // moved inside the body: its compound offset changes
  EXPECT_THAT(At({5, 4, 0}), testing::ElementsAre("bin"));
  EXPECT_TRUE(At({5, 2, 0}).empty());
}

struct LayerCase {
  const char* name;
  bool recursive;  // through SetLayerRecursively on the parent instead of setLayer on the frag
  friend void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }
};

class LayerAtRunTime : public SyncTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerAtRunTime, QueriesAndContactsUseTheNewLayer) {
  GameObject* pile = Make("pile");
  GameObject* frag = Make("frag", &pile->transform());
  frag->AddComponent<BoxCollider>();
  Trigger("zone", {0, 0, 0}, {2, 2, 2}, 9);
  Listen(E().Find("zone"));
  World().IgnoreLayerCollision(8, 9);
  Body(pile, true);
  Steps(2);
  ASSERT_EQ(Count("zone.TriggerEnter(frag)"), 1);

  if (GetParam().recursive)
    pile->SetLayerRecursively(8);
  else
    frag->setLayer(8);
  EXPECT_THAT(At({0, 0, 0}, 1u << 8), testing::ElementsAre("frag"));
  EXPECT_TRUE(At({0, 0, 0}, 1u << 0).empty());
  Steps(1);
  EXPECT_EQ(Count("zone.TriggerExit(frag)"), 1) << "layer 8 no longer meets the zone's layer";
}

INSTANTIATE_TEST_SUITE_P(Ways, LayerAtRunTime,
                         ::testing::Values(LayerCase{"OwnLayer", false}, LayerCase{"FromTheParent", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncTest, ObjectsFreedWhileTheirMoveIsPendingAreSkipped) {
  GameObject* a = Box("a", {0, 0, 0}, {1, 1, 1});
  GameObject* b = Box("b", {3, 0, 0}, {1, 1, 1});
  GameObject* c = Box("c", {6, 0, 0}, {1, 1, 1});
  Body(c, true);
  Steps(1);
  a->transform().setPosition({0, 5, 0});
  b->transform().setPosition({3, 5, 0});
  c->transform().setPosition({6, 5, 0});
  E().DestroyImmediate(a);
  E().Destroy(c);
  Steps(1);  // c goes at the end of this frame, after a step that still sees it
  EXPECT_THAT(At({3, 5, 0}), testing::ElementsAre("b"));
  EXPECT_TRUE(At({0, 5, 0}).empty());
  EXPECT_TRUE(At({6, 5, 0}).empty());
  EXPECT_EQ(World().colliderCount(), 1u);
}

TEST_F(SyncTest, QueryRightAfterAMoveInTheSameFrameSeesIt) {
  GameObject* crate = Box("crate", {0, 0, 0}, {1, 1, 1});
  GameObject* lift = Box("lift", {0, 0, 5}, {1, 1, 1});
  Body(lift, true);
  Steps(1);
  crate->transform().setPosition({0, 0, -5});
  lift->transform().setPosition({0, 3, 5});
  auto hit = Physics::Raycast({0, 0, -10}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->gameObject().name(), "crate");
  EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
  EXPECT_THAT(At({0, 3, 5}), testing::ElementsAre("lift"));
  lift->transform().setLocalScale({1, 4, 1});  // a new shape, built before the next query
  EXPECT_THAT(At({0, 4.5f, 5}), testing::ElementsAre("lift"));
}

TEST_F(SyncTest, TriggerOnAFallingBodyFollowsItsWrittenBackPose) {
  GameObject* coin = Make("coin");
  coin->transform().setPosition({0, 10, 0});
  coin->AddComponent<SphereCollider>()->setRadius(0.2f);
  auto* pickup = coin->AddComponent<SphereCollider>();  // the pick-up range, on the same object
  pickup->setRadius(0.5f);
  pickup->setIsTrigger(true);
  Body(coin);
  Steps(40);
  const Vec3 p = coin->transform().position();
  ASSERT_LT(p.y, 8.f);
  auto found = Physics::OverlapSphere(p, 0.05f, kAllLayers);
  EXPECT_EQ(found.size(), 2u) << "the solid and the trigger are both where the body fell";
  EXPECT_TRUE(Physics::OverlapSphere({0, 10, 0}, 0.05f).empty());
}

TEST_F(SyncTest, DisablingOneOfSeveralWatchersKeepsTheOthersInSync) {
  GameObject* cart = Make("cart");
  auto* front = cart->AddComponent<BoxCollider>();
  auto* back = cart->AddComponent<BoxCollider>();
  back->setCenter({0, 0, -2});
  Body(cart, true);
  Steps(1);
  front->setEnabled(false);
  cart->transform().setPosition({10, 0, 0});
  EXPECT_THAT(At({10, 0, -2}), testing::ElementsAre("cart"));
  EXPECT_TRUE(cart->transform().watched());
  back->setEnabled(false);
  cart->GetComponent<Rigidbody>()->setEnabled(false);
  EXPECT_FALSE(cart->transform().watched()) << "nothing in the world follows it any more";
}

/// Disables its collider, moves it away and enables it again, all inside the trigger callback.
class Hopper : public Component {
 public:
  void OnTriggerEnter(Collider&) override {
    if (hopped) return;
    hopped = true;
    auto* c = GetComponent<Collider>();
    c->setEnabled(false);
    transform().setPosition({20, 0, 0});
    c->setEnabled(true);
  }
  bool hopped = false;
};

TEST_F(SyncTest, StaticColliderReenabledInsideADeliveryIsSyncedWhereItWasMoved) {
  // A static frag (watched by its collider alone) hops away when the tool's zone sweeps over it.
  GameObject* frag = Make("frag");
  frag->AddComponent<SphereCollider>()->setRadius(0.25f);
  auto* hop = frag->AddComponent<Hopper>();
  GameObject* tool = Trigger("tool", {-3, 0, 0}, {1, 1, 1});
  Body(tool, true);
  Steps(1);
  tool->transform().setPosition({0, 0, 0});
  Steps(1);
  ASSERT_TRUE(hop->hopped);
  EXPECT_THAT(At({20, 0, 0}), testing::ElementsAre("frag"));
  EXPECT_THAT(At({0, 0, 0}), testing::ElementsAre("tool"));
}

}  // namespace
}  // namespace junk::test
