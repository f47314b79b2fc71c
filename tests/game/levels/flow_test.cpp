// The life of a level through the coordinator: counting the level's frags and the 20 % point
// that opens the exit, setting up a freshly loaded level by its truck, leaving through the exit
// zone, and the price of the frags left behind.
#include <cmath>

#include "game/services/ads.h"

#include "tests/game/levels/flow_fixture.h"

namespace junk::test {
namespace {

TEST_F(FlowTest, TheTwentyPercentPointOpensTheExitExactlyOnce) {
  struct Case {
    std::vector<int> cars;  // money frags counted in by each junk car
    int firingSale;         // the sale at which the level is scraped enough
  } cases[] = {
      {{10}, 9},     // 2 > 1 left; at the 8th sale 2 > 2 is false
      {{3, 7}, 9},   // several cars add up to the same level
      {{20}, 17},    // 4 > 3 left
      {{5}, 5},      // 1 > 0: only the last sale
      {{1}, 1},
      {{12}, 10},    // 2.4 > 2 left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cars.size() == 1 ? std::to_string(c.cars[0]) : "split");
    engine = std::make_unique<Engine>();
    MakeGame();
    LoadLevel(1);
    for (int n : c.cars) gm->UpdateFragsCount(n);
    int total = 0;
    for (int n : c.cars) total += n;
    EXPECT_EQ(gm->GetFragsStartCount(), total);
    EXPECT_EQ(gm->flow().fragsRemainingCount, total);

    int fired = 0, firedAt = 0, zoneShownAt = 0;
    ScopedConnection conn = Engine::Current().Get<LevelFlow>().OnEnoughtFragScrap.Subscribe([&] { ++fired; });
    for (int sale = 1; sale <= total; ++sale) {
      gm->OnRemoveFrag(nullptr);
      if (fired && !firedAt) firedAt = sale;
      if (zone->activeSelf() && !zoneShownAt) zoneShownAt = sale;
    }
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(firedAt, c.firingSale);
    EXPECT_EQ(zoneShownAt, c.firingSale);
    EXPECT_TRUE(gm->flow().isEnoughFrags);
  }
}

// A stand-in for a later stage: it records being entered and finishes when told.
class ProbeStage : public StageComponent {
 public:
  LevelStage stage = LevelStage::Renovation;
  int fromLevel = 1;
  int entered = 0;
  LevelStage Stage() const override { return stage; }
  bool Available(int level) const override { return level >= fromLevel; }
  void Enter() override { ++entered; }
};

TEST_F(FlowTest, TheStagesALevelHoldsFollowEachOtherAndTheLastOneOpensTheExit) {
  struct Case {
    const char* what;
    bool withRenovation, withDecoration;
    int level, renovationFrom;
    int renovationEntered, decorationEntered;
  } cases[] = {
      {"scrape only: the exit opens when enough is sold", false, false, 2, 1, 0, 0},
      {"renovation follows scraping", true, false, 2, 2, 1, 0},
      {"renovation not yet on this level", true, false, 1, 2, 0, 0},
      {"decoration follows renovation", true, true, 2, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine = std::make_unique<Engine>();
    MakeGame();
    ProbeStage* renovation = nullptr;
    ProbeStage* decoration = nullptr;
    extraLevelObjects = [&] {
      if (c.withRenovation) {
        renovation = Make("RenovationStage")->AddComponent<ProbeStage>();
        renovation->fromLevel = c.renovationFrom;
      }
      if (c.withDecoration) {
        decoration = Make("DecorationStage")->AddComponent<ProbeStage>();
        decoration->stage = LevelStage::Decoration;
      }
    };
    LoadLevel(c.level);
    gm->UpdateFragsCount(5);
    for (int i = 0; i < 5; ++i) gm->OnRemoveFrag(nullptr);
    LevelFlow& flow = gm->flow();
    if (renovation) {
      EXPECT_EQ(renovation->entered, c.renovationEntered);
    }
    if (c.renovationEntered) {
      EXPECT_EQ(flow.CurrentStage(), renovation);
      EXPECT_FALSE(zone->activeSelf()) << "the exit waits for the later stages";
      renovation->Finished();
    }
    if (decoration) {
      EXPECT_EQ(decoration->entered, c.decorationEntered);
      decoration->Finished();
    }
    EXPECT_TRUE(zone->activeSelf());
  }
}

TEST_F(FlowTest, ALevelSavedInALaterStageEntersThatStageAndNotScraping) {
  MakeGame();
  ProbeStage* renovation = nullptr;
  extraLevelObjects = [&] { renovation = Make("RenovationStage")->AddComponent<ProbeStage>(); };
  gm->flow().SetLevel(2);  // the stage belongs to the saved level: it is saved after it
  gm->SetLevelStage(LevelStage::Renovation);
  LoadLevel(2);
  ASSERT_NE(renovation, nullptr);
  EXPECT_EQ(renovation->entered, 1);
  EXPECT_EQ(gm->flow().CurrentStage(), renovation);
  // The scrape stage the flow added does not listen: selling the rest opens nothing.
  gm->UpdateFragsCount(5);
  for (int i = 0; i < 5; ++i) gm->OnRemoveFrag(nullptr);
  EXPECT_FALSE(zone->activeSelf());
}

TEST_F(FlowTest, ALoadedLevelStandsTheActorByTheTruckAndRestoresItsStage) {
  struct Case {
    LevelStage stage;
    bool truckAway;  // later stages find the truck driven out of the way
  } cases[] = {{LevelStage::Scrape, false}, {LevelStage::Renovation, true}, {LevelStage::Decoration, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(LevelStageName(c.stage));
    engine = std::make_unique<Engine>();
    MakeGame();
    actor->transform().setPosition({-50, 7, -50});
    data.CanMove = false;
    gm->flow().isEnoughFrags = true;  // left over from the previous level
    gm->SetLevelStage(c.stage);
    LoadLevel(1);

    const Vec3 start = kTruckAt + kStartLocal;
    const Vec3 at = actor->transform().position();
    EXPECT_FLOAT_EQ(at.x, start.x - 3.5f);
    EXPECT_FLOAT_EQ(at.y, 0.03f);
    EXPECT_FLOAT_EQ(at.z, start.z);
    EXPECT_TRUE(data.CanMove);
    EXPECT_FALSE(gm->flow().isEnoughFrags);
    EXPECT_EQ(gm->truck.Get(), truck);
    EXPECT_EQ(gm->GetLevelStage(), c.stage);
    // Each level begins with the door swinging shut.
    EXPECT_NEAR(DoorYaw(), -80.f, 0.5f);
    Seconds(0.8f);
    EXPECT_NEAR(DoorYaw(), 0.f, 0.5f);

    const Vec3 body = truck->Body().position();
    EXPECT_EQ(truck->isHide, c.truckAway);
    EXPECT_EQ(upgradeZone->activeSelf(), !c.truckAway);
    const Vec3 expected = c.truckAway ? kTruckAt + kDriveForward : kTruckAt;
    EXPECT_NEAR(glm::distance(body, expected), 0.f, 1e-3f);
  }
}

TEST_F(FlowTest, TheMainSceneLoadingDoesNotMoveTheActor) {
  MakeGame();
  E().scenes().RegisterBuilder("Main", [](Scene&) {});
  actor->transform().setPosition({-5, 0, -5});
  E().scenes().LoadScene("Main", LoadSceneMode::Additive);
  Frames(1);
  EXPECT_EQ(actor->transform().position(), Vec3(-5, 0, -5));
  EXPECT_EQ(gm->truck.Get(), nullptr);
}

TEST_F(FlowTest, TheWalkerIsHiddenOnTheRoadMapAndBackByTheTruckInTheLevel) {
  GameObject* w = Make("Walker");
  w->setTag("Player");
  auto* walker = w->AddComponent<Player>();
  MakeGame(true, walker);
  gm->SetActor(walker);
  Seconds(1.2f);  // the run begins on the road map, under the loader's fade
  ASSERT_NE(E().scenes().GetSceneByName("RoadMap"), nullptr);
  EXPECT_FALSE(w->activeSelf());

  loader->LoadLevel(1);
  Seconds(1.2f);
  ASSERT_NE(truck, nullptr);
  EXPECT_TRUE(w->activeSelf());
  EXPECT_EQ(E().scenes().GetSceneByName("RoadMap"), nullptr);
  const Vec3 start = kTruckAt + kStartLocal;
  EXPECT_NEAR(glm::distance(w->transform().position(), Vec3(start.x - 3.5f, 0.03f, start.z)), 0.f, 1e-3f);
}

TEST_F(FlowTest, TheHouseStandsTheActorAtItsEntrance) {
  MakeGame(false);
  E().scenes().RegisterBuilder("house", [this](Scene&) {
    GameObject* door = Make("Entrance");
    door->setTag("HouseEntrance");
    door->transform().setPosition({7, 0, -3});
  });
  ASSERT_NE(E().scenes().LoadScene("house", LoadSceneMode::Additive), nullptr);
  Frames(1);
  EXPECT_EQ(actor->transform().position(), Vec3(7, 0, -3));
  EXPECT_EQ(gm->truck.Get(), nullptr);
}

TEST_F(FlowTest, WalkingIntoTheExitEndsTheLevelOnce) {
  MakeGame();
  LoadLevel(5);
  gm->SetLevelStage(LevelStage::Decoration);
  gm->UpdateFragsCount(10);
  for (int i = 0; i < 9; ++i) gm->OnRemoveFrag(nullptr);
  gm->OpenNextLevel();
  ASSERT_TRUE(zone->activeSelf());
  Seconds(4);  // the exit's show is over
  int finished = 0;
  ScopedConnection conn = gm->flow().FinishedLevel.Subscribe([&] { ++finished; });

  WalkIntoExit();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(zone->activeSelf());
  EXPECT_EQ(Engine::Current().Get<LevelFlow>().Level(), 5);  // the level counts as passed once the truck has gone
  Seconds(2.1f);
  EXPECT_EQ(Engine::Current().Get<LevelFlow>().Level(), 6);
  EXPECT_EQ(gm->GetLevelStage(), LevelStage::Scrape);
  EXPECT_EQ(gm->flow().fragsRemainingCount, 0);
  EXPECT_EQ(gm->GetFragsStartCount(), 0);
  EXPECT_NEAR(glm::distance(truck->Body().position(), kDriveTarget), 0.f, 1e-3f);

  WalkAway();
  WalkIntoExit();
  Seconds(3);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Engine::Current().Get<LevelFlow>().Level(), 6);
  // The road map follows under the loader's fade.
  EXPECT_NE(E().scenes().GetSceneByName("RoadMap"), nullptr);
}

TEST_F(FlowTest, ExitTimingDependsOnTheNextStageAndTheMoneyLeftBehind) {
  struct Case {
    int level;
    float behindMoney;
    bool carUnlocked;    // the next level starts renovation or decoration
    float finishedAfter;  // seconds from the entry to FinishedLevel; < 0: not at all
  } cases[] = {
      {1, 0, true, 3},    // level 2 starts renovation
      {3, 0, true, 3},    // level 4 starts decoration
      {5, 0, false, 0},
      {5, 0.9f, false, 0},  // less than a whole coin counts as none
      {5, 12, false, -1},   // the last offer of the money left behind comes first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    engine = std::make_unique<Engine>();
    MakeGame(false);
    LoadLevel(c.level == 3 ? 5 : c.level);
    Engine::Current().Get<LevelFlow>().SetLevel(c.level);
    gm->flow().BehindMoney = c.behindMoney;
    int unlocked = 0, finished = 0;
    ScopedConnection u = gm->flow().RenovationCarUnlocked.Subscribe([&] { ++unlocked; });
    ScopedConnection f = gm->flow().FinishedLevel.Subscribe([&] { ++finished; });
    gm->EnterNextLevelTrigger();
    Frames(1);
    EXPECT_EQ(unlocked, c.carUnlocked ? 1 : 0);
    if (c.finishedAfter < 0) {
      Seconds(6);
      EXPECT_EQ(finished, 0);
      EXPECT_EQ(Engine::Current().Get<LevelFlow>().Level(), c.level);
      continue;
    }
    if (c.finishedAfter > 0) {
      Seconds(c.finishedAfter - 0.2f);
      EXPECT_EQ(finished, 0);
    }
    Seconds(0.4f);
    EXPECT_EQ(finished, 1);
    Seconds(2.1f);
    EXPECT_EQ(Engine::Current().Get<LevelFlow>().Level(), c.level + 1);
  }
}

TEST_F(FlowTest, DeclinedLastOfferLeavesThroughGoNextLevelOnce) {
  MakeGame(false);
  LoadLevel(5);
  gm->flow().BehindMoney = 12;
  int finished = 0;
  ScopedConnection f = gm->flow().FinishedLevel.Subscribe([&] { ++finished; });
  gm->EnterNextLevelTrigger();
  Seconds(2);
  gm->GoNextLevel();
  gm->GoNextLevel();  // a second press on the way out
  Seconds(2.1f);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Engine::Current().Get<LevelFlow>().Level(), 6);
  gm->GoNextLevel();
  Seconds(2.1f);
  EXPECT_EQ(Engine::Current().Get<LevelFlow>().Level(), 6);  // only a new level can be left again
}

TEST_F(FlowTest, MoneyOfTheFragsLeftBehind) {
  struct Case {
    int remaining;
    int coins;     // whole coins: 4 frags to a coin
    float money;   // price 40 on level 2, fractions kept
  } cases[] = {{10, 2, 100.f}, {3, 0, 30.f}, {8, 2, 80.f}, {0, 0, 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remaining);
    engine = std::make_unique<Engine>();
    withMerchant = true;
    MakeGame(false);
    LoadLevel(2);
    ASSERT_NE(merchant, nullptr);
    merchant->moneyPrice = 40;
    gm->flow().fragsRemainingCount = c.remaining;
    EXPECT_EQ(gm->GetAllFragsMoneyCount(), c.coins);
    gm->CalculateAllFragsMoneyPrice();
    EXPECT_FLOAT_EQ(gm->flow().BehindMoney, c.money);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("behindMoney", -1), c.money);
  }
}

TEST_F(FlowTest, WithoutAMerchantTheFragsLeftBehindAreWorthNothing) {
  MakeGame(false);
  LoadLevel(1);
  gm->flow().fragsRemainingCount = 10;
  EXPECT_EQ(gm->GetAllFragsMoneyCount(), 0);
  gm->CalculateAllFragsMoneyPrice();
  EXPECT_EQ(gm->flow().BehindMoney, 0.f);
}

TEST_F(FlowTest, WatchingTheLastOfferPaysTheMoneyLeftBehindAndLeaves) {
  Prefs::SetFloat(RewardedVideoService::kVideoSecondsKey, 1.f);
  RewardedVideoService::SetFill(RewardedVideoService::Fill::Always, 0);
  Make("Ads")->AddComponent<Ads>();
  MakeGame(false);
  LoadLevel(5);
  gm->flow().BehindMoney = 12.5f;
  int finished = 0;
  ScopedConnection f = gm->flow().FinishedLevel.Subscribe([&] { ++finished; });
  const float before = gm->MoneyBalance();
  gm->ShowBehindRV(true);
  Seconds(2);  // the video runs its second and closes
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), before + 12.5f);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(data.CanMove);
  Seconds(2.1f);
  EXPECT_EQ(Engine::Current().Get<LevelFlow>().Level(), 6);
}

