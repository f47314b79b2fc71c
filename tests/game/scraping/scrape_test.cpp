// The scraping tool: models and head width by power level, taking the tool out near frags,
// contacts with frags on a car, and the red pulse under hard scraping.
#include "game/scraping/scrape.h"

#include <memory>

#include "engine/tween/tween.h"
#include "game/core/layers.h"
#include "game/storage/frag.h"
#include "tests/support/probe.h"

namespace junk {
namespace {

const Vec3 kOutPos{0.2f, 0.5f, 0.8f};
const Vec3 kOffPos{0, -0.4f, -0.3f};
const Color kToolColor{0.2f, 0.4f, 0.6f, 1};

class ScrapeTest : public test::EngineTest {
 protected:
  void SetUp() override {
    GameLayers::Install();
    power = std::make_unique<ScrapeUpgrade>();
    power->upgradeName = "Scrape";
    for (int i = 0; i < 5; ++i) power->upgradeDataList.emplace_back(100 * i, 1.f + i);
    power->upgradeDataDelta = ScrapeUpgradeData(50, 0.5f);
    scale = std::make_unique<ScrapeScaleUpgrade>();
    scale->upgradeName = "Scale";
    scale->upgradeDataList.emplace_back(10, 0.f);
    scale->scaleByLevelCurve = AnimationCurve::Linear(0, 0.4f, 1, 0.4f);
  }

  // A model: root / moving part (authored out pose) / head (renderer and collider), plus grips.
  GameObject* MakeModelTemplate(const std::string& name, bool triggerHead = false) {
    GameObject* root = Make(name);
    GameObject* moving = Make("moving", &root->transform());
    moving->transform().setLocalPosition(kOutPos);
    moving->transform().setLocalEulerAngles(Vec3(20, 0, 0));
    GameObject* head = Make("head", &moving->transform());
    head->transform().setLocalScale(Vec3(1, 0.5f, 1));
    head->AddComponent<MeshRenderer>(MeshKind::Box, Material::Create("tool", kToolColor));
    auto* col = head->AddComponent<BoxCollider>();
    col->setIsTrigger(triggerHead);
    GameObject* grips = Make("grips", &root->transform());
    Make("left", &grips->transform());
    Make("right", &grips->transform());
    root->SetActive(false);
    return root;
  }

  // The tool holder under a player body that does not fall.
  Scrape* MakeTool(int models, bool triggerHead = false) {
    player = Make("player");
    auto* body = player->AddComponent<Rigidbody>();
    body->setUseGravity(false);
    body->setConstraints(RigidbodyConstraints::FreezeRotation);
    player->AddComponent<SphereCollider>()->setRadius(0.2f);
    holder = Make("tool", &player->transform());
    holder->transform().setLocalPosition(Vec3(0, 0, 0.6f));
    off = Make("off", &player->transform());
    off->transform().setLocalPosition(kOffPos);
    off->transform().setLocalEulerAngles(Vec3(0, 90, 0));
    Scrape* s = nullptr;
    E().Batch([&] {
      s = holder->AddComponent<Scrape>();
      s->playerData = &data;
      for (int i = 0; i < models; ++i) s->scrapeModels.emplace_back(MakeModelTemplate("model" + std::to_string(i), triggerHead));
      s->scrapeOffPos = off;
      s->redChangeColor = Color(1, 0.5f, 0, 1);
      s->upgrader = power.get();
      s->scaleUpgrader = scale.get();
    });
    return s;
  }

  Transform& Moving(Scrape& s) { return *s.scrape->transform().GetChild(0); }

  // A frag on a car: kinematic body, box collider, on the frag layer.
  Frag* MakeFrag(const Vec3& pos, const std::string& tag = "GroundFrag") {
    Frag* f = nullptr;
    E().Batch([&] {
      GameObject* go = Make("frag");
      go->setTag(tag);
      go->setLayer(GameLayers::kStoneFrag);
      go->transform().setPosition(pos);
      go->AddComponent<BoxCollider>();
      go->AddComponent<Rigidbody>()->setIsKinematic(true);
      f = go->AddComponent<Frag>();
    });
    return f;
  }

