// Junk cars' frag managers (setting up their frags, the level's frag total, counting what is
// left, the renovation trigger), loose junk and the scrape marker.
#include "game/scraping/scrape_frag_manager.h"

#include "engine/tween/tween.h"
#include "game/coordinator/game_manager.h"
#include "game/core/layers.h"
#include "game/levels/level_loader.h"
#include "game/storage/trunk.h"
#include "tests/support/probe.h"

namespace junk {
namespace {

// Builds junk cars, a trunk and loose junk in code and checks the frag bookkeeping through the
// LevelFlow totals and the manager's own counts. A car adds its frags to the level total as soon
// as it is built, while materials and the tuned slow-down are checked after a first frame.
// SetFragStatus(true) then fixes the start count that later percentages are measured against, so
// it has to come before frags are destroyed and CheckRenovation is called. The second fixture
// covers junk knocked away by scrap and the marker that fades in.
class FragManagerTest : public test::EngineTest {
 protected:
  void SetUp() override { GameLayers::Install(); }

  // A junk car with `n` frags, each with a renderer, a box collider and a kinematic body.
  ScrapeFragManager* MakeCar(int n, bool giveMoney = true, float minusSpeed = 5.f, int index = 0,
                             bool hidden = false) {
    ScrapeFragManager* m = nullptr;
    // The batch lets the manager wake with its frags and fields in place. The level total is
    // checked straight after MakeCar, without a frame, so fields set after the batch would come
    // too late for it.
    E().Batch([&] {
      GameObject* car = Make("car");
      for (int i = 0; i < n; ++i) {
        GameObject* f = Make("frag" + std::to_string(i), &car->transform());
        f->setTag("GroundFrag");
        f->setLayer(GameLayers::kStoneFrag);
        f->transform().setLocalPosition(Vec3(i * 2.f, 0, 0));
        auto* r = f->AddComponent<MeshRenderer>(MeshKind::Box, Material::Create("rust"));
        // Starts disabled, so a visible frag proves that the manager turned the renderer on.
        r->setEnabled(false);
        f->AddComponent<BoxCollider>();
        f->AddComponent<Rigidbody>()->setIsKinematic(true);
        f->AddComponent<Frag>()->ID = 1000 + i;
      }
      m = car->AddComponent<ScrapeFragManager>();
      m->giveMoney = giveMoney;
      m->minusSpeed = minusSpeed;
      m->indexForLoopMinusSpeed = index;
      m->hiddenAtStart = hidden;
    });
    return m;
  }

  GameManager* MakeGameManager() { return Make("game")->AddComponent<GameManager>(); }

  // The player's trunk holding `n` collected frags.
  Trunk* MakeLoadedTrunk(int n) {
    Trunk* t = nullptr;
    E().Batch([&] {
      GameObject* go = Make("Trunk");
      GameObject* c = Make("Container", &go->transform());
      t = go->AddComponent<Trunk>();
      // Set inside the batch, and needed before Load, which parents the carried frags to the
      // container.
      t->container = c;
    });
    Load(*t, n);
    return t;
  }
  void Load(Trunk& t, int n) {
    for (int i = 0; i < n; ++i) {
      // Made as children of the container, so a test can check both the cargo count and the
      // objects themselves.
      GameObject* f = Make("carried" + std::to_string(i), t.Container());
      t.AddFrag(f->AddComponent<Frag>());
    }
  }

