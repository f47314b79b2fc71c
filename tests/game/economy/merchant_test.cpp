// Selling at the merchant: frags counted off the level and marked gone, a coin every fourth
// sold frag with the remainder carried over, the pile grid and its places, the coin value,
// ground money across a restart, and a trunk walked into the sell place whose coins are
// then picked up.
#include <functional>
#include <optional>

#include "economy_fixture.h"
#include "game/core/run_stats.h"
#include "game/levels/level_loader.h"
#include "game/prefabs/prefab_util.h"

namespace junk::test {
namespace {

// Sales are started by calling the merchant's trigger method directly, so the carrier can stand 20
// m away and the outcome doesn't depend on physics contacts. Only the walking test near the end
// goes through the real trigger.
class MerchantTest : public EconomyTest {
 protected:
  /// Sells `n` frags from a carrier standing in the sell place and waits for the send to end.
  void Sell(Merchant& m, Carrier& c, int n) {
    // Ids run on from one sale to the next, so frags of a later sale never share a save record
    // with those already sold. Sales of 5, 5 and 2 use ids 1000 to 1011.
    FillWithIds(*c.storage, n, nextId);
    nextId += n;
    m.TriggerEnterStorage(c);
    // RunUntil tests its condition before running a frame, so this wait relies on the trigger call
    // having made the storage busy already. A failed ASSERT leaves only Sell, and the calling test
    // goes on.
    ASSERT_TRUE(RunUntil([&] { return !c.storage->IsBusy(); }, 30.f));
    Frames(10);  // the wrap-up 0.1 s after the send
  }
  int nextId = 1000;
};

// Checks the carry-over between sales: 5 sold give one coin and leave 1 frag over, 5 more make 10
// sold and two coins with 2 over, and the last 2 complete the third coin at 12. Restarting the
// count per sale would give just two coins.
TEST_F(MerchantTest, ACoinEveryFourthSoldFragAndTheRemainderCarriesOver) {
  Merchant* m = MakeMerchant();
  Carrier* c = MakeCarrier(Vec3(20, 0, 0));
  gm->flow().startFragsCount = gm->flow().fragsRemainingCount = 100;
  E().Get<RunStats>();
  Frames(1);
  struct Step {
    int sold, coins;
  };
  for (Step s : {Step{5, 1}, Step{5, 2}, Step{2, 3}}) {
    Sell(*m, *c, s.sold);
    EXPECT_EQ(m->Money3DCount(), s.coins) << "after " << m->soldCount << " sold";
  }
  EXPECT_EQ(m->soldCount, 12);
  EXPECT_EQ(gm->flow().fragsRemainingCount, 88);
  EXPECT_EQ(E().Get<RunStats>().fragsSold, 12);
  EXPECT_EQ(m->storage->AmountCargo(), 0);
  EXPECT_EQ(m->storage->Container()->childCount(), 0) << "sold frags are destroyed";
  // The first and last of the twelve ids handed out by Sell stand for the whole range.
  EXPECT_EQ(FragSaveLoad::GetData(1000).State, FragSaveState::delete_);
  EXPECT_EQ(FragSaveLoad::GetData(1011).State, FragSaveState::delete_);
  EXPECT_EQ(m->moneyCount, 0);  // the cursor is reset after every sale
}

// The limit is strict: 8 of 10 sold leaves exactly 20 %, which must not raise the event. After the
// other two are sold the count is 0, and the event must have come once, not once per frag below
// the limit.
TEST_F(MerchantTest, SellingBelowTwentyPercentLeftRaisesEnoughFragsOnce) {
  Merchant* m = MakeMerchant();
  Carrier* c = MakeCarrier(Vec3(20, 0, 0));
  gm->flow().startFragsCount = gm->flow().fragsRemainingCount = 10;
  int raised = 0;
  ScopedConnection conn = Engine::Current().Get<LevelFlow>().OnEnoughtFragScrap.Subscribe([&] { ++raised; });
  Frames(1);
  Sell(*m, *c, 8);
  EXPECT_EQ(raised, 0) << "2 of 10 left is not fewer than 20 %";
  Sell(*m, *c, 2);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(gm->flow().isEnoughFrags);
  EXPECT_EQ(gm->flow().fragsRemainingCount, 0);
}

TEST_F(MerchantTest, PileGridIsSizedByTheCoinsOfTheSale) {
  Merchant* m = MakeMerchant();
  struct Row {
    int frags, x, z;
  };
  // Most rows come in pairs on either side of a step, so a limit shifted by one frag fails. The
  // argument is in frags, not coins: the step at 32 frags is 8 coins, and the one at 108 is 27.
  // The final row shows that the grid stops growing at 9 by 6.
  for (Row r : {Row{0, 2, 1}, Row{31, 2, 1}, Row{32, 3, 2}, Row{107, 3, 2}, Row{108, 4, 2}, Row{255, 4, 2},
                Row{256, 5, 3}, Row{863, 5, 3}, Row{864, 6, 4}, Row{1371, 6, 4}, Row{1372, 7, 4}, Row{2047, 7, 4},
                Row{2048, 8, 5}, Row{2875, 8, 5}, Row{2876, 9, 6}, Row{100000, 9, 6}}) {
    m->CalculateMoneyBounds(r.frags);
    EXPECT_EQ(m->moneyTownX, r.x) << r.frags << " frags";
    EXPECT_EQ(m->moneyTownZ, r.z) << r.frags << " frags";
  }
}

TEST_F(MerchantTest, CoinsLandOnTheGridRowByRowThenLayerByLayer) {
  struct Case {
    int frags;
    std::vector<Vec3> places;
  };
  // With X coins per row and Z rows per layer, coin i lies at x = (i % X) * 0.75, z = (i / X % Z)
  // * 1.1 and y = i / (X * Z) * 0.4, using whole-number division. Coin 7 on the 3 by 2 grid gets x
  // = 0.75, z = 0 and y = 0.4: second place, second layer.
  const std::vector<Case> cases = {
      // 7 coins on 2 per row, 1 row per layer: every third coin starts a new layer.
      {30, {{0, 0, 0}, {0.75f, 0, 0}, {0, 0.4f, 0}, {0.75f, 0.4f, 0}, {0, 0.8f, 0}, {0.75f, 0.8f, 0}, {0, 1.2f, 0}}},
      // 8 coins on 3 per row, 2 rows per layer.
      {32,
       {{0, 0, 0}, {0.75f, 0, 0}, {1.5f, 0, 0}, {0, 0, 1.1f}, {0.75f, 0, 1.1f}, {1.5f, 0, 1.1f}, {0, 0.4f, 0},
        {0.75f, 0.4f, 0}}},
  };
  for (const Case& k : cases) {
    Merchant* m = MakeMerchant(Vec3(0, 0, 0));
    Frames(1);
    m->CalculateMoneyBounds(k.frags);
    // One call stands for one sold frag, not one coin, so 30 calls leave 7 coins and 2 frags over.
    // No frame runs inside the loop, so all flights start together and one wait covers them.
    for (int i = 0; i < k.frags; ++i) m->MoneySpown();
    ASSERT_EQ(m->Money3DCount(), static_cast<int>(k.places.size()));
    Frames(63);  // the 1 s flights have ended; the coins drop only at 1.3 s
    const Vec3 pile = m->transform().position() + m->moneyGroupPos[0];
    for (size_t i = 0; i < k.places.size(); ++i) {
      const Vec3 at = m->money3DList[i]->transform().position() - pile;
      EXPECT_NEAR(Distance(at, k.places[i]), 0.f, 1e-3f) << k.frags << " frags, coin " << i;
      EXPECT_FALSE(m->money3DList[i]->CanTake);
    }
    // Brings the total to 83 frames, about 1.38 s, just past the 1.3 s mark.
    Frames(20);
    EXPECT_TRUE(m->money3DList[0]->CanTake) << "takeable 1.3 s after it appeared";
    m->DestroyMoney3D();
    E().Destroy(&m->gameObject());
    Frames(1);
  }
}

// The merchant stands at the origin, so its pile offsets serve as world positions here. The coins
// are laid by hand rather than spawned by a sale, and the one 1 m off in both x and z still makes
// its place count as occupied.
TEST_F(MerchantTest, ANewSaleGoesToTheFirstPilePlaceWithNoCoins) {
  Merchant* m = MakeMerchant();
  Frames(1);
  m->CalculateMoneyPlace();
  EXPECT_EQ(m->moneyGroupPastPosIndex, 0);
  MakeReadyCoin(m->moneyGroupPos[0], 25);
  Frames(1);
  m->CalculateMoneyPlace();
  EXPECT_EQ(m->moneyGroupPastPosIndex, 1);
  MakeReadyCoin(m->moneyGroupPos[1] + Vec3(1, 0, 1), 25);
  MakeReadyCoin(m->moneyGroupPos[2], 25);
  Frames(1);
  m->CalculateMoneyPlace();
  EXPECT_EQ(m->moneyGroupPastPosIndex, 2) << "all taken: the last pile grows";
}

TEST_F(MerchantTest, CoinValueByLevelAndTheCoefficientAppliedOnce) {
  // Both values fit (level * 9800 - 9650) / frags * 4. For level 3 that is 19750 / 200 * 4 = 395.
  EXPECT_FLOAT_EQ(Merchant::CycleMoneyPrice(3, 200), 395.f);
  EXPECT_FLOAT_EQ(Merchant::CycleMoneyPrice(10, 200), (45750.f + 42600.f) / 200.f * 4.f);
  EXPECT_FLOAT_EQ(Merchant::CycleMoneyPrice(10, 0), 0.f) << "a level without money frags";

  struct Row {
    int level;
    float price;
  };
  // Level 5 is past the three-entry price table and keeps the last entry, 60. Level 10 takes the
  // cycle price instead, 88350 / 200 * 4 = 1767, which is why startFragsCount has to be set before
  // the price is read.
  for (Row r : {Row{1, 25}, Row{3, 60}, Row{5, 60}, Row{10, 1767}}) {
    Engine::Current().Get<LevelFlow>().SetLevel(r.level);
    gm->flow().startFragsCount = 200;
    Merchant* m = MakeMerchant();
    Frames(1);
    EXPECT_FLOAT_EQ(m->GetLevelPrice(), r.price) << "level " << r.level;
    m->SetCoeffPrice(1.5f);
    // The second coefficient must leave no trace: level 1 ends at 25 * 1.5 = 37.5, not at 75 or
    // 112.5.
    m->SetCoeffPrice(3.f);
    Frames(7);
    EXPECT_FLOAT_EQ(m->GetLevelPrice(), r.price * 1.5f) << "level " << r.level;
    E().Destroy(&m->gameObject());
  }
}

TEST_F(MerchantTest, ALevelFarPastTheCycleSellsAtAFinitePriceAndKeepsTheBalance) {
  Engine::Current().Get<LevelFlow>().SetLevel(500000);
  gm->flow().startFragsCount = 200;
  Merchant* m = MakeMerchant();
  Frames(1);
  const float price = m->GetLevelPrice();
  EXPECT_TRUE(std::isfinite(price) && price > 0) << price;
  EXPECT_FLOAT_EQ(price, Merchant::CycleMoneyPrice(500000, 200));
  // The expected value is worked out in double because 500000 * 9800 is 4.9e9, more than a 32-bit
  // int holds. The result is near 9.8e7, where neighbouring floats are 8 apart, hence the wide
  // tolerance.
  EXPECT_NEAR(Merchant::CycleMoneyPrice(500000, 200), (500000.0 * 9800 - 9650) / 200 * 4, 1e3);
  const float before = gm->MoneyBalance();
  gm->UpdateMoney(price, true);  // what picking up one of its coins does
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), before + price);
}