  PlayerData data;
  std::unique_ptr<ScrapeUpgrade> power;
  std::unique_ptr<ScrapeScaleUpgrade> scale;
  GameObject* player = nullptr;
  GameObject* holder = nullptr;
  GameObject* off = nullptr;
};

TEST_F(ScrapeTest, ModelAndHeadWidthFollowThePowerLevel) {
  struct Case {
    int level;
    int model;
    float headX;
  } cases[] = {
      {0, 0, 0.4f},   // a fresh line: the head is a little narrower than level 1's
      {1, 0, 0.6f},  {10, 0, 2.4f}, {11, 1, 0.6f}, {25, 2, 1.4f},
      {31, 0, 0.6f},  // three models go round again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    engine = std::make_unique<Engine>();
    SetUp();
    power->upgradeLevel = c.level;
    Scrape* s = MakeTool(3);
    std::vector<int> changed;
    ScopedConnection conn = s->ScrapeToolChanged.Subscribe([&](int i) { changed.push_back(i); });
    Frames(60);
    EXPECT_EQ(s->scrapeModelIndex, c.model);
    EXPECT_EQ(changed, std::vector<int>{c.model});
    ASSERT_TRUE(s->scrapeHead);
    const Vec3 hs = s->scrapeHead->transform().localScale();
    EXPECT_NEAR(hs.x, c.headX, 1e-4f);
    EXPECT_NEAR(hs.y, 0.5f, 1e-4f);          // height kept
    EXPECT_NEAR(hs.z, 1.f + 0.5f * 0.4f, 1e-4f);  // lengthened by the scale line's coefficient
    EXPECT_FLOAT_EQ(data.MovePower, power->GetCurrentUpgradeData().scrapePower);
  }
}

TEST_F(ScrapeTest, BuyingPastTenMakesTheNextModelAndDropsTheOld) {
  power->upgradeLevel = 10;
  Scrape* s = MakeTool(3);
  Transform* firstModel = nullptr;
  int upgraded = 0;
  ScopedConnection a = s->ModelUpdated.Subscribe([&](Transform* t) { firstModel = t; });
  ScopedConnection b = s->Upgraded.Subscribe([&] { ++upgraded; });
  Frames(30);
  ASSERT_NE(firstModel, nullptr);
  Ref<GameObject> oldModel(&firstModel->gameObject());
  EXPECT_EQ(upgraded, 1);

  power->Upgrade();  // level 11
  Frames(30);
  EXPECT_EQ(upgraded, 2);
  EXPECT_EQ(s->scrapeModelIndex, 1);
  EXPECT_FALSE(oldModel);
  EXPECT_EQ(holder->transform().childCount(), 1);
  EXPECT_NEAR(s->scrapeHead->transform().localScale().x, 0.6f, 1e-4f);
  EXPECT_FLOAT_EQ(data.MovePower, power->GetCurrentUpgradeData().scrapePower);

  power->Upgrade();  // level 12: same model, wider head
  Frames(30);
  EXPECT_EQ(s->scrapeModelIndex, 1);
  EXPECT_NEAR(s->scrapeHead->transform().localScale().x, 0.8f, 1e-4f);
}

TEST_F(ScrapeTest, LinesHandedOverAfterEnablingStillDriveTheTool) {
  power->upgradeLevel = 10;
  GameObject* h = Make("tool");
  Scrape* s = h->AddComponent<Scrape>();  // enabled before it knows its lines
  s->playerData = &data;
  s->scrapeModels = {MakeModelTemplate("a"), MakeModelTemplate("b")};
  s->upgrader = power.get();
  Frames(2);
  EXPECT_EQ(s->scrapeModelIndex, 0);
  power->Upgrade();
  EXPECT_EQ(s->scrapeModelIndex, 1);
}

TEST_F(ScrapeTest, UpgradeGlowRisesAndFallsBackToBlack) {
  Scrape* s = MakeTool(1);
  Frames(1);
  auto* rend = s->scrapeHead->GetComponent<MeshRenderer>();
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    peak = std::max(peak, rend->EffectiveColor(MaterialProps::kEmission).r);
  }
  EXPECT_GT(peak, 0.8f);
  const Color e = rend->EffectiveColor(MaterialProps::kEmission);
  EXPECT_EQ(e.r, 0.f);
  EXPECT_EQ(e.a, 1.f);
}

TEST_F(ScrapeTest, ToolComesOutNearFragsAndGoesAwayWithoutThem) {
  Scrape* s = MakeTool(1);
  Frames(30);
  // A new model starts put away, its authored pose remembered as the taken-out one.
  EXPECT_FALSE(s->IsOut());
  EXPECT_NEAR(glm::distance(Moving(*s).localPosition(), kOffPos), 0.f, 1e-4f);

  // Something near that is not a frag on a car does not count.
  GameObject* floor = Make("floor");
  floor->setLayer(GameLayers::kGround);
  floor->AddComponent<BoxCollider>();
  EXPECT_FALSE(s->TakeOutNearFrags(player->transform().position()));

  Frag* frag = MakeFrag(Vec3(0, 0, 5));
  EXPECT_TRUE(s->TakeOutNearFrags(player->transform().position()));
  EXPECT_FALSE(s->TakeOutNearFrags(player->transform().position()));  // already out
  Frames(30);
  EXPECT_TRUE(s->IsOut());
  EXPECT_NEAR(glm::distance(Moving(*s).localPosition(), kOutPos), 0.f, 1e-4f);
  EXPECT_LT(Angle(Moving(*s).localRotation(), Euler(20, 0, 0)), 0.1f);

  E().Destroy(&frag->gameObject());
  Frames(1);
  EXPECT_TRUE(s->TakeOutNearFrags(player->transform().position()));
  Frames(30);
  EXPECT_FALSE(s->IsOut());
  EXPECT_NEAR(glm::distance(Moving(*s).localPosition(), kOffPos), 0.f, 1e-4f);
  EXPECT_LT(Angle(Moving(*s).localRotation(), Euler(0, 90, 0)), 0.1f);

  // Out of reach counts as none.
  MakeFrag(Vec3(0, 0, Scrape::kNearFragsRadius + 3));
  EXPECT_FALSE(s->TakeOutNearFrags(player->transform().position()));
}

TEST_F(ScrapeTest, PuttingAwayMidMoveRemembersTheFullOutPose) {
  Scrape* s = MakeTool(1);
  Frames(30);
  s->UseScrape(true);
  Frames(3);  // the take-out move is under way
  s->UseScrape(false);
  EXPECT_NEAR(glm::distance(s->scrapeDeffPos, kOutPos), 0.f, 1e-4f);
  Frames(30);
  s->UseScrape(true);
  Frames(30);
  EXPECT_NEAR(glm::distance(Moving(*s).localPosition(), kOutPos), 0.f, 1e-4f);
}

TEST_F(ScrapeTest, EachContactWithAFragOnACarIsReportedOnce) {
  struct Case {
    const char* name;
    bool triggerHead;
    bool holderBody;  // the holder is a body with a collider of its own: contacts reach it too
  } cases[] = {{"solid head", false, false}, {"trigger head", true, false}, {"holder body", true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    engine = std::make_unique<Engine>();
    SetUp();
    Scrape* s = MakeTool(1, k.triggerHead);
    if (k.holderBody) {
      holder->AddComponent<Rigidbody>()->setIsKinematic(true);
      auto* grip = holder->AddComponent<SphereCollider>();
      grip->setRadius(0.1f);
      grip->setIsTrigger(true);
    }
    Frames(30);
    s->UseScrape(true);
    Frames(30);
    // A row of frags ahead of the head, all met in the same step; the middle one was
    // scraped already.
    const Vec3 h = s->scrapeHead->transform().position();
    Frag* a = MakeFrag(Vec3(h.x + 0.45f, h.y, h.z + 1.5f));
    Frag* b = MakeFrag(Vec3(h.x - 0.45f, h.y, h.z + 1.5f));
    Frag* scraped = MakeFrag(Vec3(h.x, h.y, h.z + 1.5f), "IdleFrag");
    std::vector<Frag*> hits;
    ScopedConnection c = s->FragScraping.Subscribe([&](Frag* f) { hits.push_back(f); });
    player->GetComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 2));
    Frames(90);
    EXPECT_EQ(std::count(hits.begin(), hits.end(), a), 1);
    EXPECT_EQ(std::count(hits.begin(), hits.end(), b), 1);
    EXPECT_EQ(std::count(hits.begin(), hits.end(), scraped), 0);
    EXPECT_EQ(hits.size(), 2u);
  }
}

