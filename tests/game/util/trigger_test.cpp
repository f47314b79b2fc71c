// Trigger zones, contact forwarding and the floating hint, through real physics steps.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "game/util/collider_events.h"
#include "game/util/text_hid_trigger.h"
#include "game/util/trigger_zone.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Moves a kinematic ball in and out of a trigger box and checks what the listening components
// report. The helpers build both bodies and jump the ball between the origin and a place far
// outside, then run frames so that physics can notice the change. Tests let a few frames pass
// before the first move, so that the ball is known to be outside when it enters.
class TriggerTest : public EngineTest {
 protected:
  // A static trigger box at the origin.
  GameObject* Zone(Vec3 size = {2, 2, 2}) {
    GameObject* z = Make("zone");
    auto* box = z->AddComponent<BoxCollider>();
    box->setSize(size);
    box->setIsTrigger(true);
    return z;
  }
  // A kinematic ball far away, moved by code.
  GameObject* Walker(const std::string& tag) {
    GameObject* w = Make("walker");
    w->setTag(tag);
    w->transform().setPosition({10, 0, 0});
    auto* rb = w->AddComponent<Rigidbody>();
    rb->setIsKinematic(true);
    w->AddComponent<SphereCollider>()->setRadius(0.5f);
    return w;
  }
  // The jump alone reports nothing; the contact is found by the physics steps in these frames.
  void WalkIn(GameObject* w) {
    w->transform().setPosition({0, 0, 0});
    Frames(3);
  }
  void WalkOut(GameObject* w) {
    w->transform().setPosition({10, 0, 0});
    Frames(3);
  }
};

TEST_F(TriggerTest, ZoneFiresForItsTagOnly) {
  struct Case {
    std::string filter, walkerTag;
    bool fires;
  } cases[] = {
      {"Untagged", "Untagged", true},
      {"Player", "Player", true},
      {"Player", "Untagged", false},
      {"", "Untagged", false},  // a cleared tag reacts to nothing
      {"", "", false},
  };
  for (const Case& c : cases) {
    // A new engine for each row, so that no earlier zone or ball can add to the counts. Pointers
    // from the previous row are dead after this.
    engine = std::make_unique<Engine>();
    auto* zone = Zone()->AddComponent<TriggerZone>();
    zone->filterTag = c.filter;
    int enters = 0, exits = 0, withData = 0;
    zone->OnTrigEnter.push_back([&] { ++enters; });
    zone->OnTrigExit.push_back([&] { ++exits; });
    zone->OnTrigEnterWithData.push_back([&](Collider& other) {
      // The handler without data has already run for the same contact, so its count is 1 by now.
      EXPECT_EQ(enters, 1) << "the plain list runs first";
      EXPECT_EQ(other.gameObject().name(), "walker");
      ++withData;
    });
    GameObject* w = Walker(c.walkerTag);
    Frames(2);
    WalkIn(w);
    WalkOut(w);
    EXPECT_EQ(enters, c.fires ? 1 : 0) << c.filter << "/" << c.walkerTag;
    // Holds for silent rows as well, where both counts are 0.
    EXPECT_EQ(withData, enters);
    EXPECT_EQ(exits, c.fires ? 1 : 0) << c.filter << "/" << c.walkerTag;
  }
}

TEST_F(TriggerTest, OnceCountsEnterAndExitApart) {
  auto* zone = Zone()->AddComponent<TriggerZone>();
  zone->once = true;
  int enters = 0, exits = 0;
  zone->OnTrigEnter.push_back([&] { ++enters; });
  zone->OnTrigExit.push_back([&] { ++exits; });
  GameObject* w = Walker("Untagged");
  Frames(2);
  WalkIn(w);
  // The ball is already inside, so this is no new entry, with or without the once flag.
  WalkIn(w);
  EXPECT_EQ(enters, 1);
  // The used-up enter does not block the first exit. The second round trip below then raises
  // neither event.
  WalkOut(w);
  WalkIn(w);
  WalkOut(w);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(zone->triggerEntered);
  EXPECT_TRUE(zone->triggerExited);
}

TEST_F(TriggerTest, ColliderEventsForwardContactsWithTheirOwner) {
  GameObject* z = Zone();
  struct Owner : Component {};
  // Added before the forwarder, which looks for another behaviour on its object when mono is
  // unset. The check below runs before any frame.
  auto* owner = z->AddComponent<Owner>();
  auto* fwd = z->AddComponent<ColliderEvents>();
  EXPECT_EQ(fwd->mono.Get(), owner) << "mono defaults to the first other behaviour";
  EXPECT_NE(fwd->GetCollider(), nullptr);
  std::vector<std::string> seen;
  ScopedConnection a = fwd->OnTrigEnter.Subscribe([&](Collider& c, Component* m) {
    seen.push_back("enter " + c.gameObject().name() + (m == owner ? " owner" : " ?"));
  });
  ScopedConnection b = fwd->OnTrigExit.Subscribe([&](Collider&, Component*) { seen.push_back("exit"); });
  GameObject* w = Walker("Player");
  Frames(2);
  WalkIn(w);
  WalkOut(w);
  // One entry and one exit, each passed on once and in order.
  EXPECT_EQ(seen, (std::vector<std::string>{"enter walker owner", "exit"}));
}

TEST_F(TriggerTest, HintHidesOnceForThePlayer) {
  GameObject* hint = Make("hint");
  auto* anim = hint->AddComponent<Animator>();
  anim->AddState({"Idle", 1, true, "", {}});
  // The state the trigger has to switch to, found by this name at the end of the test.
  anim->AddState({"Hid", 1, false, "", {}});
  GameObject* z = Zone();
  // The trigger is given no reference to the animator; being a child of the hint is what links
  // them.
  z->transform().SetParent(&hint->transform());
  auto* hid = z->AddComponent<TextHidTrigger>();
  GameObject* other = Walker("Untagged");
  Frames(2);
  WalkIn(other);
  EXPECT_FALSE(hid->hided);
  // The stranger leaves before the player exists, so the second entry can only be the player's.
  WalkOut(other);
  GameObject* player = Walker("Player");
  Frames(2);
  WalkIn(player);
  EXPECT_TRUE(hid->hided);
  EXPECT_EQ(anim->currentState(), "Hid");
}

}  // namespace
}  // namespace junk::test