TEST_F(MerchantTest, AnEmptyTrunkIsIgnoredButALoadedMiniCartSells) {
  Merchant* m = MakeMerchant();
  Carrier* c = MakeCarrier(Vec3(20, 0, 0));
  Frames(1);
  m->TriggerEnterStorage(*c);
  Frames(2);
  EXPECT_FALSE(c->storage->IsBusy());

  auto* cart = Make("MiniCart");
  auto* stack = Make("Stack", &cart->transform());
  auto* mini = cart->AddComponent<AnimatedFragStorage>();
  mini->container = stack;
  TrunkOf(*c)->SetMiniCart(mini);
  FillWithIds(*mini, 8, 1);
  // A grid this small a load never gets, so reading 2 straight after the call shows that the
  // trigger sized it anew, before any frame ran.
  m->moneyTownX = 5;
  m->TriggerEnterStorage(*c);
  EXPECT_EQ(m->moneyTownX, 2) << "the grid is sized from the trunk's own frags";
  // The wait is on the trunk, though the frags lie in the cart: the trunk counts as busy while its
  // cart is being sold.
  ASSERT_TRUE(RunUntil([&] { return !c->storage->IsBusy(); }, 10.f));
  EXPECT_EQ(m->soldCount, 8);
  EXPECT_EQ(m->Money3DCount(), 2);
}