TEST_F(ScrapeTest, HardScrapePulsesRedUntilThePlayerSpeedsUpAgain) {
  Scrape* s = MakeTool(1);
  Frames(30);
  auto* rend = s->scrapeHead->GetComponent<MeshRenderer>();
  data.MoveSpeed = 3.5f;
  s->HardScrapeFeedback();
  EXPECT_TRUE(s->isInHardState);
  Frames(10);
  // Red, then pulsing toward the authored colour and back.
  float minG = 1, maxG = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    const Color c = rend->EffectiveColor(MaterialProps::kColor);
    EXPECT_FLOAT_EQ(c.r, 1.f);
    minG = std::min(minG, c.g);
    maxG = std::max(maxG, c.g);
  }
  EXPECT_LT(minG, 0.05f);
  EXPECT_GT(maxG, 0.4f);

  // Asked again while pulsing (every physics step of a hard scrape): nothing new starts, so
  // the colour still comes back to the tool's own at the end.
  s->HardScrapeFeedback();
  Frames(5);
  data.MoveSpeed = 4.4f;  // still hard
  Frames(10);
  EXPECT_TRUE(s->isInHardState);
  data.MoveSpeed = 4.5f;
  Frames(30);
  EXPECT_FALSE(s->isInHardState);
  const Color c = rend->EffectiveColor(MaterialProps::kColor);
  EXPECT_NEAR(c.r, kToolColor.r, 1e-5f);
  EXPECT_NEAR(c.g, kToolColor.g, 1e-5f);
  EXPECT_NEAR(c.b, kToolColor.b, 1e-5f);

  // And it can start again afterwards.
  data.MoveSpeed = 2.f;
  s->HardScrapeFeedback();
  Frames(10);
  EXPECT_TRUE(s->isInHardState);
  EXPECT_FLOAT_EQ(rend->EffectiveColor(MaterialProps::kColor).r, 1.f);
}

TEST_F(ScrapeTest, ReplacingTheModelMidPulseLetsTheFeedbackStartAgain) {
  power->upgradeLevel = 10;
  Scrape* s = MakeTool(2);
  Frames(30);
  data.MoveSpeed = 2.f;
  s->HardScrapeFeedback();
  Frames(10);
  power->Upgrade();  // level 11: a new model, the pulsing renderer goes
  Frames(5);
  EXPECT_FALSE(s->isInHardState);
  s->HardScrapeFeedback();
  Frames(10);
  EXPECT_TRUE(s->isInHardState);
  EXPECT_FLOAT_EQ(s->scrapeHead->GetComponent<MeshRenderer>()->EffectiveColor(MaterialProps::kColor).r, 1.f);
}

}  // namespace
}  // namespace junk
