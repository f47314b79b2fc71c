// Contacts and triggers through a real engine: landing, enter/exit pairs, filtering by layer and by
// pair, and what happens when colliders go away while touching.
#include <tuple>
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace junk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Only the box moves here. Both objects journal, so the two enters and the total of two entries
// together rule out a repeated enter or an exit while the box settles.
TEST_F(PhysicsTest, DynamicBoxLandsOnStaticGroundWithOneCollisionEnter) {
  GameObject* ground = Ground();
  GameObject* box = Box("box", {0, 5, 0}, {1, 1, 1});
  Body(box);
  // The log is kept because its lastEnter holds the full Collision, which the journal strings do
  // not.
  ContactLog* boxLog = Listen(box);
  Listen(ground);

  Steps(150);  // 3 s: falls 4 m in about 0.9 s, then rests

  EXPECT_NEAR(box->transform().position().y, 1.0f, 0.02f);  // ground top 0.5 + half box
  EXPECT_NEAR(box->transform().position().x, 0.f, 1e-3f);
  EXPECT_EQ(Count("box.CollisionEnter(ground)"), 1);
  EXPECT_EQ(Count("ground.CollisionEnter(box)"), 1);
  EXPECT_EQ(journal.size(), 2u) << "no exit while resting";

  const Collision& c = boxLog->lastEnter;
  EXPECT_EQ(c.gameObject, ground);
  // Ground() adds only a collider, so the other side of this contact has no body to report.
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.thisCollider, box->GetComponent<Collider>());
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1.f, 1e-3f) << "the normal points from the ground toward the box";
  EXPECT_NEAR(c.contacts[0].point.y, 0.5f, 0.05f);
  // Once the contact has been solved the box is almost at rest, so a value near -8.9 shows the
  // speed was captured beforehand. The sign is that of the box's motion relative to the ground.
  EXPECT_LT(c.relativeVelocity.y, -8.f) << "about sqrt(2 g 4 m) = 8.9 m/s, taken before the step";
}

// The body object has no collider of its own, so its journal entry can only come from the contact
// of its child.
TEST_F(PhysicsTest, ColliderOnChildOfBodyMovesWithItAndReportsToBothObjects) {
  Ground();
  GameObject* body = Make("body");
  body->transform().setPosition({0, 5, 0});
  Body(body);
  GameObject* foot = Make("foot", &body->transform());
  foot->transform().setLocalPosition({0, -1, 0});
  foot->AddComponent<BoxCollider>()->setSize({2, 0.5f, 2});
  Listen(body);
  Listen(foot);

  Steps(150);

  // With the body at height y, the slab's bottom is at y - 1 - 0.25. Resting on the ground top at
  // 0.5 therefore gives y = 1.75.
  EXPECT_NEAR(body->transform().position().y, 1.75f, 0.02f);  // slab bottom on the ground top
  EXPECT_EQ(Count("foot.CollisionEnter(ground)"), 1);
  EXPECT_EQ(Count("body.CollisionEnter(ground)"), 1);
  EXPECT_EQ(foot->GetComponent<Collider>()->attachedRigidbody(), body->GetComponent<Rigidbody>());
}

// One trigger zone crossed by a mover, in each way gameplay code moves things.
struct Crossing {
  const char* name;
  bool kinematic;
  int how;  // 0: transform set by code, 1: MovePosition, 2: velocity
};

class TriggerCrossing : public PhysicsTest, public ::testing::WithParamInterface<Crossing> {};