TEST_F(MerchantTest, GroundCoinsAreSavedAndComeBackReadyOnTheFirstPile) {
  Merchant* m = MakeMerchant();
  Frames(1);
  for (int i = 0; i < 12; ++i) m->MoneySpown();
  gm->SaveMoney3D();
  EXPECT_EQ(Prefs::GetInt("GroundMoneySaveCount", -1), 3);

  // The next run: a fresh merchant, the coordinator's load puts the coins back.
  m->DestroyMoney3D();
  E().Destroy(&m->gameObject());
  Frames(1);
  // Clears the coordinator's link to the destroyed merchant before the new one is made, as a real
  // restart would.
  gm->merchant.Reset();
  m = MakeMerchant();
  Frames(1);
  gm->Load();
  EXPECT_FALSE(Prefs::HasKey("GroundMoneySaveCount"));
  Frames(7);
  ASSERT_EQ(m->Money3DCount(), 3);
  EXPECT_TRUE(m->money3DList[0]->CanTake) << "restored coins are takeable at once";
  const Vec3 pile = m->transform().position() + m->moneyGroupPos[0];
  EXPECT_LT(Distance(m->money3DList[1]->transform().position(), pile + Vec3(0.75f, 0, 0)), 0.05f);
  // Left lying again, they are saved again.
  gm->SaveMoney3D();
  EXPECT_EQ(Prefs::GetInt("GroundMoneySaveCount", -1), 3);
}

