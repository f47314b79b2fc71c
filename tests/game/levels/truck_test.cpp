// The truck and its exit zone: the door, driving out of the way and back, the exit's show
// that holds the actor, and the drive-off at the level's end.
#include "engine/gfx/particle_system.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text_mesh.h"
#include "engine/tween/tween.h"
#include "tests/game/levels/flow_fixture.h"

namespace junk::test {
namespace {

// Drives the truck and its exit zone through timed steps and checks the state on both sides of
// each delay, so a wait that is too short or too long fails. The fixture loads level 1, lets the
// door settle and hands the truck a smoke emitter, whose rate then tells whether the truck is
// driving. Tests call the truck directly, then advance time and read door yaw, body position and
// the actor's CanMove flag.
class TruckTest : public FlowTest {
 protected:
  void SetUp() override {
    MakeGame(false);
    LoadLevel(1);
    Seconds(1);  // the door has swung shut
    smoke = Make("Smoke", &truck->transform())->AddComponent<ParticleSystem>();
    truck->FX_smoke = smoke;
  }
  // Gives only a distance from the parked spot, so tests that care about direction compare the
  // full target position instead.
  float BodyOffset() const { return glm::distance(truck->Body().position(), kTruckAt); }
  ParticleSystem* smoke = nullptr;
};

TEST_F(TruckTest, OpeningTheExitInTheHouseDoesNothing) {
  Prefs::SetInt("isInHouseScene", 1);
  truck->OpenNextLevelZone();
  // Outlasts the door's usual opening, which is over 1.6 s after the call, so a late swing would
  // be caught too.
  Seconds(2);
  EXPECT_FALSE(zone->activeSelf());
  EXPECT_NEAR(DoorYaw(), 0.f, 0.5f);
}

TEST_F(TruckTest, OpeningTheExitShowsTheZoneAndOpensTheDoorASecondLater) {
  truck->OpenNextLevelZone();
  EXPECT_TRUE(zone->activeSelf());
  Seconds(0.9f);
  EXPECT_NEAR(DoorYaw(), 0.f, 0.5f);
  Seconds(0.7f);
  EXPECT_NEAR(DoorYaw(), -80.f, 0.5f);
}

TEST_F(TruckTest, AHiddenTruckDrivesBackBeforeTheDoorOpens) {
  truck->Hid(false);
  EXPECT_EQ(smoke->rateOverTime, 100.f);
  Seconds(1.7f);
  EXPECT_NEAR(glm::distance(truck->Body().position(), kTruckAt + kDriveForward), 0.f, 1e-3f);
  EXPECT_FALSE(upgradeZone->activeSelf());
  EXPECT_EQ(smoke->rateOverTime, 0.f);

  truck->OpenNextLevelZone();
  EXPECT_TRUE(zone->activeSelf());
  EXPECT_EQ(smoke->rateOverTime, 100.f);
  Seconds(0.4f);
  // Comparing a distance with the z component works because the drive runs straight along +Z.
  EXPECT_NEAR(BodyOffset(), kDriveForward.z, 1e-3f);  // still waiting to start
  Seconds(1.25f);
  EXPECT_NEAR(BodyOffset(), 0.f, 1e-3f);
  EXPECT_EQ(smoke->rateOverTime, 0.f);
  EXPECT_NEAR(DoorYaw(), -80.f, 0.5f);
  EXPECT_TRUE(truck->isHide);  // only a new level parks it again
}

TEST_F(TruckTest, HidingForAResumedStageIsImmediate) {
  truck->Hid(true);
  EXPECT_TRUE(truck->isHide);
  EXPECT_FALSE(upgradeZone->activeSelf());
  EXPECT_EQ(smoke->rateOverTime, 0.f);
  EXPECT_NEAR(glm::distance(truck->Body().position(), kTruckAt + kDriveForward), 0.f, 1e-3f);
  // No time has been stepped since Hid(true), so the body must have been placed outright, with no
  // tween left to move it later.
  EXPECT_FALSE(Tweens::IsTweening(&truck->Body()));
}

TEST_F(TruckTest, HidingFadesTheUpgradeZoneSprites) {
  SpriteRenderer* rends[2];
  for (int i = 0; i < 2; ++i) {
    rends[i] = Make("Ring", &upgradeZone->transform())->AddComponent<SpriteRenderer>();
    truck->ubgradeRend[i] = rends[i];
  }
  truck->Hid(false);
  // Mid-fade the zone must still be active, or the sprites would vanish at once; by 0.6 s they are
  // at zero alpha and it is off.
  Seconds(0.25f);
  EXPECT_TRUE(upgradeZone->activeSelf());
  EXPECT_LT(rends[0]->color.a, 1.f);
  Seconds(0.35f);
  EXPECT_FALSE(upgradeZone->activeSelf());
  EXPECT_EQ(rends[1]->color.a, 0.f);
}

TEST_F(TruckTest, TheExitShowHoldsTheActorForThreeAndAHalfSeconds) {
  auto* trigger = zone->GetComponent<NextLevelTrigger>();
  GameObject* aura = Make("Aura", &zone->transform());
  // An uneven scale other than 1 shows that the show ends on the aura's own scale, not on a
  // uniform default.
  aura->transform().setLocalScale({2, 1, 2});
  trigger->aura = aura;
  trigger->text = Make("Label", &zone->transform())->AddComponent<TextMesh>();
  truck->OpenNextLevelZone();
  Frames(1);
  EXPECT_FALSE(data.CanMove);
  EXPECT_FALSE(aura->activeSelf());
  Seconds(2.1f);
  EXPECT_TRUE(aura->activeSelf());
  EXPECT_FALSE(data.CanMove);
  // About 3.4 s in, the actor is still held; the next 0.2 s crosses the 3.5 s mark and frees it.
  Seconds(1.3f);
  EXPECT_FALSE(data.CanMove);
  Seconds(0.2f);
  EXPECT_TRUE(data.CanMove);
  EXPECT_NEAR(aura->transform().localScale().x, 2.f, 1e-3f);
  EXPECT_NEAR(aura->transform().localScale().y, 1.f, 1e-3f);
  EXPECT_NEAR(trigger->text->color.a, 1.f, 1e-3f);
}

TEST_F(TruckTest, OnlyThePlayerSetsOffTheExit) {
  truck->OpenNextLevelZone();
  Seconds(4);
  GameObject* other = Make("Stranger");
  other->AddComponent<Rigidbody>()->setIsKinematic(true);
  other->AddComponent<SphereCollider>()->setRadius(0.5f);
  other->transform().setPosition(zone->transform().position());
  int finished = 0;
  // Counts across both visits, so a finish set off by the stranger would add to the player's and
  // break the final count of 1.
  ScopedConnection f = gm->flow().FinishedLevel.Subscribe([&] { ++finished; });
  Frames(3);
  EXPECT_TRUE(zone->activeSelf());
  WalkIntoExit();
  EXPECT_FALSE(zone->activeSelf());
  Seconds(3.5f);  // level 2 starts renovation: its car is shown first
  EXPECT_EQ(finished, 1);
}

TEST_F(TruckTest, EnteringTheExitShutsTheDoorAndTheTruckDrivesOff) {
  truck->OpenNextLevelZone();
  Seconds(4);
  ASSERT_NEAR(DoorYaw(), -80.f, 0.5f);
  truck->EnterNextLevelTrigger();
  // Still open right after the call: the door swings shut over time and is closed 0.6 s later.
  EXPECT_NEAR(DoorYaw(), -80.f, 0.5f);
  Seconds(0.6f);
  EXPECT_NEAR(DoorYaw(), 0.f, 0.5f);
  EXPECT_FALSE(data.CanMove);

  truck->DriveToNextLevel();
  EXPECT_EQ(smoke->rateOverTime, 100.f);
  Seconds(0.4f);
  EXPECT_NEAR(BodyOffset(), 0.f, 1e-3f);
  Seconds(1.2f);
  EXPECT_NEAR(glm::distance(truck->Body().position(), kDriveTarget), 0.f, 1e-3f);
}

}  // namespace
}  // namespace junk::test
