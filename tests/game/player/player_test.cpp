// The player: its parts and actor interfaces, the tool taken out near frags, scraped frags
// slowing it, tool grips to the hands and the renovation hooks.
#include <gtest/gtest.h>

#include "tests/game/player/player_fixture.h"

namespace junk::test {
namespace {

// Checks the player as the link between its parts: a test pokes one component, often by calling
// the tool's methods directly, and looks for the result in another. A scraped frag shows up as a
// lower speed in the movement or as cargo in the trunk, a tool model as hand targets in the
// animator. Frames are stepped only where the outcome depends on physics contact or elapsed time.
TEST_F(PlayerTest, FindsItsPartsAndActsAsTheActor) {
  EXPECT_EQ(player->playerMove.Get(), move);
  EXPECT_EQ(player->Scrape(), scrape);
  EXPECT_EQ(player->Storage(), trunk);
  EXPECT_EQ(player->playerAnimator.Get(), animator);
  EXPECT_EQ(player->playerFX.Get(), fx);
  EXPECT_FALSE(animator->EnableHendIK);

  IGameActor* actor = player;
  EXPECT_EQ(actor->CameraTarget(), &player->transform());
  EXPECT_EQ(actor->ActorTransform(), &player->transform());
  actor->Reposition({4, 0, -2});
  EXPECT_EQ(player->transform().position(), Vec3(4, 0, -2));
  // The cast converts to the interface pointer first, so both sides compare the same base-class
  // address.
  EXPECT_EQ(player->GetComponent<IGameInput>(), static_cast<IGameInput*>(move));

  auto* own = player->GetComponent<CapsuleCollider>();
  // The push sphere sits around the player's own capsule. If the pair were not ignored, the two
  // overlapping colliders could act on each other.
  EXPECT_TRUE(Physics::GetIgnoreCollision(own, player->collPush.Get()));
}

// A frag 12 units away leaves the tool in, one at 6 brings it out together with the hand targets.
// Destroying the near frag must also drop it from the player's list, though it never moved out of
// range.
TEST_F(PlayerTest, TakesTheToolOutWhileFragsAreNear) {
  Frag* far = MakeFrag({12, 0, 0}, 1);
  Frames(2);
  EXPECT_FALSE(player->useScrape);
  EXPECT_FALSE(scrape->IsOut());

  Frag* near = MakeFrag({6, 0, 0}, 1);
  Frames(2);
  EXPECT_TRUE(player->useScrape);
  EXPECT_TRUE(scrape->IsOut());
  EXPECT_TRUE(animator->EnableHendIK);
  ASSERT_EQ(player->nearFrags.size(), 1u);

  E().Destroy(&near->gameObject());
  Frames(2);
  EXPECT_FALSE(player->useScrape);
  EXPECT_FALSE(scrape->IsOut());
  EXPECT_FALSE(animator->EnableHendIK);
  (void)far;
}

TEST_F(PlayerTest, EachScrapedFragSlowsThePlayerUnlessItGivesNoMoney) {
  struct Case {
    const char* name;
    float minus;
    bool willRemoved;
    float expected;
  } cases[] = {
      {"soft frag", 1, false, 13 - (1 + 4)},
      {"hard frag", 6, false, 13 - (6 + 4)},
      {"frag that gives no money", 6, true, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Speed, power and the averaging list outlive a case, so all three are reset. A leftover entry
    // of 1 would turn the hard frag's 6 into an average of 3.5.
    data->MoveSpeed = 13;
    data->MovePower = 0;
    move->decreaseSpeedValues.clear();
    // Far beyond the 12 units that already count as out of reach, so only the direct FragScraping
    // call affects the player.
    Frag* f = MakeFrag({30, 0, 0}, c.minus, c.willRemoved);
    scrape->FragScraping(f);
    EXPECT_EQ(f->gameObject().tag(), FragTags::kIdle);
    EXPECT_NEAR(data->MoveSpeed, c.expected, 1e-4f);
    // A frag that gives no money takes no speed, so there is no restore to run either.
    EXPECT_EQ(move->restoreSpeed.Running(), !c.willRemoved);
    // Slightly longer than the one-second restore, so the speed must be fully back at 13.
    E().StepSeconds(1.1f, 1.f / 60.f);
    EXPECT_FLOAT_EQ(data->MoveSpeed, 13);
    E().StepSeconds(1.f, 1.f / 60.f);  // the restore routine's tail ends too
  }
}

TEST_F(PlayerTest, SmallFragsGoStraightIntoTheTrunk) {
  Frag* small = MakeFrag({30, 0, 0}, 1, false, {0.3f, 0.3f, 0.3f});
  Frag* big = MakeFrag({40, 0, 0}, 1);
  // The big frag goes first, so the zero count shows that scraping alone does not load cargo; the
  // small one then raises it to exactly 1.
  scrape->FragScraping(big);
  EXPECT_FALSE(big->IsSmall());
  EXPECT_EQ(trunk->AmountCargo(), 0);
  scrape->FragScraping(small);
  EXPECT_TRUE(small->IsSmall());
  EXPECT_EQ(trunk->AmountCargo(), 1);
}

TEST_F(PlayerTest, ANewToolModelPutsTheHandsOnItsGrips) {
  GameObject* model = Make("ToolModel");
  Make("Head", &model->transform());
  // The grips holder must be the second child, after the head, with the left grip before the
  // right.
  GameObject* grips = Make("Grips", &model->transform());
  GameObject* left = Make("GripL", &grips->transform());
  GameObject* right = Make("GripR", &grips->transform());
  scrape->ModelUpdated(&model->transform());
  EXPECT_EQ(animator->leftHendPointScrape.Get(), left);
  EXPECT_EQ(animator->rightHendPointScrape.Get(), right);
  EXPECT_EQ(animator->leftHendPoint.Get(), left);  // scrape mode: the hands follow

  GameObject* bare = Make("BareModel");  // a model without grips leaves the hands free
  scrape->ModelUpdated(&bare->transform());
  EXPECT_FALSE(animator->leftHendPointScrape);
}

// SetRenovation works as a pair: true hides the tool, flags the trunk, moves the hands to the tile
// and subscribes to DropAnimFinished, and false undoes each of these. The handler checks guard
// against a subscription left behind.
TEST_F(PlayerTest, RenovationPutsTheToolAwayAndTheHandsOnTheTile) {
  player->SetRenovation(true);
  EXPECT_FALSE(scrape->gameObject().activeSelf());
  EXPECT_TRUE(trunk->renovation);
  EXPECT_EQ(animator->leftHendPoint.Get(), tileLeft);
  EXPECT_EQ(animator->rightHendPoint.Get(), tileRight);
  EXPECT_TRUE(trunk->DropAnimFinished.HasHandlers());

  // The index passes through to the trunk unchanged, and the hands are switched on even though the
  // tool is put away.
  player->OnTakeRenovationFrag(3);
  EXPECT_EQ(trunk->indexPlacing, 3);
  EXPECT_TRUE(animator->EnableHendIK);

  player->SetRenovation(false);
  EXPECT_TRUE(scrape->gameObject().activeSelf());
  EXPECT_FALSE(trunk->renovation);
  EXPECT_FALSE(animator->leftHendPoint);  // back on the (not yet made) tool grips
  EXPECT_FALSE(trunk->DropAnimFinished.HasHandlers());
}

}  // namespace
}  // namespace junk::test
