// The cart: ownership and its keys, taking a load, the trip to the merchant and back, selling
// once; the mini cart: following, half the trunk's room filled first, its key.
#include "engine/store/prefs.h"
#include "game/carts/cart.h"
#include "game/core/level_flow.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/prefabs/cart_prefabs.h"
#include "game/services/analytics.h"
#include "game/services/analytics_sink.h"
#include "game/ui/upgrade_buttons.h"
#include "tests/game/economy/economy_fixture.h"

namespace junk::test {
namespace {

/// Keeps the event texts it is handed.
struct EventLog : AnalyticsSink {
  void Record(const AnalyticsRecord& r) override { events.push_back(r.event); }
  int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
  std::vector<std::string> events;
};

constexpr const char* kFirstCart = "Tutorial_fixed:First_cart";
constexpr const char* kFirstTrailer = "Tutorial_fixed:First_trailer";

class CartTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    prefabs::RegisterCartPrefabs(E());
    E().Get<Prefs>().store().SetInt(keys::SettingsConsent.key, 1);
    E().Get<RunStats>();
    E().Get<Analytics>().AddSink(&log);
    E().Get<Analytics>().LevelStart(1);
  }
  void TearDown() override {
    if (Analytics* a = E().Find<Analytics>()) a->RemoveSink(&log);
  }

  /// A cart placed at `pos` facing +Z; it wakes on the next frame and opens its zone 0.1 s later.
  Cart* MakeCart(const Vec3& pos, const std::string& id, bool free) {
    GameObject* holder = E().Instantiate("Cart", nlohmann::json{{"id", id}, {"free", free}});
    holder->transform().setPosition(pos);
    return holder->GetComponentInChildren<Cart>();
  }

  /// Walks `c` into the cart's zone and runs until the cart has taken what it carried.
  void WalkIn(Carrier& c, Cart& cart) {
    c.transform().setPosition(cart.transform().position() + Vec3(1.5f, 0, 0));
    Frames(3);
  }

  float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

  EventLog log;
};

TEST_F(CartTest, TheTripLegStopsFourUnitsShortOfTheMerchant) {
  struct Case {
    Vec3 from, to;
    Vec3 stop;
    float duration;
  } cases[] = {
      {{0, 0, -10}, {0, 0, 0}, {0, 0, -4}, 0.6f},  // 6 units to drive
      {{0, 0, -3}, {0, 0, 0}, {0, 0, -3}, 0.f},    // near enough: stays
      {{0, 0, -4}, {0, 0, 0}, {0, 0, -4}, 0.f},
      {{3, 0, 4}, {0, 0, 0}, {2.4f, 0, 3.2f}, 0.1f},
      {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}, 0.f},  // on the merchant: no direction to divide by
  };
  for (const Case& c : cases) {
    const Cart::Leg leg = Cart::TripLeg(c.from, c.to);
    EXPECT_NEAR(glm::length(leg.stop - c.stop), 0.f, 1e-4f) << c.from.x << "," << c.from.z;
    EXPECT_NEAR(leg.duration, c.duration, 1e-4f) << c.from.x << "," << c.from.z;
  }
}

