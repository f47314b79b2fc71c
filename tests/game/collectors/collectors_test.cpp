// The collectors on a small yard: the sweep gathering frags onto the pile's slots, the
// magnet's free offer and its video offer timing, and the left-frags pile's worth, rebuild
// and single pay-out.
#include <gtest/gtest.h>

#include "engine/ui/widgets.h"
#include "game/collectors/collector_left_frags.h"
#include "game/collectors/magnet_collector.h"
#include "game/core/actor_control.h"
#include "game/core/level_flow.h"
#include "game/core/player_data.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/scraping/scrape.h"
#include "game/ui/upgrade_buttons.h"
#include "game/vehicles/scrape_car_rv.h"
#include "tests/game/storage/storage_fixture.h"

namespace junk::test {
namespace {

// Shared scene builder for the sweep, magnet and pile tests. The sweep box is 2 deep in z, so
// between its two end positions it reaches from z=-21 to z=+21, and x=-20 to +20 across. Tests
// place things beyond that range when the sweep must not touch them.
class CollectorsTest : public StorageTest {
 protected:
  /// Builds a collector of type T at the origin with `slots` slots and a sweep from z=-20 to
  /// z=+20 of a 40 x 3 x 2 box.
  template <typename T>
  T* MakeCollector(int slots, bool onlyBroken) {
    T* c = nullptr;
    E().Batch([&] {
      GameObject* go = Make("Collector");
      c = go->AddComponent<T>();
      GameObject* pile = Make("Pile", &go->transform());
      for (int i = 0; i < slots; ++i) {
        GameObject* slot = Make("Slot", &pile->transform());
        // Slots stand half a unit apart along x, so a frag's position alone tells which slot it
        // settled on.
        slot->transform().setLocalPosition(Vec3(static_cast<float>(i) * 0.5f, 0, 0));
      }
      // T must offer collectPos, myTrigger, triggerEndPos and popUpText; the wiring below stands
      // in for what a level would set up.
      c->collectPos = pile;
      GameObject* trigger = Make("Trigger", &go->transform());
      trigger->setLayer(GameLayers::kActor);
      trigger->transform().setPosition(Vec3(0, 1, -20));
      // Kinematic, so forces and gravity do not push the trigger off the path between its start
      // and end.
      trigger->AddComponent<Rigidbody>()->setIsKinematic(true);
      auto* box = trigger->AddComponent<BoxCollider>();
      box->setIsTrigger(true);
      box->setSize(Vec3(40, 3, 2));
      auto* sweep = trigger->AddComponent<FragsCollectorTrigger>();
      sweep->myCollider = box;
      sweep->takeOnlyBrokenFrags = onlyBroken;
      // Starts switched off. The sweep test expects it off again afterwards, so a collector has to
      // switch it on for the run and put it away itself.
      trigger->SetActive(false);
      c->myTrigger = trigger;
      GameObject* end = Make("End", &go->transform());
      end->transform().setPosition(Vec3(0, 1, 20));
      c->triggerEndPos = end;
      GameObject* label = Make("Label", &go->transform());
      // Hidden at first, so finding it active after a sweep shows that the collector raised it.
      label->SetActive(false);
      c->popUpText = label;
    });
    return c;
  }

  /// The HUD's magnet card, bare: a button to tap and the shown flag.
  RVBoosterNotificationUI* MakeCard() {
    GameObject* go = Make("Card");
    auto* card = go->AddComponent<RVBoosterNotificationUI>();
    card->button = go->AddComponent<Button>();
    return card;
  }