TEST_F(FlowTest, RenovationStartTimingDependsOnTheFragsLeft) {
  struct Case {
    int remaining;
    float carMovesAfter;  // seconds from the start to RenovationCarStartMoving
  } cases[] = {{0, 1.7f}, {6, 3.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remaining);
    engine = std::make_unique<Engine>();
    MakeGame(false);
    LoadLevel(2);
    gm->flow().fragsRemainingCount = c.remaining;
    int started = 0, moving = 0;
    ScopedConnection s = gm->flow().RenovationStarted.Subscribe([&] { ++started; });
    ScopedConnection m = gm->flow().RenovationCarStartMoving.Subscribe([&] { ++moving; });
    gm->GetPremiumMaterialRV();
    Frames(1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(gm->GetLevelStage(), LevelStage::Renovation);
    EXPECT_EQ(Prefs::GetInt("renovationMaterial", -1), 1);
    Seconds(c.carMovesAfter - 0.15f);
    EXPECT_EQ(moving, 0);
    Seconds(0.3f);
    EXPECT_EQ(moving, 1);
    Seconds(4);
    EXPECT_TRUE(truck->isHide);  // driven out of the way for the new stage
    EXPECT_TRUE(data.CanMove);
  }
}

TEST_F(FlowTest, BankruptcyIsDeclaredOnce) {
  MakeGame(false);
  int bankrupt = 0;
  ScopedConnection b = gm->wallet().OnBankrupt.Subscribe([&] { ++bankrupt; });
  gm->UpdateFakeCoins(-1000);
  EXPECT_EQ(bankrupt, 0);  // -1000 is not below the line
  gm->UpdateFakeCoins(-1);
  gm->UpdateFakeCoins(-50);
  EXPECT_EQ(bankrupt, 1);
  EXPECT_EQ(gm->wallet().fakeCoin, -1051);
}

}  // namespace
}  // namespace junk::test