  void DestroyFrags(ScrapeFragManager& m, int count) {
    // Takes frags from the front of the list, which must hold at least count live entries. The
    // indexes stay valid during the loop because the destruction completes in the frame that
    // follows.
    for (int i = 0; i < count; ++i) E().Destroy(&m.frags[i]->gameObject());
    Frames(1);
  }
};

TEST_F(FragManagerTest, FragsAreSetUpFromTheirCar) {
  struct Case {
    bool giveMoney;
    bool hidden;
    int addedToLevel;
  } cases[] = {{true, false, 3}, {false, false, 0}, {true, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("giveMoney ") + (c.giveMoney ? "on" : "off") + (c.hidden ? ", hidden" : ""));
    // A new engine for each case, so the flow's totals don't carry over from the previous car.
    engine = std::make_unique<Engine>();
    GameManager* gm = MakeGameManager();
    gm->flow().startFragsCount = 10;  // another car counted already
    gm->flow().fragsRemainingCount = 7;
    ScrapeFragManager* m = MakeCar(3, c.giveMoney, 5.f, 0, c.hidden);
    EXPECT_EQ(gm->flow().startFragsCount, 10 + c.addedToLevel);
    // The remaining count is set to the new total instead of growing by the car's frags: 7 becomes
    // 13, not 10. A car that gives no money leaves both counts alone.
    EXPECT_EQ(gm->flow().fragsRemainingCount, c.giveMoney ? 13 : 7);
    Frames(2);
    ASSERT_EQ(m->frags.size(), 3u);
    for (const Ref<Frag>& f : m->frags) {
      ASSERT_TRUE(f);
      EXPECT_EQ(f->Manager(), m);
      // Frags that give no money are the ones marked for removal.
      EXPECT_EQ(f->WillRemoved(), !c.giveMoney);
      EXPECT_FLOAT_EQ(f->MinusSpeed(), 5.f);
      auto* r = f->GetComponent<MeshRenderer>();
      EXPECT_EQ(r->enabled(), !c.hidden);
      EXPECT_FALSE(r->castShadows);
    }
  }
}

TEST_F(FragManagerTest, InactiveFragsAreNotTheCarsFrags) {
  GameManager* gm = MakeGameManager();
  E().Batch([&] {
    GameObject* car = Make("car");
    for (int i = 0; i < 3; ++i) {
      GameObject* f = Make("frag", &car->transform());
      f->AddComponent<BoxCollider>();
      f->AddComponent<Frag>();
      // Switched off before the manager is added, so two of the three frags reach the level total.
      if (i == 0) f->SetActive(false);
    }
    car->AddComponent<ScrapeFragManager>();
  });
  EXPECT_EQ(gm->flow().startFragsCount, 2);
}

// From level 10 the authored slow-down is replaced by one that grows with level and car index: car
// 0 goes from 122 on level 10 to 150 on level 12, and car 1 on level 12 has 7 more, 157.
TEST_F(FragManagerTest, RepeatedLevelsTuneTheSlowDownByCarIndex) {
  struct Case {
    int level;
    int index;
    bool giveMoney;
    float expected;
  } cases[] = {
      {1, 0, true, 3.f},    {9, 2, true, 3.f},  // authored levels keep the authored value
      {10, 0, true, 122.f}, {12, 1, true, 157.f}, {12, 0, true, 150.f},
      {12, 1, false, 3.f},  // frags that give no money never slow the player anyway
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " car " + std::to_string(c.index));
    engine = std::make_unique<Engine>();
    // Set before the car is made, because the manager reads the level while setting itself up.
    Engine::Current().Get<LevelFlow>().SetLevel(c.level);
    ScrapeFragManager* m = MakeCar(2, c.giveMoney, 3.f, c.index);
    Frames(1);
    EXPECT_FLOAT_EQ(m->minusSpeed, c.expected);
    // The frags must carry the tuned value too, not the one authored on the car.
    for (const Ref<Frag>& f : m->frags) EXPECT_FLOAT_EQ(f->MinusSpeed(), c.expected);
  }
}

TEST_F(FragManagerTest, CountsWhatIsLeftOfTheCountedFrags) {
  ScrapeFragManager* m = MakeCar(4);
  Frames(1);
  // Counting has not started: nothing is missing yet.
  EXPECT_FLOAT_EQ(m->CheckFragCount(), 100.f);
  // Despite its name this is the share still left, as a fraction, where CheckFragCount gives a
  // percentage.
  EXPECT_FLOAT_EQ(m->GetScrapedFragPerc(), 1.f);

  m->SetFragStatus(true);
  EXPECT_EQ(m->startCount, 4);
  DestroyFrags(*m, 1);
  EXPECT_FLOAT_EQ(m->CheckFragCount(), 75.f);
  // Destroyed frags have left the list by now, so the next DestroyFrags again starts from live
  // entries.
  EXPECT_EQ(m->frags.size(), 3u);
  DestroyFrags(*m, 2);
  // One frag of the four counted at the start is left, 1 / 4; the base stays 4 however many checks
  // run between.
  EXPECT_FLOAT_EQ(m->GetScrapedFragPerc(), 0.25f);

  // Restarting the count takes the frags present now.
  m->SetFragStatus(true);
  EXPECT_EQ(m->startCount, 1);
  EXPECT_FLOAT_EQ(m->CheckFragCount(), 100.f);
}

TEST_F(FragManagerTest, FragStatusSwitchesTheFragsColliders) {
  ScrapeFragManager* m = MakeCar(3);
  Frames(1);
  m->SetFragStatus(false);
  for (const Ref<Frag>& f : m->frags) EXPECT_FALSE(f->GetComponent<Collider>()->enabled());
  EXPECT_EQ(m->startCount, 0);  // switching off does not count
  m->SetFragStatus(true);
  for (const Ref<Frag>& f : m->frags) EXPECT_TRUE(f->GetComponent<Collider>()->enabled());
}

TEST_F(FragManagerTest, RenovationCheckFiresOnceBelowTwentyPercent) {
  ScrapeFragManager* m = MakeCar(10);
  Trunk* trunk = MakeLoadedTrunk(3);
  Frames(1);
  // Fixes the start count at 10, so each frag is worth 10 %.
  m->SetFragStatus(true);
  m->CheckRenovation();
  EXPECT_FALSE(m->isRenStarted);

  DestroyFrags(*m, 8);  // exactly 20 % left: not yet
  m->CheckRenovation();
  EXPECT_FALSE(m->isRenStarted);
  EXPECT_EQ(trunk->AmountCargo(), 3) << "the trunk keeps its load until the check fires";

  // Two frags are left and the call below destroys the one at index 0, so this is the survivor
  // that the check itself must clear away. A Ref is used because it turns empty when its object is
  // destroyed.
  Ref<GameObject> last(&m->frags[1]->gameObject());
  DestroyFrags(*m, 1);  // 10 % left
  m->CheckRenovation();
  EXPECT_TRUE(m->isRenStarted);
  // The cargo count drops at once, while the objects are gone after the next frame, which is why
  // childCount is checked later.
  EXPECT_EQ(trunk->AmountCargo(), 0) << "the player's trunk is emptied";
  Frames(1);
  EXPECT_FALSE(last);  // the rest is cleared away
  EXPECT_EQ(trunk->Container()->childCount(), 0) << "the carried frags are gone too";
  EXPECT_FLOAT_EQ(m->CheckFragCount(), 0.f);

  // Still below 20 %, but the check has fired: a later call leaves a new load alone.
  Load(*trunk, 2);
  // isRenStarted stays set and blocks a second clearing; without it the player would lose each new
  // load while the car is below the limit.
  m->CheckRenovation();
  Frames(1);
  EXPECT_EQ(trunk->AmountCargo(), 2);
  EXPECT_EQ(trunk->Container()->childCount(), 2);
}

TEST_F(FragManagerTest, RenovationCheckEmptiesTheTrunkOfAPlayerAwayDriving) {
  ScrapeFragManager* m = MakeCar(5);
  Trunk* trunk = MakeLoadedTrunk(4);
  Frames(1);
  m->SetFragStatus(true);
  trunk->gameObject().SetActive(false);  // the walker is hidden while the assist car is driven
  DestroyFrags(*m, 5);
  m->CheckRenovation();
  // The trunk has to be found even though its object is inactive.
  EXPECT_EQ(trunk->AmountCargo(), 0);
}

TEST_F(FragManagerTest, RandomMaterialsAreDrawnFromTheCarsList) {
  auto a = Material::Create("a");
  auto b = Material::Create("b");
  // Twelve frags make it very unlikely that one material is drawn for all: with even draws the
  // chance is 2 / 4096.
  ScrapeFragManager* m = MakeCar(12);
  // Set after the car is built but before its first frame, which is when the materials are handed
  // out.
  m->randMaterials = {a, b};
  Frames(1);
  int fromA = 0, fromB = 0;
  for (const Ref<Frag>& f : m->frags) {
    // Compared by pointer: the frag must use the listed material itself, not a copy.
    const MaterialPtr& mat = f->GetComponent<MeshRenderer>()->sharedMaterial;
    fromA += mat == a;
    fromB += mat == b;
  }
  EXPECT_EQ(fromA + fromB, 12);
  EXPECT_GT(fromA, 0);
  EXPECT_GT(fromB, 0);
}

// ---------------------------------------------------------------------------------------
class JunkTest : public test::EngineTest {
 protected:
  void SetUp() override { GameLayers::Install(); }