TEST_P(TriggerCrossing, EnterAndExitExactlyOncePerPairOnBothObjects) {
  const Crossing& p = GetParam();
  GameObject* zone = Trigger("zone", {0, 0, 0}, {2, 2, 2});
  GameObject* mover = Make("mover");
  // The zone reaches from x = -1 to 1 and the sphere has radius 0.25, so they overlap while the
  // mover's centre is between -1.25 and 1.25. Starting at -4 and ending near 4 leaves clear space
  // on both sides, which is what makes one enter and one exit the right answer.
  mover->transform().setPosition({-4, 0, 0});
  mover->AddComponent<SphereCollider>()->setRadius(0.25f);
  Rigidbody* rb = Body(mover, p.kinematic);
  // With gravity on, a dynamic mover would fall about 1.5 m before reaching the zone and pass
  // underneath it.
  rb->setUseGravity(false);
  Listen(zone);
  Listen(mover);

  // 5 m/s over a 0.02 s step is 0.1 m, the same pace as the other ways of moving, so one loop
  // length suits every case.
  if (p.how == 2) rb->setVelocity({5, 0, 0});
  for (int i = 0; i < 80; ++i) {  // 8 m at 0.1 m per step
    // The position is read afresh after each step, so MovePosition aims 0.1 m beyond where the
    // last step left the mover. The velocity case does not use this value.
    Vec3 next = mover->transform().position() + Vec3(0.1f, 0, 0);
    if (p.how == 0) mover->transform().setPosition(next);
    if (p.how == 1) rb->MovePosition(next);
    Steps(1);
  }

  EXPECT_GT(mover->transform().position().x, 3.f) << "the mover crossed the zone";
  // The match is on the whole journal in order: the zone hears each event before the mover, and no
  // further entries are allowed.
  EXPECT_THAT(journal, ElementsAre("zone.TriggerEnter(mover)", "mover.TriggerEnter(zone)", "zone.TriggerExit(mover)",
                                   "mover.TriggerExit(zone)"));
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerCrossing,
                         ::testing::Values(Crossing{"KinematicMovedByCode", true, 0},
                                           Crossing{"KinematicMovePosition", true, 1},
                                           Crossing{"DynamicWithVelocity", false, 2},
                                           Crossing{"DynamicMovedByCode", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TriggerOnChildOfKinematicBodyReportsToTheBodyObjectToo) {
  GameObject* frag = Box("frag", {3, 0, 0}, {0.5f, 0.5f, 0.5f});  // static, like a collectable frag
  GameObject* player = Make("player");
  Body(player, true);
  player->AddComponent<CapsuleCollider>();
  GameObject* trunk = Trigger("trunk", {0, 0, 0}, {1, 1, 1});
  // The trunk and the player are both at the origin when they are joined, so the trigger starts
  // centred on the player.
  trunk->transform().SetParent(&player->transform());
  Listen(player);
  Listen(trunk);
  Listen(frag);

  Steps(2);
  // The trunk's front edge starts at x = 0.5 and the frag's near face is at 2.75, so they meet
  // after roughly 23 of the 30 moves. The walk ends with the trunk centred on the frag.
  for (int i = 0; i < 30; ++i) {
    player->transform().Translate({0.1f, 0, 0});
    Steps(1);
  }

  EXPECT_EQ(Count("trunk.TriggerEnter(frag)"), 1);
  EXPECT_EQ(Count("player.TriggerEnter(frag)"), 1);
  // The frag is told of the object that carries the trigger collider, not of the one that carries
  // the body.
  EXPECT_EQ(Count("frag.TriggerEnter(trunk)"), 1);
  EXPECT_EQ(Count("player.CollisionEnter(frag)"), 0) << "kinematic against static: no collision";
}

// Filtering: each way of keeping two things apart, checked on a falling box and a trigger.
struct Filter {
  const char* name;
  bool ignoreLayers;
  bool ignorePair;
  bool expectContact;
};

class ContactFilter : public PhysicsTest, public ::testing::WithParamInterface<Filter> {};

TEST_P(ContactFilter, LayerMatrixAndIgnoredPairsStopContactsAndTriggers) {
  const Filter& p = GetParam();
  GameObject* ground = Ground();
  GameObject* zone = Trigger("zone", {5, 2, 0}, {2, 2, 2});
  // The box and the ball are on layer 8 while the ground and the zone stay on layer 0, so the
  // single layer pair (0, 8) covers both the contact and the trigger.
  GameObject* box = Box("box", {0, 3, 0}, {1, 1, 1}, 8);
  Body(box);
  GameObject* ball = Make("ball");
  ball->setLayer(8);
  ball->transform().setPosition({5, 6, 0});
  ball->AddComponent<SphereCollider>();
  Body(ball);
  Listen(box);
  Listen(ball);
  if (p.ignoreLayers) Physics::IgnoreLayerCollision(0, 8);
  if (p.ignorePair) {
    Physics::IgnoreCollision(box->GetComponent<Collider>(), ground->GetComponent<Collider>());
    Physics::IgnoreCollision(ball->GetComponent<Collider>(), zone->GetComponent<Collider>());
    // The pair was ignored as (box, ground) and is asked for as (ground, box): the order of the
    // two must not matter.
    EXPECT_TRUE(Physics::GetIgnoreCollision(ground->GetComponent<Collider>(), box->GetComponent<Collider>()));
  }
  // The layers are also asked for in the opposite order. In the cases that leave the matrix alone
  // this must read false, so a setting left over from an earlier test would show up here.
  EXPECT_EQ(Physics::GetIgnoreLayerCollision(8, 0), p.ignoreLayers);

  // 60 steps are 1.2 s, a free fall of about 7 m. The box needs 2 m to reach the ground, and
  // without a contact it ends near y = -4, well below the -2 checked.
  Steps(60);

  EXPECT_EQ(Count("box.CollisionEnter(ground)"), p.expectContact ? 1 : 0);
  EXPECT_EQ(Count("ball.TriggerEnter(zone)"), p.expectContact ? 1 : 0);
  if (p.expectContact)
    EXPECT_NEAR(box->transform().position().y, 1.f, 0.02f);
  else
    EXPECT_LT(box->transform().position().y, -2.f) << "fell through the ground";
}

INSTANTIATE_TEST_SUITE_P(Ways, ContactFilter,
                         ::testing::Values(Filter{"Nothing", false, false, true},
                                           Filter{"LayerMatrix", true, false, false},
                                           Filter{"IgnoredPair", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A trigger told which layers it meets reports those only, keeps the setting when copied, and is
// still found by queries on its own layer.
TEST_F(PhysicsTest, ATriggerMeetsOnlyTheLayersItIsToldOf) {
  GameObject* zone = Trigger("zone", {0, 2, 0}, {4, 2, 4});
  // The argument is a bit mask: 1u << 3 admits layer 3, not layer 8.
  zone->GetComponent<Collider>()->setTriggerLayers(1u << 3);
  GameObject* copy = engine->Instantiate(*zone);
  // The copy is renamed before Listen, because the log takes the object's name at that moment and
  // keeps it for all its entries.
  copy->setName("copy");
  copy->transform().setPosition({10, 2, 0});
  EXPECT_EQ(copy->GetComponent<Collider>()->triggerLayers(), 1u << 3);
  Listen(zone);
  Listen(copy);
  for (auto [x, layer, name] : {std::tuple{0.f, 3, "taker"}, {0.f, 8, "other"}, {10.f, 3, "taker2"}, {10.f, 8, "other2"}}) {
    GameObject* ball = Make(name);
    ball->setLayer(layer);
    ball->transform().setPosition({x, 6, 0});
    ball->AddComponent<SphereCollider>()->setRadius(0.3f);
    Body(ball);
  }
  Steps(60);
  EXPECT_EQ(Count("zone.TriggerEnter(taker)"), 1);
  EXPECT_EQ(Count("copy.TriggerEnter(taker2)"), 1);
  // Neither count can be negative, so a sum of zero means both are zero.
  EXPECT_EQ(Count("zone.TriggerEnter(other)") + Count("copy.TriggerEnter(other2)"), 0);
  // The mask names layer 0, the zone's own, and not the layer 3 it was told to meet. Collide is
  // passed so that triggers are among the results.
  const auto found = Physics::OverlapSphere({0, 2, 0}, 0.5f, 1u << 0, QueryTriggerInteraction::Collide);
  EXPECT_NE(std::find(found.begin(), found.end(), zone->GetComponent<Collider>()), found.end());
}

TEST_F(PhysicsTest, RestoringALayerPairLetsContactsBackIn) {
  Ground();
  GameObject* box = Box("box", {0, 3, 0}, {1, 1, 1}, 8);
  Body(box);
  Physics::IgnoreLayerCollision(0, 8);
  // The pair is restored with its layers swapped, so this also shows that both orders name the
  // same entry.
  Physics::IgnoreLayerCollision(8, 0, false);
  Steps(60);
  EXPECT_NEAR(box->transform().position().y, 1.f, 0.02f);
}

TEST_F(PhysicsTest, IgnoringAPairWhileTouchingEndsTheContact) {
  GameObject* ground = Ground();
  // The box starts 0.2 m above the ground and lands in about 10 steps, so 30 are enough for it to
  // be touching.
  GameObject* box = Box("box", {0, 1.2f, 0}, {1, 1, 1});
  Body(box);
  Listen(box);
  Steps(30);
  ASSERT_EQ(Count("box.CollisionEnter(ground)"), 1);

  Physics::IgnoreCollision(box->GetComponent<Collider>(), ground->GetComponent<Collider>());
  Steps(30);

  EXPECT_EQ(Count("box.CollisionExit(ground)"), 1);
  // Losing the contact must also let the resting box fall: 0.6 s takes it from y = 1 to about
  // -0.8.
  EXPECT_LT(box->transform().position().y, 0.f);
}

TEST_F(PhysicsTest, TurningASolidIntoATriggerSwapsCollisionForTrigger) {
  Ground();
  GameObject* box = Box("box", {0, 1.2f, 0}, {1, 1, 1});
  Body(box);
  Listen(box);
  Steps(30);
  box->GetComponent<Collider>()->setIsTrigger(true);
  // In two steps the box sinks only about a centimetre, so it still overlaps the ground and no
  // TriggerExit follows.
  Steps(2);
  EXPECT_THAT(journal, ElementsAre("box.CollisionEnter(ground)", "box.CollisionExit(ground)",
                                   "box.TriggerEnter(ground)"));
}

// A collider that goes away while touching: the survivor hears an exit, the leaving side nothing.
struct Leaving {
  const char* name;
  int how;  // 0: collider disabled, 1: object deactivated, 2: object destroyed
};

class LeavingWhileTouching : public PhysicsTest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingWhileTouching, SurvivorGetsTheExitOnce) {
  GameObject* zone = Trigger("zone", {0, 0, 0}, {4, 4, 4});
  GameObject* frag = Make("frag");
  frag->AddComponent<SphereCollider>()->setRadius(0.3f);
  // The frag is kinematic and sits in the middle of the zone, so nothing but the switch below can
  // end the overlap.
  Body(frag, true);
  Listen(zone);
  Listen(frag);
  Steps(2);
  ASSERT_EQ(Count("zone.TriggerEnter(frag)"), 1);

  switch (GetParam().how) {
    case 0: frag->GetComponent<Collider>()->setEnabled(false); break;
    case 1: frag->SetActive(false); break;
    case 2: E().Destroy(frag); break;
  }
  // Destroy takes effect at the end of a frame, after a step that still sees the object, so the
  // exit needs more than one step to arrive.
  Steps(3);

  EXPECT_EQ(Count("zone.TriggerExit(frag)"), 1);
  EXPECT_EQ(Count("frag.TriggerExit(zone)"), 0);
  EXPECT_EQ(World().OverlapSphere({0, 0, 0}, 0.5f).size(), 1u) << "only the zone is left";
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingWhileTouching,
                         ::testing::Values(Leaving{"ColliderDisabled", 0}, Leaving{"ObjectDeactivated", 1},
                                           Leaving{"ObjectDestroyed", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, AnEngineTearingDownDeliversNoExits) {
  GameObject* zone = Trigger("zone", {0, 0, 0}, {4, 4, 4});
  GameObject* frag = Make("frag");
  frag->AddComponent<SphereCollider>()->setRadius(0.3f);
  Body(frag, true);
  Listen(zone);
  Listen(frag);
  Steps(2);
  ASSERT_EQ(Count("zone.TriggerEnter(frag)"), 1);
  // Handlers of an exit would reach a game that is half gone (its managers already destroyed).
  engine.reset();
  // The journal belongs to the fixture, so it can still be read after the engine and both
  // listeners are gone. The zone and frag pointers must not be used from here on.
  EXPECT_EQ(Count("zone.TriggerExit(frag)"), 0);
  EXPECT_EQ(Count("frag.TriggerExit(zone)"), 0);
}

TEST_F(PhysicsTest, ReenabledColliderEntersAgain) {
  GameObject* zone = Trigger("zone", {0, 0, 0}, {4, 4, 4});
  GameObject* frag = Make("frag");
  frag->AddComponent<SphereCollider>();
  Body(frag, true);
  Listen(zone);
  Steps(2);
  frag->GetComponent<Collider>()->setEnabled(false);
  // These steps let the world notice the missing collider and deliver the exit before it comes
  // back.
  Steps(2);
  frag->GetComponent<Collider>()->setEnabled(true);
  Steps(2);
  EXPECT_THAT(journal, ElementsAre("zone.TriggerEnter(frag)", "zone.TriggerExit(frag)", "zone.TriggerEnter(frag)"));
}

/// Destroys its own object from its first trigger callback, the way a collected frag does.
/// Its counts live with the test: the component itself is gone once its object is.
class SelfDestroyer : public Component {
 public:
  SelfDestroyer(int* enters, bool* lockedInside) : enters_(enters), lockedInside_(lockedInside) {}
  // There is no guard against a second call: another delivery would raise the count to 2, and that
  // is how the test can tell it was dropped.
  void OnTriggerEnter(Collider&) override {
    ++*enters_;
    engine().Destroy(&gameObject());
    // Nothing is torn out of the world mid-delivery: it is locked.
    *lockedInside_ = engine().Find<PhysicsWorld>()->locked();
  }

 private:
  // Both pointers refer to variables of the test, which must outlive the component; it does not
  // own them.
  int* enters_;
  bool* lockedInside_;
};

TEST_F(PhysicsTest, DestroyingAnObjectInsideItsOwnTriggerCallbackIsSafe) {
  GameObject* zoneA = Trigger("zoneA", {0, 0, 0}, {2, 2, 2});
  GameObject* zoneB = Trigger("zoneB", {0, 0, 0}, {2, 2, 2});
  GameObject* frag = Make("frag");
  // The frag starts clear of both zones, so the first step adds everything to the world without
  // any enter.
  frag->transform().setPosition({-3, 0, 0});
  frag->AddComponent<SphereCollider>()->setRadius(0.25f);
  Body(frag, true);
  int enters = 0;
  bool lockedInside = false;
  frag->AddComponent<SelfDestroyer>(&enters, &lockedInside);
  Listen(zoneA);
  Listen(zoneB);
  Steps(1);
  // The reference turns false once the object is gone, whereas the raw frag pointer would dangle.
  Ref<GameObject> ref = frag;

  frag->transform().setPosition({0, 0, 0});  // into both zones in one step
  EXPECT_TRUE(World().locked() == false);
  Steps(1);
  EXPECT_EQ(enters, 1) << "the second zone's enter is dropped: the frag is already leaving";
  EXPECT_TRUE(lockedInside);
  Steps(2);

  EXPECT_FALSE(ref);
  // Each zone's enters minus exits is zero again.
  EXPECT_EQ(Count("zoneA.TriggerEnter(frag)") - Count("zoneA.TriggerExit(frag)"), 0);
  // This allows zoneB either to hear nothing or to hear an enter matched by an exit; only an
  // unpaired enter fails.
  EXPECT_EQ(Count("zoneB.TriggerEnter(frag)") - Count("zoneB.TriggerExit(frag)"), 0);
  EXPECT_EQ(Count("zoneA.TriggerEnter(frag)"), 1);
  // Ignore leaves the two zones out, so an empty result means the frag's solid sphere has left the
  // world.
  EXPECT_TRUE(World().OverlapSphere({0, 0, 0}, 0.1f, kAllLayers, QueryTriggerInteraction::Ignore).empty());
}

/// Creates a body inside the callback; the world applies it after the delivery.
class Spawner : public Component {
 public:
  void OnTriggerEnter(Collider&) override {
    // The new object has no Spawner, so its own overlap with the zone cannot spawn more.
    GameObject* g = engine().CreateObject("spawned");
    g->AddComponent<SphereCollider>();
    // Being kinematic, the new body neither falls nor is pushed out of the frag it overlaps.
    g->AddComponent<Rigidbody>()->setIsKinematic(true);
    lockedWhileSpawning = engine().Find<PhysicsWorld>()->locked();
  }
  bool lockedWhileSpawning = false;
};

TEST_F(PhysicsTest, BodiesCreatedInsideACallbackJoinAfterTheDelivery) {
  Trigger("zone", {0, 0, 0}, {2, 2, 2});
  GameObject* frag = Make("frag");
  frag->AddComponent<SphereCollider>()->setRadius(0.25f);
  Body(frag, true);
  auto* spawner = frag->AddComponent<Spawner>();
  // The frag is inside the zone from the start, so the first step already delivers the enter and
  // runs the spawner.
  Steps(1);
  EXPECT_TRUE(spawner->lockedWhileSpawning);
  Steps(1);
  auto hits = World().OverlapSphere({0, 0, 0}, 0.1f, kAllLayers, QueryTriggerInteraction::Ignore);
  ASSERT_EQ(hits.size(), 2u);  // the frag and the spawned sphere
  // The zone has a collider but no Rigidbody, so it does not count as a body.
  EXPECT_EQ(World().bodyCount(), 2u);
}

}  // namespace
}  // namespace junk::test