TEST_F(CartTest, OwnershipAndItsKeyByKindOfCart) {
  struct Case {
    const char* name;
    bool free;
    bool keyBefore;     // "CartTaken" + id already stored (an earlier run took it)
    bool ownedAtStart;
    int firstCartEvents;  // after being offered and tapped (free) or at start
  } cases[] = {
      {"owned cart", false, false, true, 0},
      {"owned cart taken before", false, true, true, 0},
      {"tutorial cart, first time", true, false, false, 1},
      {"tutorial cart taken in an earlier run", true, true, false, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "C" + std::to_string(n++);
    if (c.keyBefore) keys::CartTaken.Of(id).Set(0);
    log.events.clear();
    Cart* cart = MakeCart(Vec3(20.f * static_cast<float>(n), 0, 30), id, c.free);
    Frames(2);
    EXPECT_EQ(cart->isActive, c.ownedAtStart);
    EXPECT_EQ(cart->cartCollider->enabled(), c.ownedAtStart);
    EXPECT_EQ(keys::CartTaken.Of(id).Has(), c.ownedAtStart || c.keyBefore);
    if (!cart->isActive) cart->OnActivate();
    EXPECT_TRUE(cart->isActive);
    EXPECT_TRUE(keys::CartTaken.Of(id).Has());
    EXPECT_EQ(log.Count(kFirstCart), c.firstCartEvents);
  }
  // The renovation takes every owned cart away with its key.
  E().Get<LevelFlow>().RenovationStarted();
  Frames(1);
  for (int i = 0; i < n; ++i) EXPECT_FALSE(keys::CartTaken.Of("C" + std::to_string(i)).Has()) << i;
  for (Cart* cart : E().FindObjectsOfType<Cart>(true)) EXPECT_FALSE(cart->gameObject().activeInHierarchy());
}

TEST_F(CartTest, AnOwnedCartTakesTheWholeLoadDrivesItToTheMerchantAndSellsItOnce) {
  Merchant* m = MakeMerchant(Vec3(0, 0, 0));
  Cart* cart = MakeCart(Vec3(0, 0, -14), "Yard", false);
  Carrier* c = MakeCarrier(Vec3(-20, 0, -14));
  E().Get<LevelFlow>().fragsRemainingCount = 100;
  Frames(10);
  FillWithIds(*c->storage, 8, 500);
  const Vec3 home = cart->transform().position();

  WalkIn(*c, *cart);
  EXPECT_TRUE(cart->OnTrip());
  EXPECT_FALSE(cart->trigger->enabled());  // no second load mid-trip
  ASSERT_TRUE(RunUntil([&] { return cart->storage->AmountCargo() == 8 && !c->storage->IsBusy(); }, 5.f));
  EXPECT_EQ(c->storage->AmountCargo(), 0);
  // Carried in the cart, the frags are still in the bag as far as the frag file knows.
  for (int id = 500; id < 508; ++id) EXPECT_EQ(FragSaveLoad::GetData(id).State, FragSaveState::inBag) << id;

  // A second load walking in mid-trip is left alone.
  Carrier* other = MakeCarrier(Vec3(20, 0, -20));
  Frames(1);
  FillWithIds(*other->storage, 3, 600);
  other->transform().setPosition(home + Vec3(-1.5f, 0, 0));
  Frames(3);
  EXPECT_EQ(other->storage->AmountCargo(), 3);
  other->transform().setPosition(Vec3(20, 0, -20));

  ASSERT_TRUE(RunUntil([&] { return FlatDistance(cart->transform().position(), m->transform().position()) < 4.1f; }, 3.f));
  // At the merchant the whole load leaves the cart in one frame.
  ASSERT_TRUE(RunUntil([&] { return m->storage->Container()->childCount() > 0; }, 2.f));
  EXPECT_EQ(m->storage->Container()->childCount(), 8);
  ASSERT_TRUE(RunUntil([&] { return E().Get<RunStats>().fragsSold == 8; }, 3.f));
  EXPECT_EQ(cart->storage->AmountCargo(), 0);
  for (int id = 500; id < 508; ++id) EXPECT_EQ(FragSaveLoad::GetData(id).State, FragSaveState::delete_) << id;

  ASSERT_TRUE(RunUntil([&] { return !cart->OnTrip(); }, 5.f));
  Frames(60);
  EXPECT_LT(glm::length(cart->transform().position() - home), 1e-3f);
  EXPECT_TRUE(cart->trigger->enabled());
  EXPECT_EQ(E().Get<RunStats>().fragsSold, 8);  // sold once
  EXPECT_EQ(E().Get<LevelFlow>().fragsRemainingCount, 92);
  EXPECT_EQ(E().Get<RunStats>().cartTrips, 1);
  EXPECT_EQ(other->storage->AmountCargo(), 3);
}

TEST_F(CartTest, TheTripFollowsItsTimeline) {
  // 10 units from the merchant: 0.7 s before moving, 6 units in 0.6 s, 1.0 s standing there,
  // 0.6 s back. The routine begins 0.2 s after the hand-over finished.
  MakeMerchant(Vec3(0, 0, 0));
  Cart* cart = MakeCart(Vec3(0, 0, -10), "Timed", false);
  Carrier* c = MakeCarrier(Vec3(-20, 0, -10));
  Frames(10);
  FillWithIds(*c->storage, 1, 700);
  bool handedOver = false;
  ScopedConnection done = c->storage->DropAnimFinished.Subscribe([&](FragStorage*) { handedOver = true; });
  WalkIn(*c, *cart);
  ASSERT_TRUE(RunUntil([&] { return handedOver; }, 4.f));
  auto z = [&] { return cart->transform().position().z; };
  struct Mark {
    float at;  // seconds after the hand-over
    float z;
    float within;  // mid-leg the cart covers a third of a unit a frame
  } marks[] = {{0.85f, -10.f, 0.05f}, {1.2f, -7.f, 0.5f}, {1.6f, -4.f, 0.05f},
               {2.4f, -4.f, 0.05f}, {2.8f, -7.f, 0.5f}, {3.4f, -10.f, 0.05f}};
  float now = 0;
  for (const Mark& mk : marks) {
    Frames(static_cast<int>((mk.at - now) * 60.f + 0.5f));
    now = mk.at;
    EXPECT_NEAR(z(), mk.z, mk.within) << "at " << mk.at;
  }
  EXPECT_FALSE(cart->OnTrip());
}

TEST_F(CartTest, EmptyOrBusyStoragesAreIgnored) {
  Cart* cart = MakeCart(Vec3(0, 0, -14), "Idle", false);
  Carrier* empty = MakeCarrier(Vec3(-20, 0, -14));
  Frames(10);
  WalkIn(*empty, *cart);
  EXPECT_FALSE(cart->OnTrip());
  EXPECT_TRUE(cart->trigger->enabled());

  empty->transform().setPosition(Vec3(-20, 0, -14));
  Frames(3);
  FillWithIds(*empty->storage, 4, 800);
  empty->storage->SendAllToAnotherStorage(MakeReceiver(Vec3(-30, 0, -14)), FragStorage::ItemSendType::Sequental);
  Fill(*empty->storage, 2);  // busy with a send, yet holding frags
  ASSERT_TRUE(empty->storage->IsBusy());
  WalkIn(*empty, *cart);
  EXPECT_FALSE(cart->OnTrip());
  EXPECT_EQ(cart->storage->AmountCargo(), 0);
}

TEST_F(CartTest, AnUnownedTutorialCartLeavesTheLoadWithThePlayer) {
  Cart* cart = MakeCart(Vec3(0, 0, -14), "Tutor", true);
  Carrier* c = MakeCarrier(Vec3(-20, 0, -14));
  Frames(10);
  FillWithIds(*c->storage, 2, 900);
  WalkIn(*c, *cart);
  EXPECT_FALSE(cart->isActive);
  EXPECT_FALSE(cart->OnTrip());  // not owned: the load stays with the player
  EXPECT_EQ(c->storage->AmountCargo(), 2);
}

TEST_F(CartTest, TheOfferStaysUpUntilTheLastOfThePlayersCollidersLeaves) {
  auto* offer = Make("Offer")->AddComponent<RVBoosterUI>();
  Cart* cart = MakeCart(Vec3(0, 0, -14), "Offered", true);
  cart->popUp = offer;
  Carrier* c = MakeCarrier(Vec3(-20, 0, -14));
  Frames(10);
  ASSERT_FALSE(offer->isShow);
  // Only the trunk (a metre behind the walker) reaches into the zone's far end: offered.
  const Vec3 trunkOnly = cart->transform().position() + Vec3(0, 0, 3.9f);
  c->transform().setPosition(trunkOnly);
  Frames(3);
  EXPECT_TRUE(offer->isShow);
  // Walking in and back out to that spot: the body has left, the trunk is still in.
  c->transform().setPosition(cart->transform().position());
  Frames(3);
  c->transform().setPosition(trunkOnly);
  Frames(3);
  EXPECT_TRUE(offer->isShow);
  c->transform().setPosition(Vec3(-20, 0, -14));
  Frames(3);
  EXPECT_FALSE(offer->isShow);
}

// Mini cart ------------------------------------------------------------------------------------

class MiniCartTest : public CartTest {
 protected:
  MiniCart* MakeMiniCart(const Vec3& pos, Trunk* trunk, bool free) {
    GameObject* go = E().Instantiate("MiniCart", nlohmann::json{{"free", free}});
    go->transform().setPosition(pos);
    auto* mini = go->GetComponent<MiniCart>();
    mini->trunk = trunk;
    return mini;
  }
};

TEST_F(MiniCartTest, FollowsBehindTheTrunkThenInFrontInRenovation) {
  Trunk* t = MakeTrunk(Vec3(0, 0, 0));
  MiniCart* mini = MakeMiniCart(Vec3(0, 0, -10), t, false);
  Frames(30);
  EXPECT_FALSE(mini->IsCartActivated());  // a second passes before it hooks on
  Frames(35);
  ASSERT_TRUE(mini->IsCartActivated());
  EXPECT_LT(glm::length(mini->transform().position() - Vec3(0, 0, -3.5f)), 1e-3f);
  t->transform().setPosition(Vec3(3, 0, 0));  // the trunk walks off sideways
  Frames(1);
  EXPECT_NEAR(glm::length(mini->transform().position() - t->transform().position()), 3.5f, 1e-3f);
  EXPECT_GT(glm::dot(mini->transform().forward(), t->transform().position() - mini->transform().position()), 0.f);

  E().Get<LevelFlow>().RenovationStarted();
  Frames(1);
  const Vec3 front = t->transform().position() + t->transform().forward() * 2.f;
  EXPECT_LT(glm::length(mini->transform().position() - front), 1e-3f);
  EXPECT_FALSE(mini->model->activeSelf());
}

TEST_F(MiniCartTest, TakesHalfTheTrunksRoomAndIsFilledFirst) {
  Trunk* t = MakeTrunk(Vec3(0, 0, 0));
  t->MaxCargo = 30;
  MiniCart* mini = MakeMiniCart(Vec3(0, 0, -10), t, false);
  Frames(65);
  ASSERT_EQ(t->MiniCart(), mini->storage.Get());
  EXPECT_EQ(mini->storage->MaxCargo, 15);
  for (int i = 0; i < 20; ++i) {
    Frag* f = MakeGroundFrag(Vec3(40, 0, 40), 1000 + i);
    t->OnFragTaken(*f->GetComponent<Collider>());
  }
  EXPECT_EQ(mini->storage->AmountCargo(), 15);
  EXPECT_EQ(t->AmountCargo(), 5);
  EXPECT_EQ(t->AmountCargoWithMinCart(), 20);
  Frames(40);
  EXPECT_EQ(mini->storage->Container()->childCount(), 15);  // landed on the trailer
}

TEST_F(MiniCartTest, ItsKeyAndFirstTrailerEvent) {
  struct Case {
    const char* name;
    bool free, keyBefore;
    int events;
  } cases[] = {
      {"owned mini cart", false, false, 0},
      {"free mini cart, first time", true, false, 1},
      {"free mini cart taken before", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.events.clear();
    if (c.keyBefore) keys::MiniCartTaken.Set(0);
    else keys::MiniCartTaken.Delete();
    Trunk* t = MakeTrunk(Vec3(0, 0, 0));
    MiniCart* mini = MakeMiniCart(Vec3(0, 0, -10), t, c.free);
    Frames(65);
    EXPECT_TRUE(mini->IsCartActivated());
    EXPECT_TRUE(keys::MiniCartTaken.Has());
    EXPECT_EQ(log.Count(kFirstTrailer), c.events);
    // The finished level takes the key with it.
    E().Get<LevelFlow>().FinishedLevel();
    EXPECT_FALSE(keys::MiniCartTaken.Has());
    E().Destroy(&mini->gameObject());
    E().Destroy(&t->gameObject());
    Frames(1);
  }
}

}  // namespace
}  // namespace junk::test