  Junk* MakeJunk() {
    Junk* j = nullptr;
    // Collider, body and junk wake together, so the junk finds its body whatever the order they
    // are added in.
    E().Batch([&] {
      GameObject* go = Make("junk");
      go->AddComponent<BoxCollider>();
      go->AddComponent<Rigidbody>()->setIsKinematic(true);
      j = go->AddComponent<Junk>();
    });
    return j;
  }

  // A falling piece of scrap (or of something else) landing on the junk.
  void Drop(int layer) {
    GameObject* s = Make("piece");
    s->setLayer(layer);
    s->transform().setPosition(Vec3(0, 1.2f, 0));
    s->AddComponent<SphereCollider>()->setRadius(0.2f);
    s->AddComponent<Rigidbody>();
  }
};

TEST_F(JunkTest, ScrapHittingItKnocksItAwayThenItGoes) {
  Junk* j = MakeJunk();
  // The junk is destroyed before the test ends, so it is watched through a Ref and j isn't used
  // after that.
  Ref<GameObject> go(&j->gameObject());
  Drop(GameLayers::kScrap);
  Frames(30);
  EXPECT_TRUE(j->isTriggered);
  EXPECT_FALSE(j->rBody->isKinematic());
  E().StepSeconds(1.5f, 1.f / 60.f);
  EXPECT_NEAR(go->transform().localScale().x, 0.9f, 1e-4f);
  // As a trigger the piece no longer blocks anything while it shrinks away. This is about 2 s
  // after the drop, and the last check comes at about 7.5 s.
  EXPECT_TRUE(go->GetComponent<Collider>()->isTrigger());
  E().StepSeconds(5.5f, 1.f / 60.f);
  EXPECT_FALSE(go);
}

TEST_F(JunkTest, OtherHitsLeaveItAndAForcedPushNeedsNoHit) {
  Junk* j = MakeJunk();
  Drop(GameLayers::kGround);
  // Twice the time the scrap test allows for a hit, so the piece has had time to land and be
  // ignored.
  Frames(60);
  EXPECT_FALSE(j->isTriggered);
  EXPECT_TRUE(j->rBody->isKinematic());

  j->ForcedPush();
  EXPECT_FALSE(j->rBody->isKinematic());
  // A forced push frees the body but doesn't count as a hit, so the flag stays off.
  EXPECT_FALSE(j->isTriggered);
}

TEST_F(JunkTest, MarkerFadesInFromClearAfterAWait) {
  GameObject* go = Make("marker");
  auto* r = go->AddComponent<MeshRenderer>(MeshKind::Quad, Material::Create("mark", Color(0.1f, 0.9f, 0.2f, 1)));
  auto* z = go->AddComponent<ShowRightScrapeZone>();
  // Assigned before the first frame, in which the marker makes its renderer clear.
  z->rend = r;
  Frames(1);
  EXPECT_EQ(r->material().color().a, 0.f);
  // Just the alpha is cleared; the marker keeps its own colour for the fade.
  EXPECT_FLOAT_EQ(r->material().color().g, 0.9f);
  E().StepSeconds(3.9f, 1.f / 60.f);
  EXPECT_EQ(r->material().color().a, 0.f);
  E().StepSeconds(1.1f, 1.f / 60.f);  // half way through the first fade
  // The wait is 4 s and a fade takes 2 s, so at 5 s the first is half done. The three fades end at
  // 10 s, and the last check comes at 10.5 s.
  EXPECT_NEAR(r->material().color().a, 0.5f, 0.05f);
  E().StepSeconds(5.5f, 1.f / 60.f);  // all three fades done
  EXPECT_FLOAT_EQ(r->material().color().a, 1.f);
  // No tween may stay on the renderer once the marker is fully shown.
  EXPECT_FALSE(Tweens::IsTweening(r));
}

}  // namespace
}  // namespace junk
