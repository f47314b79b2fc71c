// Storage bookkeeping, the three send modes with their pacing, and the trunk's pick-ups.
#include "storage_fixture.h"

namespace junk::test {
namespace {

// Drives storages and trunks through fills, sends and pick-ups, stepping the engine a few frames
// at a time and reading cargo, parents and events in between. A send test typically builds a
// trunk, fills it, subscribes a Counts and sends to a receiver out of the trunk's reach. Counts
// has to subscribe before the send, because some events fire inside the call itself. The frame
// counts follow from the delays and flight times at about 60 frames a second, so a change to those
// timings moves the checks here. Pick-up tests choose positions inside or outside the trunk's 2 m
// trigger box.
class TrunkTest : public StorageTest {
 protected:
  /// Counts the events of a storage.
  struct Counts {
    // Starts at -1 so that a start event carrying 0 frags can be told from no event at all.
    int started = -1, landed = 0, finished = 0, full = 0;
    ScopedConnection a, b, c, d;
    // The handlers capture this object's address, so a Counts must stay where it was built and not
    // be copied or moved.
    explicit Counts(FragStorage& s) {
      a = s.DropAnimStarted.Subscribe([this](int n) { started = n; });
      b = s.EachDropAnimEnded.Subscribe([this](Frag*) { ++landed; });
      c = s.DropAnimFinished.Subscribe([this](FragStorage*) { ++finished; });
      d = s.FullTrunk.Subscribe([this] { ++full; });
    }
  };
};

// Uses the default capacity of 30: 29 frags stay silent, the 30th raises the event, and the 31st
// goes in without raising it again.
TEST_F(TrunkTest, FullTrunkIsRaisedOnceWhenCapacityIsReached) {
  FragStorage* s = MakeReceiver(Vec3(0));
  Counts n(*s);
  Fill(*s, 29);
  EXPECT_EQ(n.full, 0);
  EXPECT_FALSE(s->isFull());
  Fill(*s, 1);
  EXPECT_EQ(n.full, 1);
  EXPECT_TRUE(s->isFull());
  Fill(*s, 1);  // nothing stops a 31st
  EXPECT_EQ(n.full, 1);
  EXPECT_EQ(s->AmountCargo(), 31);
}

TEST_F(TrunkTest, BookkeepingOfTheStack) {
  FragStorage* s = MakeReceiver(Vec3(0));
  Fill(*s, 3);
  Frag* top = s->GetFrag(2);
  EXPECT_EQ(s->GetFrag(3), nullptr);
  EXPECT_EQ(s->GetFrag(-1), nullptr);
  EXPECT_NEAR(s->GetFragsTopPos().y, 3 * 0.04f, 1e-6f);  // children count, not list entries
  EXPECT_EQ(s->PopFrag(), top);
  FragStorage* r = MakeReceiver(Vec3(5, 0, 0));
  Frag* bottom = s->GetFrag(0);
  // After the pop two frags remain. They leave from the top of the stack, so the one at index 0
  // here arrives last, at index 1.
  s->FragStorage::SendAllToAnotherStorage(r, FragStorage::ItemSendType::Instant);
  EXPECT_EQ(s->AmountCargo(), 0);
  EXPECT_TRUE(s->IsBusy());  // a storage without flights stays busy until told otherwise
  ASSERT_EQ(r->AmountCargo(), 2);
  EXPECT_EQ(r->GetFrag(1), bottom);  // the receiver gets them top first
}

TEST_F(TrunkTest, InstantSendFliesEveryFragAtOnce) {
  Trunk* t = MakeTrunk(Vec3(0, 1, 0));
  Frames(1);
  Fill(*t, 5);
  FragStorage* r = MakeReceiver(Vec3(10, 0, 0));
  Counts n(*t);
  t->SendAllToAnotherStorage(r, FragStorage::ItemSendType::Instant);
  EXPECT_EQ(n.started, 5);
  EXPECT_TRUE(t->IsBusy());
  EXPECT_EQ(r->Container()->childCount(), 5);  // all re-parented in the call
  // 19 frames are about 0.32 s, just short of the 0.35 s flight; the next four reach about 0.38 s.
  Frames(19);
  EXPECT_EQ(n.landed, 0);
  Frames(4);  // 0.35 s flights
  EXPECT_EQ(n.landed, 5);
  EXPECT_NEAR(r->GetFrag(0)->transform().localPosition().y, 0.f, 1e-5f);
  // The end is due at 0.85 s, near frame 51. These checks stand on both sides of it, at frames 49
  // and 53.
  Frames(26);  // 0.35 + 0.5 s after the last start
  EXPECT_EQ(n.finished, 0);
  Frames(4);
  EXPECT_EQ(n.finished, 1);
  EXPECT_FALSE(t->IsBusy());
}

TEST_F(TrunkTest, InstantNoAnimPlacesEveryFragWithinTheCall) {
  Trunk* t = MakeTrunk(Vec3(0, 1, 0));
  Frames(1);
  Fill(*t, 4);
  FragStorage* r = MakeReceiver(Vec3(10, 0, 0));
  Counts n(*t);
  t->SendAllToAnotherStorage(r, FragStorage::ItemSendType::InstantNoAnim);
  // No frame runs between the send and this check, so the landed events must come from inside the
  // call.
  EXPECT_EQ(n.landed, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r->GetFrag(i)->transform().parent(), r->Container());
}

TEST_F(TrunkTest, SequentalSendPacesBatchesAndSpeedsUpAfterASecond) {
  Trunk* t = MakeTrunk(Vec3(0, 1, 0));
  Frames(1);
  Fill(*t, 40);
  FragStorage* r = MakeReceiver(Vec3(10, 0, 0));
  Counts n(*t);
  auto started = [&] { return r->Container()->childCount(); };
  t->SendAllToAnotherStorage(r, FragStorage::ItemSendType::Sequental);
  EXPECT_EQ(started(), 0);
  Frames(3);  // 0.05 s
  EXPECT_EQ(started(), 0);
  Frames(1);  // 0.067 s: the first batch
  EXPECT_EQ(started(), 1);
  // At 0.06 s a frag, just under a second gives about 16 starts, and the bounds allow one either
  // way. Time left over from a frame has to carry into the next wait: rounding each wait up to 4
  // whole frames would give just 14 in these 57.
  Frames(53);  // 0.97 s: one frag every 0.06 s so far
  EXPECT_EQ(t->countInStep, 1);
  EXPECT_FLOAT_EQ(t->moveDelay, 0.35f);
  EXPECT_GE(started(), 15);
  EXPECT_LE(started(), 17);
  // Frame 60 crosses the one-second mark, where the batch grows from 1 to 3 and the flight time
  // shrinks.
  Frames(3);
  EXPECT_EQ(t->countInStep, 3);
  EXPECT_FLOAT_EQ(t->moveDelay, 0.3f);  // 0.35 - 0.1 is below the floor
  Frames(8);  // 0.13 s later
  EXPECT_EQ(t->countInStep, 5);
  Frames(120);
  EXPECT_EQ(started(), 40);
  EXPECT_EQ(n.landed, 40);
  EXPECT_EQ(n.finished, 1);
  // The sped-up pace must not leak into the next send, so both values are back at their starting
  // point once this one ends.
  EXPECT_FLOAT_EQ(t->moveDelay, 0.35f);
  EXPECT_EQ(t->countInStep, 1);
}

TEST_F(TrunkTest, SendingAnEmptyTrunkStillEnds) {
  Trunk* t = MakeTrunk(Vec3(0, 1, 0));
  Frames(1);
  FragStorage* r = MakeReceiver(Vec3(10, 0, 0));
  Counts n(*t);
  t->SendAllToAnotherStorage(r, FragStorage::ItemSendType::Sequental);
  EXPECT_EQ(n.started, 0);
  EXPECT_TRUE(t->IsBusy());
  Frames(60);
  EXPECT_EQ(n.finished, 1);
  EXPECT_FALSE(t->IsBusy());
}

// The receiver's own three frags are in the same container as the new ones, so a send that
// animated the whole container would count 5 landings instead of 2.
TEST_F(TrunkTest, FragsAlreadyInTheReceiverDoNotFlyAgain) {
  Trunk* t = MakeTrunk(Vec3(0, 1, 0));
  Frames(1);
  FragStorage* r = MakeReceiver(Vec3(10, 0, 0));
  Fill(*r, 3);
  Fill(*t, 2);
  Counts n(*t);
  t->SendAllToAnotherStorage(r, FragStorage::ItemSendType::Instant);
  Frames(60);
  EXPECT_EQ(n.landed, 2);
  EXPECT_EQ(r->AmountCargo(), 5);
}

TEST_F(TrunkTest, WalkingOverFragsPicksThemUpThroughTheTrigger) {
  Trunk* t = MakeTrunk(Vec3(0, 1, 0));
  Frag* f = MakeGroundFrag(Vec3(5, 0.15f, 0));
  Frag* far = MakeGroundFrag(Vec3(9, 0.15f, 0));
  Counts n(*t);
  Frames(2);
  EXPECT_EQ(t->AmountCargo(), 0);
  // The trigger box now spans x from 4 to 6, which takes in the frag at 5 and leaves the one at 9
  // outside.
  t->transform().setPosition(Vec3(5, 1, 0));
  Frames(2);
  // A frag counts as cargo as soon as it is taken, while its flight is still under way.
  ASSERT_EQ(t->AmountCargo(), 1);
  EXPECT_EQ(t->GetFrag(0), f);
  EXPECT_EQ(f->transform().parent(), t->Container());
  EXPECT_EQ(FragSaveLoad::GetData(0).Id, 0);
  Frames(32);  // 0.5 s flight
  EXPECT_EQ(n.landed, 1);
  EXPECT_NEAR(Distance(f->transform().localPosition(), Vec3(0)), 0, 1e-5f);
  EXPECT_EQ(far->transform().parent(), nullptr);
}

TEST_F(TrunkTest, BusyTrunkRefusesPickUpsAndTakesThemAroundAfterTheSend) {
  Trunk* t = MakeTrunk(Vec3(0, 1, 0));
  Frames(1);
  Fill(*t, 3);
  FragStorage* r = MakeReceiver(Vec3(10, 0, 0));
  t->SendAllToAnotherStorage(r, FragStorage::ItemSendType::Instant);
  Frag* f = MakeGroundFrag(Vec3(0.3f, 0.15f, 0));  // lands under the trunk mid-send
  Frames(3);
  EXPECT_EQ(t->AmountCargo(), 0);
  EXPECT_EQ(f->gameObject().tag(), FragTags::kCollect);
  // Neither trunk nor frag moves here. The frag entered the trigger during the send, so the trunk
  // has to take what already lies in its volume once it is free.
  Frames(50);  // the send ends at 0.85 s
  EXPECT_FALSE(t->IsBusy());
  ASSERT_EQ(t->AmountCargo(), 1);
  EXPECT_EQ(t->GetFrag(0), f);
}

TEST_F(TrunkTest, FullTrunkLeavesFragsOnTheGroundAndShowsTheSign) {
  Trunk* t = MakeTrunk(Vec3(0, 1, 0));
  auto* sign = Make("FullSign");
  sign->SetActive(false);
  Frames(1);
  t->fullPopUp = sign;
  t->MaxCargo = 2;
  Fill(*t, 1);
  Frag* a = MakeGroundFrag(Vec3(0.5f, 0.15f, 0));
  Frag* b = MakeGroundFrag(Vec3(-0.5f, 0.15f, 0));
  Frames(3);
  EXPECT_EQ(t->AmountCargo(), 2);
  EXPECT_TRUE(t->isFull());
  EXPECT_TRUE(sign->activeSelf());
  // Both frags lie in the trigger with room for one, and the test accepts either. Index 0 holds
  // the frag from Fill, so the picked-up one is at index 1.
  const bool aTaken = t->GetFrag(1) == a;
  EXPECT_EQ((aTaken ? b : a)->transform().parent(), nullptr);
  // Sending hides the sign again.
  t->SendAllToAnotherStorage(MakeReceiver(Vec3(10, 0, 0)), FragStorage::ItemSendType::Instant);
  EXPECT_FALSE(sign->activeSelf());
  EXPECT_FALSE(t->isFull());
}

TEST_F(TrunkTest, RemovedFragVanishesWhenItsFlightLands) {
  auto* m = MakeManager(FragScrapeType::Default, false);
  Trunk* t = MakeTrunk(Vec3(0, 1, 0));
  Frag* f = MakeGroundFrag(Vec3(8, 0.15f, 0));
  Ref<Frag> ref(f);
  Frames(1);
  // The true flag marks the frag to be removed on landing. It still takes a cargo place during its
  // flight.
  f->Init(m, true, 3.f);
  t->transform().setPosition(Vec3(8, 1, 0));
  Frames(3);
  ASSERT_EQ(t->AmountCargo(), 1);
  Frames(32);
  EXPECT_FALSE(ref);
  EXPECT_EQ(t->AmountCargo(), 0);
}

TEST_F(TrunkTest, ATrunkFilledByVanishingFragsHasRoomAgainOnceTheyAreGone) {
  auto* m = MakeManager(FragScrapeType::Default, false);
  Trunk* t = MakeTrunk(Vec3(0, 1, 0));
  Frames(1);
  t->MaxCargo = 2;
  // Both frags lie within the box's reach of x 7 to 9 once the trunk stands at 8, so together they
  // fill the capacity of 2.
  for (float x : {7.5f, 8.5f}) MakeGroundFrag(Vec3(x, 0.15f, 0))->Init(m, true, 3.f);
  t->transform().setPosition(Vec3(8, 1, 0));
  Frames(3);
  ASSERT_TRUE(t->isFull());
  Frames(32);  // both land and vanish
  ASSERT_EQ(t->AmountCargo(), 0);
  EXPECT_FALSE(t->isFull()) << "an empty trunk that counts as full takes nothing and has nothing to sell";
  MakeGroundFrag(Vec3(-8, 0.15f, 0));
  t->transform().setPosition(Vec3(-8, 1, 0));
  Frames(3);
  EXPECT_EQ(t->AmountCargo(), 1);
}

TEST_F(TrunkTest, CapacityFromUpgradesRenovationAndTheMiniCart) {
  auto line = std::make_unique<TrunkUpgrade>();
  line->upgradeDataList = {TrunkUpgradeData(0, 30), TrunkUpgradeData(10, 45)};
  Trunk* t = nullptr;
  E().Batch([&] {
    t = MakeTrunk(Vec3(0, 1, 0));
    t->upgrader = line.get();
  });
  Frames(1);
  EXPECT_EQ(t->MaxCargo, 30);

  struct Case {
    bool mini;
    int renovated;
  };
  // The mini cart case comes last because the cart stays attached for the upgrade checks below.
  // Renovation doubles 30 to 60, and the cart's 15 makes it 75.
  for (Case c : {Case{false, 60}, Case{true, 75}}) {
    SCOPED_TRACE(c.mini);
    AnimatedFragStorage* mini = nullptr;
    if (c.mini) {
      auto* go = Make("MiniCart");
      mini = go->AddComponent<AnimatedFragStorage>();
      mini->container = Make("MiniStack", &go->transform());
      t->SetMiniCart(mini);
      EXPECT_EQ(mini->MaxCargo, 15);
    }
    t->StartRenovation(true);
    EXPECT_EQ(t->MaxCargo, c.renovated);
    // The second pass expects the same offset, so ending a renovation must put the container back;
    // otherwise it would stand at 6.1 instead of 2.8.
    EXPECT_NEAR(t->Container()->localPosition().z, -0.5f + 3.3f, 1e-5f);
    t->StartRenovation(false);
    EXPECT_EQ(t->MaxCargo, 30);
  }
  int upgraded = 0;
  ScopedConnection conn = t->OnUpgraded.Subscribe([&] { ++upgraded; });
  line->Upgrade();
  EXPECT_EQ(t->MaxCargo, 45);
  // Half of 45, rounded down.
  EXPECT_EQ(t->MiniCart()->MaxCargo, 22);
  EXPECT_EQ(upgraded, 1);
}

TEST_F(TrunkTest, MiniCartIsFilledBeforeTheTrunk) {
  Trunk* t = MakeTrunk(Vec3(0, 1, 0));
  auto* go = Make("MiniCart");
  auto* mini = go->AddComponent<AnimatedFragStorage>();
  mini->container = Make("MiniStack", &go->transform());
  Frames(1);
  // Set before the cart is attached, since the cart's capacity is taken as half of the trunk's: 4
  // gives 2.
  t->MaxCargo = 4;
  t->SetMiniCart(mini);
  std::vector<Frag*> frags;
  for (int i = 0; i < 3; ++i) frags.push_back(MakeGroundFrag(Vec3(30 + i * 3, 0.15f, 0)));
  // The frags lie far outside the trigger and are handed over directly, which fixes the order: two
  // fill the cart and the third goes to the trunk.
  for (Frag* f : frags) t->OnFragTaken(*f->myCollider);
  EXPECT_EQ(mini->AmountCargo(), 2);
  EXPECT_EQ(t->AmountCargo(), 1);
  EXPECT_EQ(t->AmountCargoWithMinCart(), 3);
  // A whole-load send takes the mini cart's frags along, oldest first after the trunk's.
  FragStorage* r = MakeReceiver(Vec3(10, 0, 0));
  t->SendAllToAnotherStorage(r, FragStorage::ItemSendType::Instant);
  EXPECT_EQ(mini->AmountCargo(), 0);
  EXPECT_EQ(r->AmountCargo(), 3);
}

}  // namespace
}  // namespace junk::test
