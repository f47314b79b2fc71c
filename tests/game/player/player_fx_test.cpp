// Effort and upgrade effects on the player's body, and the body animation's inputs.
#include <gtest/gtest.h>

#include "engine/gfx/sprite_renderer.h"
#include "game/coordinator/game_manager.h"
#include "tests/game/player/player_fixture.h"

namespace junk::test {
namespace {

using PlayerFXTest = PlayerTest;

// Drives the effects by writing speeds into the shared player data, stepping frames and reading
// back emitters, materials, scale and animator values. Several effects switch on at one speed and
// off at a higher one, so results depend on the earlier state as well as the current speed, and
// the order of writes within a test matters. The later tests trigger a trunk upgrade and check how
// hand targets reach the animator.
TEST_F(PlayerFXTest, SmokeAndSweatBelowTwoOffAboveAndUnchangedAtTwo) {
  struct Case {
    float speed;
    bool before, after;
  } cases[] = {{1.5f, false, true}, {2.5f, true, false}, {2.f, true, true}, {2.f, false, false}, {0.6f, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " emitting before " << c.before);
    // Forces the starting state first: 1 is below the threshold of 2 and turns the emitters on, 5
    // is above it and turns them off. Without this the two cases at exactly 2 would inherit
    // whatever the previous case left.
    data->MoveSpeed = c.before ? 1.f : 5.f;
    Frames(2);
    ASSERT_EQ(smoke->isEmitting(), c.before);
    data->MoveSpeed = c.speed;
    Frames(2);
    EXPECT_EQ(smoke->isEmitting(), c.after);
    EXPECT_EQ(sweat->isEmitting(), c.after);
  }
}

TEST_F(PlayerFXTest, BodyTurnsRedBelowThreeAndBackAtThreeAndAHalf) {
  MeshRenderer* body = slots[PlayerFX::kBodySlot];
  // Copied by value before anything changes, so the later comparisons are against the untouched
  // colour.
  const Color original = body->material().color();
  data->MoveSpeed = 2.9f;
  Frames(12);  // an eighth of a second to full red
  EXPECT_TRUE(fx->isRed);
  EXPECT_EQ(body->material().color(), Color::Red());
  EXPECT_EQ(slots[0]->material().color(), original);  // only the body slot

  data->MoveSpeed = 3.2f;  // still slow: it stays red
  Frames(20);
  EXPECT_EQ(body->material().color(), Color::Red());
  // Exactly 3.5 already counts as recovered, while 3.2 did not. The gap between 3 and 3.5 keeps
  // the body from flickering when the speed hovers near one limit.
  data->MoveSpeed = 3.5f;
  Frames(14);
  EXPECT_FALSE(fx->isRed);
  EXPECT_EQ(body->material().color(), original);
}

TEST_F(PlayerFXTest, ToolPulsesRedBelowFour) {
  // A tool model like the authored ones: the head under child 0, the grips under child 1.
  GameObject* tmpl = Make("ToolModel");
  GameObject* headHolder = Make("HeadHolder", &tmpl->transform());
  Make("Head", &headHolder->transform())->AddComponent<MeshRenderer>(MeshKind::Box);
  GameObject* grips = Make("Grips", &tmpl->transform());
  Make("GripL", &grips->transform());
  Make("GripR", &grips->transform());
  // The template itself stays hidden; UpdateScrapeModel is what brings a model into use.
  tmpl->SetActive(false);
  scrape->scrapeModels = {tmpl};
  scrape->UpdateScrapeModel(0);
  // The new model's grips reach the hands through the player.
  ASSERT_TRUE(animator->leftHendPointScrape);
  // rfind with position 0 can only match at the start, so this is a prefix test and accepts a grip
  // whose name has something added after "GripL".
  EXPECT_EQ(animator->leftHendPointScrape->name().rfind("GripL", 0), 0u);

  // The limit is exclusive: at exactly 4 the tool stays normal, at 3.9 it enters the hard state.
  data->MoveSpeed = 4.f;
  Frames(3);
  EXPECT_FALSE(scrape->isInHardState);
  data->MoveSpeed = 3.9f;
  Frames(3);
  EXPECT_TRUE(scrape->isInHardState);
}

TEST_F(PlayerFXTest, NotEnoughPowerSignShowsAfterHalfASecondAndHidesOnRecovery) {
  GameManager* gm = nullptr;
  GameObject* sign = nullptr;
  E().Batch([&] {
    gm = Make("GameManager")->AddComponent<GameManager>();
    sign = Make("NotEnoughPower");
    sign->SetActive(false);
    gm->notEnoughtPower = sign;
  });
  Frames(1);
  data->MoveSpeed = 2.5f;
  // The steps add up: 0.4 s is short of the half-second delay, and the next 0.2 s brings the slow
  // time to 0.6 s, past it.
  E().StepSeconds(0.4f, 1.f / 60.f);
  EXPECT_FALSE(sign->activeSelf());
  E().StepSeconds(0.2f, 1.f / 60.f);
  EXPECT_TRUE(sign->activeSelf());
  data->MoveSpeed = 3.4f;  // above the entry threshold, below recovery: the sign stays
  E().StepSeconds(0.8f, 1.f / 60.f);
  EXPECT_TRUE(sign->activeSelf());
  data->MoveSpeed = 13;
  E().StepSeconds(0.6f, 1.f / 60.f);
  EXPECT_FALSE(sign->activeSelf());
}

TEST_F(PlayerFXTest, TrunkUpgradePulsesTheBodyGlowsAndBursts) {
  Transform& body = player->transform();
  trunk->OnUpgraded();
  // Eight frames land inside the pulse, where scale and glow are both clearly raised.
  Frames(8);
  EXPECT_GT(body.localScale().x, 1.2f);
  EXPECT_GT(slots[1]->material().GetColor(MaterialProps::kEmission).r, 0.5f);
  EXPECT_EQ(slots[4]->material().GetColor(MaterialProps::kEmission), Color::Black());  // the body slot does not glow
  trunk->OnUpgraded();  // a second upgrade mid-pulse ends the first at its end, not on top of it
  Frames(30);
  // Exact equality matters here. If the second pulse took the enlarged scale as its rest size, the
  // body would end up larger than 1 after every overlapping upgrade.
  EXPECT_EQ(body.localScale(), Vec3(1));
  for (int slot : PlayerFX::kGlowSlots) EXPECT_EQ(slots[slot]->material().GetColor(MaterialProps::kEmission), Color::Black());

  int bursts = 0;
  // Counts the active bursts other than the pattern object. Each must sit one up vector above the
  // player, and two upgrades must give two, so the interrupted pulse does not cost its burst.
  for (GameObject* g : E().AllObjects())
    if (g != burst && g->name().rfind("Burst", 0) == 0 && g->activeSelf()) {
      ++bursts;
      EXPECT_NEAR(Distance(g->transform().position(), body.position() + Vec3s::up), 0, 1e-4f);
    }
  EXPECT_EQ(bursts, 2);
}

TEST_F(PlayerFXTest, AnimatorGetsTheWalkSpeedAndHandsOnlyWhileEnabled) {
  data->MoveCurrentSpeed = 10;
  Frames(2);
  EXPECT_NEAR(anim->GetFloat("walkSpeed"), 2.4f, 1e-4f);

  GameObject* grips = Make("Grips");
  GameObject* left = Make("L", &grips->transform());
  GameObject* right = Make("R", &grips->transform());
  left->transform().setPosition({-1, 2, 3});
  right->transform().setPosition({1, 2, 3});
  animator->SetHandPos(&left->transform(), &right->transform());
  Frames(1);
  // The grips are already set, yet no hand goal exists until EnableHendIK is on.
  EXPECT_FALSE(anim->IKPosition(IKGoal::LeftHand));
  animator->EnableHendIK = true;
  Frames(1);
  // An assertion rather than an expectation, because the next lines dereference the result.
  ASSERT_TRUE(anim->IKPosition(IKGoal::LeftHand));
  EXPECT_EQ(*anim->IKPosition(IKGoal::LeftHand), Vec3(-1, 2, 3));
  EXPECT_EQ(*anim->IKPosition(IKGoal::RightHand), Vec3(1, 2, 3));
  EXPECT_FALSE(anim->IKPosition(IKGoal::LeftFoot));
}

// SetHandPos in tile mode must only store the new grips: the active hand points stay on the tile
// targets, and switching back to scrape mode puts the stored grips in place.
TEST_F(PlayerFXTest, NewGripsInTileModeWaitForTheToolToComeBack) {
  animator->SwitchHandIKMode(HandIKMode::Tile);
  GameObject* l = Make("L");
  GameObject* r = Make("R");
  animator->SetHandPos(&l->transform(), &r->transform());
  EXPECT_EQ(animator->leftHendPoint.Get(), tileLeft);
  EXPECT_EQ(animator->rightHendPoint.Get(), tileRight);
  animator->SwitchHandIKMode(HandIKMode::Scrape);
  EXPECT_EQ(animator->leftHendPoint.Get(), l);
  EXPECT_EQ(animator->rightHendPoint.Get(), r);
}

}  // namespace
}  // namespace junk::test