TEST_F(MerchantTest, ATrunkWalkedIntoTheSellPlaceIsSoldAndItsCoinsPickedUp) {
  Merchant* m = MakeMerchant(Vec3(0, 0, 0));
  Carrier* c = MakeCarrier(Vec3(-12, 0, 0));
  gm->flow().startFragsCount = gm->flow().fragsRemainingCount = 200;
  Frames(1);
  FillWithIds(*c->storage, 22, 1);
  const float before = gm->MoneyBalance();

  // Walk into the sell place and wait there until the trunk is empty and the coins settle.
  Tweens::Move(c->transform(), Vec3(0, 0, 0), 1.f).SetEase(Ease::Linear);
  // Waits on soldCount, not on IsBusy: the trunk is idle until the walker arrives, so waiting for
  // it to be idle would end at once.
  ASSERT_TRUE(RunUntil([&] { return m->soldCount == 22; }, 20.f)) << "sold " << m->soldCount;
  EXPECT_EQ(c->storage->AmountCargo(), 0);
  EXPECT_EQ(m->Money3DCount(), 5);
  EXPECT_EQ(gm->MoneyBalance(), before) << "no money until a coin is taken";
  // Two seconds is longer than the 1.3 s a new coin needs before it can be taken.
  Frames(120);

  // Walk over the pile.
  const Vec3 pile = m->transform().position() + m->moneyGroupPos[0];
  // 22 frags give a grid of 2 by 1, with coins at x offsets 0 and 0.75, so the walker stops about
  // midway between the two stacks.
  Tweens::Move(c->transform(), pile + Vec3(0.4f, 0, 0.5f), 1.f).SetEase(Ease::Linear);
  ASSERT_TRUE(RunUntil([&] { return m->Money3DCount() == 0; }, 6.f)) << m->Money3DCount() << " coins left";
  Frames(30);
  EXPECT_TRUE(Coins().empty());
  EXPECT_FLOAT_EQ(gm->MoneyBalance() - before, 5 * 25.f);
  EXPECT_EQ(gm->flow().fragsRemainingCount, 178);
}

TEST_F(MerchantTest, WearsOnlyTheLookOfTheCustomerTheRoadMapShowed) {
  prefabs::RegisterLevelPrefabs(E());
  struct Case {
    const char* name;
    std::optional<int> saved;  // "customer_this", absent when empty
    int worn;
  } cases[] = {
      {"the first customer", 0, 0}, {"the third", 2, 2}, {"the last", prefabs::kCustomerCount - 1, prefabs::kCustomerCount - 1},
      {"nothing saved", std::nullopt, 0}, {"a damaged value", 17, 0}, {"a negative value", -3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The key is deleted explicitly, since the value stored by the previous case would otherwise
    // still be read.
    if (c.saved) Prefs::SetInt("customer_this", *c.saved);
    else Prefs::DeleteKey("customer_this");
    GameObject* m = E().Instantiate("Merchant");
    ASSERT_NE(m, nullptr);
    Frames(1);
    std::vector<GameObject*> shown;
    // Held in a std::function so that it can call itself. Only looks active in the hierarchy
    // count, so hidden ones may exist without failing the test.
    std::function<void(Transform&)> walk = [&](Transform& t) {
      if (t.gameObject().name().rfind("Customer_", 0) == 0 && t.gameObject().activeInHierarchy())
        shown.push_back(&t.gameObject());
      for (int i = 0; i < t.childCount(); ++i) walk(*t.GetChild(i));
    };
    walk(m->transform());
    ASSERT_EQ(shown.size(), 1u) << "one look, no second one overlapping it";
    EXPECT_EQ(shown[0]->name(), "Customer_" + std::to_string(c.worn) + "(Clone)");
    // One renderer in the shirt colour is enough, as the other parts have colours of their own.
    bool shirt = false;
    for (MeshRenderer* r : shown[0]->GetComponentsInChildren<MeshRenderer>())
      shirt |= r->sharedMaterial && r->sharedMaterial->color() == prefabs::CustomerShirt(c.worn);
    EXPECT_TRUE(shirt) << "the road-map customer's colour";
    EXPECT_EQ(shown[0]->transform().position(), m->transform().position() + Vec3(0, 0, 2.6f)) << "behind the sale table";
    E().Destroy(m);
    Frames(1);
  }
}

}  // namespace
}  // namespace junk::test
