// The assist car: the driving model, taking over and giving back the trunk's load, selling
// from the car, and the station's arrivals, offer and ride as the coordinator plays them.
#include <gtest/gtest.h>

#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/player/player.h"
#include "game/prefabs/main_prefabs.h"
#include "game/prefabs/vehicle_prefabs.h"
#include "game/vehicles/scrape_car.h"
#include "game/vehicles/scrape_car_rv.h"
#include "game/vehicles/vehicle.h"
#include "tests/game/economy/economy_fixture.h"

namespace junk::test {
namespace {

// Driving model -------------------------------------------------------------------------------

TEST(VehicleMathTest, SteeringFollowsTheCameraAndTurnsAtMostOneStep) {
  // Headings are angles from +z towards +x, so angle a is (sin a, 0, cos a). From 3 to -3 rad the
  // short way leads over pi and is only 0.28 rad long, so a step of 0.1 ends at 3.1 and not at
  // 2.9.
  struct Case {
    const char* what;
    Vec3 forward, target;
    float maxRadians;
    Vec3 expected;
  } cases[] = {
      {"a quarter turn limited to 0.1 rad", {0, 0, 1}, {1, 0, 0}, 0.1f, {std::sin(0.1f), 0, std::cos(0.1f)}},
      {"a turn to the left goes left", {0, 0, 1}, {-1, 0, 0}, 0.1f, {-std::sin(0.1f), 0, std::cos(0.1f)}},
      {"a small turn is reached exactly", {0, 0, 1}, {std::sin(0.05f), 0, std::cos(0.05f)}, 0.1f,
       {std::sin(0.05f), 0, std::cos(0.05f)}},
      {"the length of forward is kept", {0, 0, 2}, {1, 0, 0}, kPi, {2, 0, 0}},
      {"the short way round across the back", {std::sin(3.f), 0, std::cos(3.f)}, {std::sin(-3.f), 0, std::cos(-3.f)},
       0.1f, {std::sin(3.1f), 0, std::cos(3.1f)}},
      {"no joystick direction keeps the heading", {0, 0, 1}, {0, 0, 0}, 1.f, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec3 got = VehicleMath::TurnToward(c.forward, c.target, c.maxRadians);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(got.z, c.expected.z, 1e-4f);
  }
  // Up the screen is the camera's heading.
  const Vec3 up = VehicleMath::CameraRelative({0, 0, 1}, 90);
  // With the camera turned by 90 degrees, a stick pushed up, (0, 0, 1), becomes the world
  // direction (1, 0, 0).
  EXPECT_NEAR(up.x, 1, 1e-5f);
  EXPECT_NEAR(up.z, 0, 1e-5f);
}

TEST(VehicleMathTest, TheTurnRateEasesUpToItsMaximum) {
  float rate = 0;
  // The step covers 10 * 0.02 = 0.2 of the remaining gap: 8 * 0.2 = 1.6, then 6.4 * 0.2 more,
  // which makes 2.88. With 0.5 s the share would be 5 and is held at 1.
  rate = VehicleMath::EaseRate(rate, 8, 10, 0.02f);
  EXPECT_FLOAT_EQ(rate, 1.6f);  // a fifth of the way in a physics step
  rate = VehicleMath::EaseRate(rate, 8, 10, 0.02f);
  EXPECT_FLOAT_EQ(rate, 1.6f + 6.4f * 0.2f);
  EXPECT_FLOAT_EQ(VehicleMath::EaseRate(2, 8, 10, 0.5f), 8) << "a long step lands on the maximum, never past it";
}

TEST(VehicleMathTest, DrivingPushesDampsAndLimitsTheSpeed) {
  // The push is added first, 100 * 0.02 = 2, and then scaled by 1 - slowDown, so rest becomes 2 *
  // 0.85 = 1.7. That factor stays between 0 and 1, which covers dampings above 1 and below 0. In
  // the last row a speed of 50 is cut to 14 with its direction kept: 30 * 14 / 50 = 8.4.
  struct Case {
    const char* what;
    Vec3 velocity;
    float input, slowDown;
    Vec3 expected;
  } cases[] = {
      {"a push from rest, damped", {0, 0, 0}, 1, 0.15f, {0, 0, 2 * 0.85f}},
      {"no input only damps", {0, 0, 4}, 0, 0.15f, {0, 0, 3.4f}},
      {"a damping above 1 stops the car", {3, 0, 4}, 0, 1.5f, {0, 0, 0}},
      {"a negative damping changes nothing", {3, 0, 4}, 0, -1, {3, 0, 4}},
      {"the top speed is held on the ground plane", {30, 0, 40}, 0, 0, {8.4f, 0, 11.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec3 v = VehicleMath::Drive(c.velocity, {0, 0, 1}, 100, c.input, c.slowDown, 0.02f, 14);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
  }
  // The steady speed at full stick stays under the limit: the car is never clamped in normal driving.
  Vec3 v(0);
  // The speed settles where v = (v + 2) * 0.85, which is about 11.33 and below the limit of 14.
  // After 200 steps the remaining difference is negligible.
  for (int i = 0; i < 200; ++i) v = VehicleMath::Drive(v, {0, 0, 1}, 100, 1, 0.15f, 0.02f, 14);
  EXPECT_NEAR(v.z, 2 * 0.85f / 0.15f, 1e-3f);
}

// The car and its storage -----------------------------------------------------------------------

class AssistCarTest : public EconomyTest {
 protected:
  // The base fixture comes first because the prefabs are registered with its engine. MakeCar can
  // only find the car after this.
  void SetUp() override {
    EconomyTest::SetUp();
    prefabs::RegisterVehiclePrefabs(E());
  }
  // Returns null when the prefab cannot be made, so callers can stop at a failed assertion.
  ScrapeCar* MakeCar(const Vec3& pos) {
    GameObject* go = E().Instantiate("ScrapeCar", pos, QuatIdentity());
    return go ? go->GetComponent<ScrapeCar>() : nullptr;
  }
  // Lists the ids in storage order, with -1 for an empty entry, so that two loads can be compared
  // for content and order at once.
  static std::vector<int> Ids(const FragStorage& s) {
    std::vector<int> ids;
    for (const auto& f : s.GetFrags()) ids.push_back(f ? f->ID : -1);
    return ids;
  }
};

TEST_F(AssistCarTest, BoardingTakesTheTrunksLoadAndCapacityAndLeavingGivesItBackInOrder) {
  // The car's capacity is the trunk's times the multiplier, cut to a whole number: 25 * 1.5 = 37.5
  // gives 37. Only the first row starts full, with 30 frags for 30 places.
  struct Case {
    int trunkCapacity, load;
    float multiplier;
    int carCapacity;
    bool startsFull;
  } cases[] = {
      {30, 30, 1.f, 30, true},
      {30, 12, 1.5f, 45, false},
      {25, 0, 1.5f, 37, false},
  };
  // Each row uses its own block of ids, since the saved state of a frag is looked up by id and
  // would otherwise mix between rows.
  int firstId = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.trunkCapacity) + " x " + std::to_string(c.multiplier));
    Trunk* trunk = MakeTrunk(Vec3(0, 1, 0));
    Frames(1);
    trunk->MaxCargo = c.trunkCapacity;
    FillWithIds(*trunk, c.load, firstId);
    firstId += 100;
    const std::vector<int> before = Ids(*trunk);
    ScrapeCar* car = MakeCar(Vec3(10, 0, 0));
    ASSERT_NE(car, nullptr);
    Frames(1);
    // Capacity and load change hands within this call; no frame passes before the checks.
    car->OnTake(trunk, c.multiplier);
    ScrapeCarStorage* s = car->storage.Get();
    EXPECT_EQ(s->MaxCargo, c.carCapacity);
    EXPECT_EQ(s->isFull(), c.startsFull);
    EXPECT_EQ(trunk->AmountCargo(), 0);
    EXPECT_EQ(s->AmountCargo(), c.load);
    EXPECT_EQ(s->Container()->childCount(), c.load) << "moved in at once, without a flight";

    // A checked reference taken while the car still exists. The raw pointer could not be asked
    // later whether the car is gone.
    Ref<ScrapeCar> carRef(car);
    car->OnLose(trunk);
    EXPECT_EQ(s->AmountCargo(), 0);
    EXPECT_EQ(Ids(*trunk), before) << "the trunk gets its frags back in their order";
    EXPECT_EQ(trunk->Container()->childCount(), c.load);
    // The saved state has to follow the frags back as well, or a reload would not find them in the
    // bag.
    for (int id : before) EXPECT_EQ(FragSaveLoad::GetData(id).State, FragSaveState::inBag);
    // 70 frames are about 1.17 s, a little more than the second the car stays.
    Frames(70);
    EXPECT_FALSE(carRef.Valid()) << "the car goes a second after it is given up";
    E().Destroy(&trunk->gameObject());
    Frames(1);
  }
}

TEST_F(AssistCarTest, AfterTheRideTheCarNoLongerShowsItsFullSign) {
  GameObject* full = Make("Full");
  E().Get<ActorControl>().Full = full;
  Trunk* trunk = MakeTrunk(Vec3(0, 1, 0));
  ScrapeCar* car = MakeCar(Vec3(10, 0, 0));
  Frames(1);
  trunk->MaxCargo = 5;
  car->OnTake(trunk, 1);
  // The fifth frag reaches the capacity taken over from the trunk, and that raises the shared
  // sign.
  FillWithIds(*car->storage, 5, 300);
  EXPECT_TRUE(full->activeSelf()) << "the car fills up";
  full->SetActive(false);
  car->OnLose(trunk);
  // The trunk got all five frags back and is full itself. Emptying it and clearing the sign leaves
  // the car as the only possible cause below.
  trunk->RemoveItems();
  full->SetActive(false);
  // Announces a full car directly. After the ride this must no longer reach the sign.
  car->storage->FullTrunk();
  EXPECT_FALSE(full->activeSelf());
}

TEST_F(AssistCarTest, TheCarSellsItsLoadAtTheMerchant) {
  Merchant* m = MakeMerchant();
  gm->flow().startFragsCount = gm->flow().fragsRemainingCount = 100;
  Trunk* trunk = MakeTrunk(Vec3(0, 1, 30));
  ScrapeCar* car = MakeCar(Vec3(20, 0, 0));
  Frames(1);
  trunk->MaxCargo = 30;
  FillWithIds(*trunk, 6, 500);
  car->OnTake(trunk, 1);
  // Stands in for driving into the merchant's zone, so the test needs no steering.
  m->TriggerEnterStorage(*car);
  // Both conditions are needed: the count shows that six were paid for, the busy flag that the
  // transfer itself is over.
  ASSERT_TRUE(RunUntil([&] { return !car->storage->IsBusy() && m->soldCount == 6; }, 10)) << m->soldCount;
  EXPECT_EQ(car->storage->AmountCargo(), 0);
  EXPECT_EQ(gm->flow().fragsRemainingCount, 94);
  // Sold frags are also marked in the save data, so they are gone for good and not just out of the
  // car.
  for (int id = 500; id < 506; ++id) EXPECT_EQ(FragSaveLoad::GetData(id).State, FragSaveState::delete_);
  car->OnLose(trunk);
  EXPECT_EQ(trunk->AmountCargo(), 0) << "nothing sold comes back";
}

TEST_F(AssistCarTest, TheFrontScrapesFragsOnlyWhileTheCarIsDriven) {
  ScrapeCar* car = MakeCar(Vec3(0, 0, 0));
  Frames(1);
  int scraped = 0;
  ScopedConnection c = car->OnScrapeFrags.Subscribe([&](Frag*) { ++scraped; });
  Frag* parked = MakeFrag(Vec3(0, 1, 2.2f));
  Frames(3);
  EXPECT_EQ(scraped, 0) << "a parked car scrapes nothing";
  Trunk* trunk = MakeTrunk(Vec3(0, 1, 30));
  car->OnTake(trunk, 1);
  // The contact is reported by hand. The same frag was ignored before, and the only difference is
  // that the car has been taken.
  car->Scrape_OnCollEnter(&parked->gameObject());
  EXPECT_EQ(scraped, 1);
  // Losing the ground tag marks the frag as torn off, and the repeated contact below is ignored
  // for it.
  EXPECT_NE(parked->gameObject().tag(), std::string(FragTags::kGround)) << "the frag is torn off";
  car->Scrape_OnCollEnter(&parked->gameObject());
  EXPECT_EQ(scraped, 1) << "a torn-off frag is not scraped again";
}

// The station as the coordinator plays it ----------------------------------------------------------

class StationTest : public AssistCarTest {
 protected:
  // Extends the car fixture with a real player, who is made known both to the manager and to the
  // actor control. The station swaps this actor for the car and back again.
  void SetUp() override {
    AssistCarTest::SetUp();
    prefabs::RegisterMainPrefabs(E());
    GameObject* p = E().Instantiate("Player", Vec3(0, 0, -10), QuatIdentity());
    ASSERT_NE(p, nullptr);
    player = p->GetComponent<Player>();
    gm->player = player;
    E().Get<ActorControl>().SetActor(player);
    Frames(1);
  }
  // The level is set before the station is made, because arrivals depend on it. The manager is
  // then told that the scene has loaded, and one frame lets the new objects start.
  ScrapeCarRV* MakeStation(int level) {
    E().Get<LevelFlow>().SetLevel(level);
    GameObject* go = E().Instantiate("ScrapeCarRV", Vec3(0, 0, 0), QuatIdentity());
    gm->OnLevelSceneLoaded();
    Frames(1);
    return go->GetComponent<ScrapeCarRV>();
  }
  /// Runs in steps of `dt` until `done` holds, at most `seconds`; the seconds it took. The long
  /// waits of the station are timed in coarse steps; flights need frames of a real length.
  float RunFor(float seconds, const std::function<bool()>& done, float dt = 0.1f) {
    float t = 0;
    // The condition is tested before each step, so the result is 0 if it already holds and can
    // exceed the true moment by one step. That is why the bounds in the tests are 0.1 s wider.
    while (t < seconds && !done()) {
      E().StepFrames(1, dt);
      t += dt;
    }
    return t;
  }
  Player* player = nullptr;
};

TEST_F(StationTest, ACarComesEverySixtyToNinetySecondsAndLeavesWhenNotTaken) {
  keys::CarArriveFirstTime.Set(0);  // not the first arrival ever
  ScrapeCarRV* st = MakeStation(2);
  int arrivals = 0;
  ScopedConnection c = st->CarArriving.Subscribe([&] { ++arrivals; });
  // Ten seconds longer than the longest allowed wait, so a missing car shows up as a failed upper
  // bound.
  const float first = RunFor(100, [&] { return arrivals > 0; });
  EXPECT_GE(first, 59.9f);
  EXPECT_LE(first, 90.1f);
  ASSERT_TRUE(gm->ScrapeCar) << "the coordinator makes the car";
  EXPECT_TRUE(st->ScrapeCarReady());
  // A condition that never holds simply lets six seconds pass, enough for the car to drive in and
  // park.
  RunFor(6, [] { return false; });
  EXPECT_TRUE(st->takeCarZone->enabled()) << "the boarding zone opens once the car has parked";
  // Kept as a checked reference, so that its disappearance can be seen at the end of the offer.
  Ref<ScrapeCar> car = gm->ScrapeCar;
  EXPECT_LT(glm::length(car->transform().position() - st->CarEndPos()), 0.05f) << "parked on its spot";

  // Six seconds of the offer have already passed, so 25 more reach 31 s, just beyond its end.
  RunFor(25, [&] { return !st->ScrapeCarReady(); });
  EXPECT_FALSE(st->ScrapeCarReady()) << "the offer closes after 30 s";
  EXPECT_FALSE(st->takeCarZone->enabled());
  RunFor(4, [] { return false; });
  EXPECT_FALSE(car) << "the untaken car drives away and goes";
  // Counted from after the first car has gone, so the full interval applies again.
  const float next = RunFor(100, [&] { return arrivals > 1; });
  EXPECT_GE(next, 59.9f);
  EXPECT_LE(next, 90.1f);
}

TEST_F(StationTest, ARideTakesTheLoadCountsDownAndPutsThePlayerBackWithIt) {
  keys::CarArriveFirstTime.Set(0);
  ScrapeCarRV* st = MakeStation(3);
  std::vector<std::string> texts;
  ScopedConnection c = st->UsingCarTimer.Subscribe([&](const std::string& t) { texts.push_back(t); });
  RunFor(100, [&] { return st->ScrapeCarReady(); });
  RunFor(6, [] { return false; });
  Trunk* trunk = player->trunk.Get();
  FillWithIds(*trunk, 4, 700);
  const std::vector<int> load = Ids(*trunk);

  // A sequential transfer keeps the trunk busy over several frames, which is the state in which
  // boarding has to be refused.
  trunk->SendAllToAnotherStorage(MakeReceiver(Vec3(40, 0, 0)), FragStorage::ItemSendType::Sequental);
  st->ShowRVToTakeCar();
  EXPECT_EQ(gm->GetActor(), static_cast<IGameActor*>(player)) << "a press while the trunk is busy does nothing";
  RunFor(3, [&] { return !trunk->IsBusy(); });
  // The first load has gone to the receiver, so the ride starts with new frags under new ids.
  FillWithIds(*trunk, 4, 700 + 10);
  const std::vector<int> load2 = Ids(*trunk);

  // The same press as before, now with an idle trunk. Actor, load and ride count all change within
  // the call.
  st->ShowRVToTakeCar();
  ScrapeCar* car = gm->ScrapeCar.Get();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(gm->GetActor(), static_cast<IGameActor*>(car)) << "the car is the actor while driven";
  EXPECT_FALSE(player->gameObject().activeSelf());
  EXPECT_EQ(car->storage->AmountCargo(), 4);
  EXPECT_FALSE(st->ScrapeCarReady());
  EXPECT_EQ(E().Get<RunStats>().assistCarRides, 1);

  // Longer than the 20 s ride, and it ends early as soon as the player is the actor again.
  RunFor(25, [&] { return gm->GetActor() == static_cast<IGameActor*>(player); });
  // One text per second, entry i showing 20 - i seconds: entry 11 is 9, padded to "0:09". The last
  // is "0:01", and zero is not announced.
  ASSERT_EQ(texts.size(), 20u);
  EXPECT_EQ(texts.front(), "0:20");
  EXPECT_EQ(texts[10], "0:10");
  EXPECT_EQ(texts[11], "0:09");
  EXPECT_EQ(texts.back(), "0:01");
  EXPECT_EQ(gm->GetActor(), static_cast<IGameActor*>(player)) << "the player steers again";
  EXPECT_TRUE(player->gameObject().activeSelf());
  EXPECT_EQ(Ids(*trunk), load2) << "the load is back in the trunk";
  // The player stood elsewhere when boarding was called, so this position comes from the end of
  // the ride.
  EXPECT_LT(glm::length(player->transform().position() - st->CarEndPos()), 0.5f) << "where the player got in";
  (void)load;
}

TEST_F(StationTest, ARideEndingDuringALongSaleLastsUntilTheLastFragHasLanded) {
  keys::CarArriveFirstTime.Set(0);
  ScrapeCarRV* st = MakeStation(2);
  RunFor(100, [&] { return st->ScrapeCarReady(); });
  RunFor(6, [] { return false; });
  st->ShowRVToTakeCar();
  Ref<ScrapeCar> car = gm->ScrapeCar;
  ASSERT_TRUE(car);
  ScrapeCarStorage* bed = car->storage.Get();
  // Raised far above the normal capacity so that all 800 frags fit into the car.
  bed->MaxCargo = 100000;
  constexpr int kLoad = 800;  // a sale that outlasts the countdown by more than 2 s
  FillWithIds(*bed, kLoad, 2000);
  FragStorage* buyer = MakeReceiver(Vec3(30, 0, 0));
  // -1 means that the ride has not ended yet, so the variable also serves as the stop condition
  // below.
  int landed = 0, landedAtEnd = -1;
  ScopedConnection l = bed->EachDropAnimEnded.Subscribe([&](Frag*) { ++landed; });
  // The sale starts with one second left on the countdown, so it is certainly still running when
  // the time is up.
  ScopedConnection t = st->UsingCarTimer.Subscribe([&](const std::string& text) {
    if (text == "0:01") bed->SendAllToAnotherStorage(buyer, FragStorage::ItemSendType::Sequental);
  });
  // Takes the count at the very moment the ride ends. A ride that did not wait would freeze it
  // below 800.
  ScopedConnection e = st->CarUsingElapsed.Subscribe([&] { landedAtEnd = landed; });
  // Runs at 60 frames a second instead of the coarse 0.1 s, because the flights of the frags are
  // what is being timed.
  RunFor(40, [&] { return landedAtEnd >= 0; }, 1.f / 60.f);
  EXPECT_EQ(landedAtEnd, kLoad) << "every frag of the sale had landed when the ride ended";
  EXPECT_EQ(buyer->AmountCargo(), kLoad);
}

TEST_F(StationTest, OnTheFirstLevelTheFirstCarComesOnlyWhenTheTutorialCallsIt) {
  ScrapeCarRV* st = MakeStation(1);
  int arrivals = 0;
  ScopedConnection c = st->CarArriving.Subscribe([&] { ++arrivals; });
  // Well past the 90 s within which a car comes on other levels.
  RunFor(120, [&] { return arrivals > 0; });
  EXPECT_EQ(arrivals, 0) << "no car by the timer on level 1";
  gm->ScrapeCareArrive();
  RunFor(5, [&] { return arrivals > 0; });
  EXPECT_EQ(arrivals, 0) << "hard scraping alone does not call it before the tutorial allows it";
  // Only gives permission. The car still needs the call that follows, and the same call without
  // permission did nothing above.
  st->CanTutorForceArrive();
  gm->ScrapeCareArrive();
  RunFor(5, [&] { return arrivals > 0; });
  EXPECT_EQ(arrivals, 1);
  // The key was not set in this test, so its presence comes from the arrival.
  EXPECT_TRUE(keys::CarArriveFirstTime.Has()) << "the first arrival is remembered";
  EXPECT_FALSE(E().Get<ActorControl>().Data().CanMove) << "the player waits while the first car is shown";
  // Enough for the car to park, after which the player can move again.
  RunFor(6, [] { return false; });
  EXPECT_TRUE(E().Get<ActorControl>().Data().CanMove);
}

}  // namespace
}  // namespace junk::test