  PlayerData& Data() { return E().Get<ActorControl>().Data(); }
};

// The sweep ------------------------------------------------------------------------------------

struct SweepCase {
  const char* name;
  bool onlyBroken;
  int expectCollected;  // of 3 collectable frags and 2 still on a car
};

class SweepTest : public CollectorsTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(SweepTest, TheSweepPutsWhatItTouchesOnThePileAndGivesThePlayerBack) {
  const SweepCase& c = GetParam();
  auto* collector = MakeCollector<FragsCollector>(35, c.onlyBroken);
  // The box is 3 high around y=1 and spans y=-0.5 to 2.5, so these frags at 0.2 and the car frags
  // at 1 are both within its height. Whether a frag is taken then depends on its state, not on
  // where it lies.
  std::vector<Frag*> loose = {MakeGroundFrag(Vec3(-5, 0.2f, -10)), MakeGroundFrag(Vec3(3, 0.2f, 0)),
                              MakeGroundFrag(Vec3(8, 0.2f, 12))};
  std::vector<Frag*> onCar = {MakeFrag(Vec3(-2, 1, 5)), MakeFrag(Vec3(4, 1, 15))};
  Frag* outside = MakeGroundFrag(Vec3(0, 0.2f, 40));  // beyond the sweep's end
  // Set to true first, so that the false read after StartCollect can only come from the collector.
  Data().CanMove = true;
  Frames(2);

  collector->StartCollect();
  Frames(1);
  EXPECT_FALSE(Data().CanMove) << "the player stands still for the show";
  E().StepSeconds(5.5f);

