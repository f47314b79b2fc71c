// The trash can in the shipped first level: the player walking in during the renovation stage
// empties what it carries into it and the tiles are destroyed once they have landed; in the
// scrape stage it takes nothing.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/collectors/trash_can.h"
#include "game/core/layers.h"
#include "game/storage/frag.h"
#include "game/storage/frag_storage.h"
#include "tests/game/levels/shipped_game.h"

namespace junk::test {
namespace {

using TrashCanTest = ShippedGame;

TEST_F(TrashCanTest, WalkingInDuringRenovationEmptiesTheTrunkAndDestroysWhatItHeld) {
  for (LevelStage stage : {LevelStage::Scrape, LevelStage::Renovation}) {
    SCOPED_TRACE(static_cast<int>(stage));
    gm->flow().SetLevelStage(stage);
    FragStorage* trunk = gm->GetActorStorage();
    ASSERT_NE(trunk, nullptr);
    std::vector<Ref<Frag>> tiles;
    for (int i = 0; i < 4; ++i) {
      GameObject* go = Make("Tile");
      go->AddComponent<BoxCollider>();
      Frag* f = go->AddComponent<Frag>();
      f->OnTake();
      go->transform().SetParent(trunk->Container());
      trunk->AddFrag(f);
      tiles.push_back(f);
    }
    // The can stands where the player is: its trigger meets the player's body at once.
    GameObject* can = Make("TrashCan");
    can->setLayer(GameLayers::kZone);
    can->transform().setPosition(gm->GetActorTr()->position());
    auto* box = can->AddComponent<BoxCollider>();
    box->setIsTrigger(true);
    box->setSize(Vec3(3, 3, 3));
    auto* trash = can->AddComponent<TrashCan>();
    E().StepSeconds(4.f);

    EXPECT_EQ(trash->MaxCargo, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(trash->fragHeight, 0.f);
    const bool renovating = stage == LevelStage::Renovation;
    EXPECT_EQ(trunk->AmountCargo(), renovating ? 0 : 4);
    EXPECT_EQ(trash->AmountCargo(), 0) << "the can keeps nothing";
    for (Ref<Frag>& t : tiles) EXPECT_EQ(t.Valid(), !renovating) << "the tiles that went in are destroyed";
    trunk->RemoveItems();
    E().Destroy(can);
    E().StepFrames(2, 1.f / 60.f);
  }
}

}  // namespace
}  // namespace junk::test
