// The whole scrape loop through the shipped content: the main scene and the first level load,
// the player stands by the truck, a finger drag walks it into a junk car, and the scraped frags
// end in the trunk.
#include <gtest/gtest.h>

#include "game/core/run_stats.h"
#include "game/scraping/scrape_frag_manager.h"
#include "game/storage/frag_storage.h"
#include "tests/game/levels/shipped_game.h"

namespace junk::test {
namespace {

using ScrapeLoop = ShippedGame;

TEST_F(ScrapeLoop, PlayerStartsByTheTruckAndMayWalk) {
  Transform* actor = gm->GetActorTr();
  ASSERT_NE(actor, nullptr);
  GameObject* start = E().Find("Truck/PlayerStartPos");
  ASSERT_NE(start, nullptr);
  EXPECT_LT(Distance(actor->position(), start->transform().position()), 4.f) << "beside the truck's start marker";
  EXPECT_TRUE(gm->playerData->CanMove);
  EXPECT_GT(gm->flow().startFragsCount, 200) << "the money-giving frags of the level are counted";
}

TEST_F(ScrapeLoop, AFingerDragWalksIntoACarAndFragsEndInTheTrunk) {
  Transform* actor = gm->GetActorTr();
  // Aim the drag at the nearest car that gives money.
  ScrapeFragManager* car = nullptr;
  for (auto* m : E().FindObjectsOfType<ScrapeFragManager>())
    if (m->giveMoney && (!car || Distance(m->transform().position(), actor->position()) <
                                     Distance(car->transform().position(), actor->position())))
      car = m;
  ASSERT_NE(car, nullptr);
  Vec3 d = car->transform().position() - actor->position();
  Vec2 dir = DragToward(car->transform().position());
  Vec2 anchor = Anchor();
  // Into the car, then a short step back over the frags that fell at its side.
  E().Get<ScriptedInput>().Play().Finger(0).Press(anchor).DragTo(anchor + dir * 150.f, 0.2f).Wait(6.f)
      .DragTo(anchor - dir * 150.f, 0.2f).Wait(0.6f).Release();
  E().StepSeconds(7.f);

  RunStats& stats = E().Get<RunStats>();
  EXPECT_GT(stats.fragsScraped, 5);
  FragStorage* trunk = gm->GetActorStorage();
  ASSERT_NE(trunk, nullptr);
  E().StepSeconds(4.f);  // let the fallen frags turn collectable and be picked up
  EXPECT_GT(trunk->AmountCargo(), 0) << "scraped frags fly onto the trunk's stack";
  EXPECT_LT(Distance(actor->position(), car->transform().position()), Distance(Vec3(0), d) - 2.f)
      << "the player walked toward the car";
}

}  // namespace
}  // namespace junk::test