  EXPECT_EQ(collector->fragsCount, c.expectCollected);
  for (Frag* f : loose) {
    // Two levels up: the frag hangs on a slot, and the slot hangs on the pile.
    EXPECT_EQ(f->transform().parent()->parent(), &collector->collectPos->transform()) << "collectable frags go";
    EXPECT_LT(glm::length(f->transform().localPosition()), 1e-3f) << "settled on its slot";
  }
  for (Frag* f : onCar) {
    Transform* slot = f->transform().parent();
    // A frag the sweep left alone may have no parent, hence the null check before looking for the
    // pile.
    const bool onPile = slot && slot->parent() == &collector->collectPos->transform();
    EXPECT_EQ(onPile, !c.onlyBroken) << "frags still on their car go only when the sweep tears them off";
  }
  EXPECT_EQ(outside->transform().parent(), nullptr);
  EXPECT_FALSE(collector->myTrigger->activeSelf()) << "the trigger is put away";
  EXPECT_NEAR(collector->myTrigger->transform().position().z, -20.f, 1e-3f) << "back at its start";
  EXPECT_TRUE(Data().CanMove) << "the player may walk again";
  EXPECT_TRUE(collector->popUpText->activeSelf());
  EXPECT_EQ(E().Get<RunStats>().fragsCollectedByCollectors, c.expectCollected);
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Collectors, SweepTest,
                         ::testing::Values(SweepCase{"MagnetTakesOnlyScrapedFrags", true, 3},
                                           SweepCase{"LeftFragsTakesEverything", false, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// With 35 slots and 40 frags, the 36th frag (i=35) goes back to slot 0 and the 40th to slot 4. The
// slot counter frgasnumber therefore ends at 5, while fragsCount keeps the full 40.
TEST_F(CollectorsTest, TheSlotsAreUsedRoundOnceAllAreTaken) {
  auto* collector = MakeCollector<FragsCollector>(35, true);
  std::vector<Frag*> frags;
  for (int i = 0; i < 40; ++i) {
    frags.push_back(MakeGroundFrag(Vec3(static_cast<float>(i), 0.2f, 30)));
    collector->CollectFrag(frags.back());
  }
  // No frame has run since the calls, so CollectFrag must attach the frag to its slot at once,
  // even if the move there takes time.
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(frags[static_cast<size_t>(i)]->transform().parent(), collector->Slot(i % 35)) << "frag " << i + 1;
  EXPECT_EQ(collector->frgasnumber, 5);
  EXPECT_EQ(collector->fragsCount, 40);
}

TEST_F(CollectorsTest, AFragOnThePileIsRecordedThereSoARestartFindsItOnThePile) {
  auto* collector = MakeCollector<FragsCollector>(3, true);
  Frag* f = MakeGroundFrag(Vec3(10, 0.2f, 10), 1000000001);
  // Recorded at its ground position first, so that the slot position read later proves the record
  // was rewritten.
  FragSaveLoad::AddData(f->CreateData(FragSaveState::idle));
  Frag* carried = MakeGroundFrag(Vec3(12, 0.2f, 10), 1000000002);
  FragSaveLoad::AddData(carried->CreateData(FragSaveState::inBag));
  collector->CollectFrag(f);
  collector->CollectFrag(carried);
  E().StepSeconds(0.6f);
  const FragSaveData rec = FragSaveLoad::GetData(f->Id());
  EXPECT_EQ(rec.State, FragSaveState::idle);
  EXPECT_LT(Distance(rec.Position, collector->Slot(0)->position()), 1e-3f);
  EXPECT_EQ(FragSaveLoad::GetData(carried->Id()).State, FragSaveState::inBag) << "a carried frag keeps its record";
  // Two records went in and two must remain: collecting updates the record under the frag's id
  // instead of appending another.
  EXPECT_EQ(FragSaveLoad::Records().size(), 2u) << "no record is added or doubled";
}

// The magnet's free offer -----------------------------------------------------------------------

struct FreeCase {
  // The offer depends on scrapes minus taken reaching 200, not on scrapes alone.
  int scrapes;
  int taken;  // frags the trunk took meanwhile
  bool offered;
};

class FreeOfferTest : public CollectorsTest, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(FreeOfferTest, TheFreeOfferComesWhen200ScrapedFragsLieUncollected) {
  const FreeCase& c = GetParam();
  GameObject* toolObj = Make("Tool");
  Scrape* tool = toolObj->AddComponent<Scrape>();
  // Far outside the sweep's reach, so the trunk takes part only through the intakes the test
  // reports by hand.
  Trunk* trunk = MakeTrunk(Vec3(0, 0, -50));
  RVBoosterNotificationUI* card = MakeCard();
  auto* magnet = MakeCollector<MagnetCollector>(10, true);
  magnet->freeUse = true;
  magnet->notification = card;
  Frames(2);
  Data().CanMove = true;
  // The trunk's intakes come between the scrapes, as they do when the player collects.
  for (int i = 0; i < c.scrapes; ++i) {
    // Null is passed here and to FragScraping because only the number of calls matters; listeners
    // on this path must not read the frag.
    if (i < c.taken) trunk->ItemAdded(nullptr);
    tool->FragScraping(nullptr);
  }
  EXPECT_EQ(card->isShow, c.offered);
  EXPECT_EQ(magnet->FreeOfferUp(), c.offered);
  EXPECT_EQ(Data().CanMove, !c.offered) << "the free offer holds the player until it is taken";
  // Only the two offered cases go on to the tap and what follows it.
  if (!c.offered) return;

  // More scrapes bring no second free offer; a tap uses the magnet and starts the paid cycle.
  for (int i = 0; i < 300; ++i) tool->FragScraping(nullptr);
  card->button->onClick();
  Frames(2);
  EXPECT_FALSE(magnet->FreeOfferUp());
  EXPECT_FALSE(magnet->OfferShown());
  EXPECT_EQ(E().Get<RunStats>().magnetUses, 1);
  // Long enough for the sweep to end and release the player, yet far below the 60 s minimum wait
  // of the video offer. A card seen after the next scrapes could therefore only be a second free
  // offer.
  E().StepSeconds(6.f);
  EXPECT_TRUE(Data().CanMove);
  for (int i = 0; i < 300; ++i) tool->FragScraping(nullptr);
  EXPECT_FALSE(card->isShow) << "the free offer came once";
}

// Uncollected frags per case: 200-0=200 offers, 199-0=199 is one short, 200-150=50 is too few, and
// 350-150=200 offers again.
INSTANTIATE_TEST_SUITE_P(Collectors, FreeOfferTest,
                         ::testing::Values(FreeCase{200, 0, true}, FreeCase{199, 0, false}, FreeCase{200, 150, false},
                                           FreeCase{350, 150, true}));

TEST_F(CollectorsTest, TheFreeMagnetKeepsTheLevelsAssistCarStationAwayUntilItIsUsed) {
  GameObject* toolObj = Make("Tool");
  Scrape* tool = toolObj->AddComponent<Scrape>();
  MakeTrunk(Vec3(0, 0, -50));
  RVBoosterNotificationUI* card = MakeCard();
  GameObject* station = Make("Station");
  // Nothing in the test links the station to the magnet, so the two must find each other in the
  // scene.
  station->AddComponent<ScrapeCarRV>();
  auto* magnet = MakeCollector<MagnetCollector>(10, true);
  magnet->freeUse = true;
  magnet->notification = card;
  Frames(2);
  EXPECT_FALSE(station->activeSelf()) << "no assist car comes while the free magnet waits";
  Data().CanMove = true;
  for (int i = 0; i < 200; ++i) tool->FragScraping(nullptr);
  ASSERT_TRUE(card->isShow);
  card->button->onClick();
  Frames(2);
  EXPECT_TRUE(station->activeSelf()) << "the station works again once the magnet was used";
}

// The magnet's video offer ------------------------------------------------------------------------

TEST_F(CollectorsTest, TheVideoOfferComesBetween60And89SecondsThenStays30SecondsAndComesAgain) {
  for (uint32_t seed : {1u, 7u, 42u, 1234u}) {
    SCOPED_TRACE(seed);
    // A fresh engine for each seed, so no card, magnet or running timer carries over from the
    // previous round.
    engine = std::make_unique<Engine>();
    GameLayers::Install();
    // Seeded before the magnet exists, so the wait it draws belongs to this seed.
    Random::Get().Seed(seed);
    RVBoosterNotificationUI* card = MakeCard();
    auto* magnet = MakeCollector<MagnetCollector>(10, true);
    magnet->notification = card;
    Frames(1);
    E().StepSeconds(59.9f);
    EXPECT_FALSE(card->isShow) << "not before a minute";
    float shownAt = 59.9f;
    // The 95 s cap ends the loop if the card never comes. Polling every 6 frames notices the card
    // up to 0.1 s late, which is why the upper bound below is a little over 89.
    while (!card->isShow && shownAt < 95.f) {
      Frames(6);
      shownAt += 0.1f;
    }
    EXPECT_TRUE(card->isShow);
    EXPECT_GE(shownAt, 60.f);
    EXPECT_LE(shownAt, 89.2f);
    E().StepSeconds(29.5f);
    EXPECT_TRUE(card->isShow) << "up for 30 s";
    E().StepSeconds(1.f);
    EXPECT_FALSE(card->isShow) << "gone after 30 s untaken";
    EXPECT_FALSE(magnet->OfferShown());
    // The card left 0.5 to 0.6 s ago, counting the polling delay, so this lands at about 59.5 s of
    // the new wait, just short of the minimum.
    E().StepSeconds(59.f);
    EXPECT_FALSE(card->isShow) << "the next wait is a minute or more again";
    E().StepSeconds(31.f);
    EXPECT_TRUE(card->isShow) << "and at most 89 s";
  }
}

// The left-frags pile -----------------------------------------------------------------------------

TEST_F(CollectorsTest, ThePileIsWorthTheRemainingFragsFourToACoin) {
  // Integer division drops the rest: 50/4 gives 12, and 3/4 gives 0.
  struct Case {
    int remaining, coins;
  };
  for (Case c : {Case{50, 12}, Case{3, 0}, Case{4, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.remaining);
    auto* pile = MakeCollector<CollectorLeftFrags>(10, false);
    // Must be set before StartCollect, which fixes the worth right away; no frame runs before
    // MoneyCount is read.
    E().Get<LevelFlow>().fragsRemainingCount = c.remaining;
    pile->StartCollect();
    EXPECT_EQ(pile->MoneyCount, c.coins);
    // Destroyed before its gathering, three seconds after the start, comes due, so one case cannot
    // affect the next.
    E().Destroy(&pile->gameObject());
    E().StepSeconds(6.f);
  }
}

TEST_F(CollectorsTest, ThePileGathersTheCarsFragsAfterThreeSecondsAndIsWrittenAtOnce) {
  ScrapeFragManager* car = MakeManager(FragScrapeType::Default);
  std::vector<Frag*> frags;
  for (int i = 0; i < 6; ++i) {
    // At z=30 these lie past the sweep's reach, so they can arrive only by being gathered from the
    // car.
    frags.push_back(MakeFrag(Vec3(static_cast<float>(i), 1, 30)));
    frags.back()->transform().SetParent(&car->transform());
  }
  frags[2]->gameObject().SetActive(false);  // sold or gone: not on the pile
  auto* pile = MakeCollector<CollectorLeftFrags>(4, false);
  E().Get<LevelFlow>().fragsRemainingCount = 20;
  pile->StartCollect();
  E().StepSeconds(2.9f);
  EXPECT_EQ(pile->fragsCount, 0);
  E().StepSeconds(0.2f);
  EXPECT_EQ(pile->fragsCount, 5);
  EXPECT_EQ(frags[5]->transform().parent(), pile->Slot(0)) << "the car's children from the last to the first";
  EXPECT_EQ(keys::FrgasCount.Get(), 5);
  // Equal to the frag count only by coincidence: this is 20 remaining frags / 4, while the 5 above
  // is six children less the inactive one.
  EXPECT_EQ(keys::MonryCountCollect.Get(), 5);
}

TEST_F(CollectorsTest, ASavedPileIsRebuiltFromLookAlikesAndPaysOutOnce) {
  keys::FrgasCount.Set(12);
  keys::MonryCountCollect.Set(3);
  auto* pile = MakeCollector<CollectorLeftFrags>(5, false);
  GameObject* looks = Make("Looks");
  // Ten look-alikes for twelve saved frags, so some must be copied more than once.
  for (int i = 0; i < 10; ++i) Make("Look", &looks->transform());
  looks->SetActive(false);
  pile->fragsParentForSave.push_back(looks);
  // Switched off so that the check after Load shows that Load itself brings the pile back.
  pile->gameObject().SetActive(false);
  pile->Load();
  EXPECT_TRUE(pile->gameObject().activeSelf());
  int copies = 0;
  for (int s = 0; s < pile->SlotCount(); ++s) copies += pile->Slot(s)->childCount();
  EXPECT_EQ(copies, 12);
  // 12 copies over 5 slots make two full rounds and two more, so slots 0 and 1 hold 3 and the
  // others 2.
  EXPECT_EQ(pile->Slot(0)->childCount(), 3) << "copies go round the slots";
  EXPECT_EQ(pile->MoneyCount, 3);

  // Taking the pay-out also hides the pile and empties its worth, so a repeated call yields 0.
  EXPECT_EQ(pile->TakeBunch(), 3);
  EXPECT_FALSE(pile->gameObject().activeSelf());
  EXPECT_EQ(pile->TakeBunch(), 0) << "a pile pays once";
}

// Load is deliberately not called: the pile in the scene has gathered nothing while the store says
// 9. Saving in that state must leave the stored count alone, or the player's pile would be lost.
TEST_F(CollectorsTest, APileNotYetReadNeverOverwritesTheSavedOne) {
  keys::FrgasCount.Set(9);
  MakeCollector<CollectorLeftFrags>(5, false);
  E().Get<SaveBook>().Save();
  EXPECT_EQ(keys::FrgasCount.Get(), 9);
}

}  // namespace
}  // namespace junk::test
