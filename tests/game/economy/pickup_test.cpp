// Coins and gems reaching the player: a coin takes nothing until it may be taken, credits its
// price at once, and the "+N" label counts quick pick-ups and flies into the counter; gems
// bounce out, are taken by the player, saved and put back.
#include "economy_fixture.h"
#include <cmath>

#include "engine/gfx/text_mesh.h"

namespace junk::test {
namespace {

class PickupTest : public EconomyTest {
 protected:
  /// The label with its pivot and 3D text, and the HUD point it flies into.
  MoneyCollectText* MakeLabel() {
    auto* go = Make("MoneyCollectText");
    auto* pivot = Make("Pivot", &go->transform());
    auto* text = pivot->AddComponent<TextMesh>();
    auto* point = Make("HudMoney");
    auto* label = go->AddComponent<MoneyCollectText>();
    label->pivot = pivot;
    label->text = text;
    label->UIMoneyPoint = point;
    return label;
  }

  /// A gem template: solid box, pick-up trigger, dynamic body.
  GameObject* MakeGemTemplate() {
    auto* go = Make("Gem");
    go->setLayer(GameLayers::kMoney);
    go->AddComponent<BoxCollider>()->setSize(Vec3(0.4f));
    auto* t = go->AddComponent<SphereCollider>();
    t->setIsTrigger(true);
    t->setRadius(0.7f);
    go->AddComponent<Rigidbody>();
    go->AddComponent<Gem>();
    go->SetActive(false);
    return go;
  }

  Gem* SpawnGem(const GameObject& tmpl, const Vec3& at) {
    GameObject* go = E().Instantiate(tmpl, at, QuatIdentity());
    go->SetActive(true);
    return go->GetComponent<Gem>();
  }
};

TEST_F(PickupTest, ACoinIgnoresThePlayerUntilItMayBeTaken) {
  Money3D* coin = MakeReadyCoin(Vec3(0, 0.1f, 0), 25);
  coin->CanTake = false;
  Carrier* c = MakeCarrier(Vec3(-3, 0, 0));
  Frames(1);
  // Into the pick-up sphere, short of the coin's solid box.
  const Vec3 touching(-0.85f, 0, 0);
  Tweens::Move(c->transform(), touching, 0.3f);
  Frames(60);
  EXPECT_FALSE(coin->IsTaking());
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), 0.f);

  coin->CanTake = true;
  Tweens::Move(c->transform(), Vec3(-3, 0, 0), 0.3f);
  Frames(30);
  Tweens::Move(c->transform(), touching, 0.3f);
  Frames(20);
  EXPECT_TRUE(coin->IsTaking());
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), 25.f) << "credited on the touch, before the flight ends";
}

TEST_F(PickupTest, QuickPickUpsAddUpOnOneLabelThatFliesToTheCounter) {
  MoneyCollectText* label = MakeLabel();
  for (float x : {2.f, 4.f, 6.f}) MakeReadyCoin(Vec3(x, 0.1f, 0), 25);
  Carrier* c = MakeCarrier(Vec3(0, 0, 0));
  Frames(1);
  EXPECT_FALSE(label->pivot->activeSelf());

  std::vector<std::string> shown;
  Tweens::Move(c->transform(), Vec3(7, 0, 0), 1.2f).SetEase(Ease::Linear);
  int lastTake = -1;
  for (int f = 0; f < 90; ++f) {
    Frames(1);
    if (!label->text->text.empty() && (shown.empty() || shown.back() != label->text->text)) {
      shown.push_back(label->text->text);
      lastTake = f;
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"+25", "+50", "+75"}));
  EXPECT_FLOAT_EQ(gm->MoneyBalance(), 75.f);
  EXPECT_TRUE(Coins().empty());
  EXPECT_NEAR(label->pivot->transform().position().y, 4.f, 1e-3f) << "the label has risen";

  // 1.5 s after the last coin the label goes to the counter, and is gone 0.5 s later.
  const int sinceLast = 89 - lastTake;
  Frames(90 - sinceLast - 3);
  EXPECT_TRUE(label->pivot->activeSelf());
  EXPECT_FALSE(label->FlyingToCounter());
  Frames(6);
  EXPECT_TRUE(label->FlyingToCounter());
  EXPECT_EQ(label->pivot->transform().parent(), &label->UIMoneyPoint->transform());
  Frames(30);
  EXPECT_FALSE(label->pivot->activeSelf());
  EXPECT_FLOAT_EQ(label->price, 0.f);
  EXPECT_EQ(label->pivot->transform().parent(), &label->transform());
}

TEST_F(PickupTest, ACoinTakenWhileTheLabelFliesToTheCounterStartsAFreshAmount) {
  MoneyCollectText* label = MakeLabel();
  Frames(1);
  label->OnMoneyTake(25, Vec3(0));
  Frames(95);
  ASSERT_TRUE(label->FlyingToCounter());
  label->OnMoneyTake(10, Vec3(3, 0, 0));
  EXPECT_EQ(label->text->text, "+10");
  EXPECT_EQ(label->pivot->transform().parent(), &label->transform());
  EXPECT_TRUE(label->pivot->activeSelf());
}

TEST_F(PickupTest, AmountTextIsTheShortestDecimal) {
  struct Row {
    float v;
    const char* text;
  };
  for (Row r : {Row{25, "+25"}, Row{12.5f, "+12.5"}, Row{395, "+395"}, Row{0.1f, "+0.1"}, Row{1767.5f, "+1767.5"}})
    EXPECT_EQ(MoneyCollectText::AmountText(r.v), r.text);
}

TEST_F(PickupTest, AGemBouncesOutLandsAndMayThenBeTaken) {
  GameObject* tmpl = MakeGemTemplate();
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    E().rng().Seed(seed);
    Gem* g = SpawnGem(*tmpl, Vec3(10, 0, 10));
    Frames(1);
    EXPECT_FALSE(g->myTrigger->enabled());
    // About 0.7 s after the spawn the arc ends on its landing spot (the body then settles).
    Frames(42);
    const Vec3 p = g->transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.1f) << "seed " << seed;
    EXPECT_GE(p.x, 8.f - 0.05f);
    EXPECT_LE(p.x, 11.f + 0.05f);
    EXPECT_GE(p.z, 8.f - 0.05f);
    EXPECT_LE(p.z, 11.f + 0.05f);
    Frames(2);
    EXPECT_FALSE(g->myTrigger->enabled()) << "not before 0.8 s";
    Frames(4);
    EXPECT_TRUE(g->myTrigger->enabled());
    Frames(4 * 60 + 5);
    EXPECT_TRUE(g->body->isKinematic());
    E().Destroy(&g->gameObject());
  }
}

TEST_F(PickupTest, ThePlayerTakesAGemAndTakeAllGemsCollectsTheRest) {
  GameObject* tmpl = MakeGemTemplate();
  Carrier* c = MakeCarrier(Vec3(-5, 0, 0));
  gm->SetActor(c);
  Gem* near = SpawnGem(*tmpl, Vec3(0, 0, 0));
  SpawnGem(*tmpl, Vec3(20, 0, 20));
  SpawnGem(*tmpl, Vec3(-20, 0, 20));
  Frames(60);
  const Vec3 lying = near->transform().position();
  Tweens::Move(c->transform(), lying, 0.5f);
  ASSERT_TRUE(RunUntil([&] { return gm->GemBalance() == 1.f; }, 3.f));
  EXPECT_EQ(E().FindObjectsOfType<Gem>().size(), 2u);

  gm->TakeAllGems();
  gm->TakeAllGems();  // a second call while they fly counts nothing twice
  ASSERT_TRUE(RunUntil([&] { return E().FindObjectsOfType<Gem>().empty(); }, 2.f));
  Frames(2);
  EXPECT_FLOAT_EQ(gm->GemBalance(), 3.f);
}

TEST_F(PickupTest, LyingGemsAreSavedAndPutBack) {
  GameObject* tmpl = MakeGemTemplate();
  SpawnGem(*tmpl, Vec3(1, 0, 2));
  SpawnGem(*tmpl, Vec3(-3, 0, 4));
  SpawnGem(*tmpl, Vec3(5, 0, -6));
  Frames(400);  // settled and kinematic
  std::vector<Vec3> before;
  for (Gem* g : E().FindObjectsOfType<Gem>()) before.push_back(g->transform().position());
  Gem::Save();
  EXPECT_EQ(Prefs::GetInt("gemCount", -1), 3);

  // A later save with two gems left leaves only their keys.
  E().Destroy(&E().FindObjectsOfType<Gem>()[2]->gameObject());
  Frames(1);
  before.pop_back();
  gm->Save();
  EXPECT_EQ(Prefs::GetInt("gemCount", -1), 2);
  for (const char* key : {"gem00", "gem01", "gem02", "gem10", "gem11", "gem12"}) EXPECT_TRUE(Prefs::HasKey(key)) << key;
  for (const char* key : {"gem20", "gem21", "gem22"}) EXPECT_FALSE(Prefs::HasKey(key)) << key;
  EXPECT_FLOAT_EQ(Prefs::GetFloat("gem11"), before[1].y);

  for (Gem* g : E().FindObjectsOfType<Gem>()) E().Destroy(&g->gameObject());
  Frames(1);
  std::vector<Gem*> back = Gem::Load(*tmpl);
  ASSERT_EQ(back.size(), 2u);
  for (size_t i = 0; i < back.size(); ++i) EXPECT_LT(Distance(back[i]->transform().position(), before[i]), 1e-4f);
  for (const char* key : {"gemCount", "gem00", "gem01", "gem02", "gem10", "gem11", "gem12"})
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
  EXPECT_TRUE(Gem::Load(*tmpl).empty()) << "nothing is loaded twice";
}

TEST_F(PickupTest, DamagedGemKeysFallBackToThePreviousGem) {
  GameObject* tmpl = MakeGemTemplate();
  Prefs::SetInt("gemCount", 2);
  Prefs::SetFloat("gem00", 1);
  Prefs::SetFloat("gem01", 2);
  Prefs::SetFloat("gem02", 3);
  Prefs::SetFloat("gem10", 7);  // y and z of the second gem are missing
  std::vector<Gem*> back = Gem::Load(*tmpl);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_LT(Distance(back[1]->transform().position(), Vec3(7, 2, 3)), 1e-4f);
  Prefs::SetInt("gemCount", -5);
  EXPECT_TRUE(Gem::Load(*tmpl).empty());
  EXPECT_FALSE(Prefs::HasKey("gemCount"));
}

}  // namespace
}  // namespace junk::test
