// The renovation stage's parts on a small hand-built yard: a trunk, a box and its slots. The
// box fills the trunk in bursts, the trunk lays tiles only on its box's slots, the keys of laid
// slots bring them back, and the manager counts the progress and starts the end once every box
// has reported. The shipped levels each get a renovation area whose slots keep clear of the
// frags' ids.
#include <gtest/gtest.h>

#include <set>

#include "engine/content/content_scenes.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/physics/physics.h"
#include "game/core/layers.h"
#include "game/core/save_book.h"
#include "game/prefabs/level_prefabs.h"
#include "game/prefabs/renovation_prefabs.h"
#include "game/renovation/frags_box.h"
#include "game/renovation/renovation_frag_manager.h"
#include "game/renovation/renovation_manager.h"
#include "game/storage/trunk.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

class RenovationParts : public EngineTest {
 protected:
  void SetUp() override { GameLayers::Install(); }

  Trunk* MakeTrunk(int capacity) {
    GameObject* t = Make("Trunk");
    t->AddComponent<Rigidbody>()->setIsKinematic(true);
    t->AddComponent<BoxCollider>()->setIsTrigger(true);
    GameObject* c = Make("Container", &t->transform());
    auto* trunk = t->AddComponent<Trunk>();
    trunk->container = c;
    trunk->MaxCargo = capacity;
    return trunk;
  }
  /// A group of `n` slots with ids from `firstId`, far from the trunk.
  RenovationFragManager* MakeGroup(int n, int32_t firstId) {
    GameObject* g = Make("Slots");
    g->transform().setPosition(Vec3(20, 0, 0));
    for (int i = 0; i < n; ++i) {
      GameObject* s = Make("Slot", &g->transform());
      s->transform().setLocalPosition(Vec3(static_cast<float>(i), 0, 0));
      s->setTag("FragsPoint");
      s->AddComponent<MeshRenderer>();
      s->AddComponent<BoxCollider>()->setIsTrigger(true);
      s->AddComponent<Frag>()->ID = firstId + i;
    }
    return g->AddComponent<RenovationFragManager>();
  }
  FragsBox* MakeBox(int index, std::vector<RenovationFragManager*> groups, Trunk* trunk) {
    GameObject* b = E().CreateObject("Box");
    b->SetActive(false);  // wired before it wakes, as the prefab does
    auto* box = b->AddComponent<FragsBox>();
    box->index = index;
    for (auto* g : groups) box->fragPointManager.emplace_back(g);
    box->trunk = trunk;
    b->SetActive(true);
    return box;
  }
  Collider& SlotCollider(RenovationFragManager* g, int i) { return *g->Slots()[i]->GetComponent<Collider>(); }
};

TEST_F(RenovationParts, ABoxFillsTheTrunkInBurstsOfTenAndEndsWhenItOrTheTrunkRunsOut) {
  struct Case {
    int tiles, capacity;
    std::vector<int> afterEachStep;  // the trunk's count after the first burst and each 0.1 s
    bool boxEmpty;
  };
  const Case cases[] = {
      {40, 25, {10, 20, 25, 25}, false},  // the trunk fills up first
      {4, 25, {4, 4}, true},              // the box's last tiles: it is empty, the giving ends
      {30, 30, {10, 20, 30, 30}, true},   // both run out together: the box's own check comes first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tiles) + " tiles, room for " + std::to_string(c.capacity));
    Trunk* trunk = MakeTrunk(c.capacity);
    FragsBox* box = MakeBox(0, {MakeGroup(c.tiles, 2'000'000'001)}, trunk);
    Frames(1);
    ASSERT_EQ(box->GetRenovFragsCount(), c.tiles);
    RoutineHandle giving = box->StartGiveFrags(0);
    for (size_t i = 0; i < c.afterEachStep.size(); ++i) {
      EXPECT_EQ(trunk->AmountCargo(), c.afterEachStep[i]) << "step " << i;
      E().StepFrames(6, 1.f / 60.f);  // 0.1 s
    }
    EXPECT_FALSE(giving.Running());
    EXPECT_EQ(box->isEmptyBox, c.boxEmpty);
    EXPECT_EQ(trunk->indexPlacing, -1) << "no player took the tiles in this yard";
    EXPECT_EQ(keys::BoxFragsCount.Get(), 0) << "the load is written only for the box the trunk belongs to";
    trunk->RemoveItems();
    E().Destroy(&trunk->gameObject());
    E().Destroy(&box->gameObject());
    Frames(2);
  }
}

TEST_F(RenovationParts, TheTrunkLaysItsTilesOnlyOnItsBoxsSlotsAndTheLastOneEndsItsDrop) {
  Trunk* trunk = MakeTrunk(10);
  RenovationFragManager* mine = MakeGroup(3, 2'000'000'001);
  RenovationFragManager* other = MakeGroup(3, 2'000'010'001);
  FragsBox* box = MakeBox(0, {mine}, trunk);
  MakeBox(1, {other}, trunk);
  Frames(1);
  box->StartGiveFrags(2);  // two tiles back into the trunk at once
  trunk->indexPlacing = 0;
  ASSERT_EQ(trunk->AmountCargo(), 2);
  std::vector<Vec3> laidAt;
  int drops = 0;
  ScopedConnection laid = trunk->OnFragRenovation.Subscribe([&](const Vec3& p) { laidAt.push_back(p); });
  ScopedConnection dropped = trunk->DropAnimFinished.Subscribe([&](FragStorage*) { ++drops; });
  Frames(30);  // the tiles have flown in

  trunk->OnTriggerEnter(SlotCollider(other, 0));
  EXPECT_EQ(trunk->AmountCargo(), 2) << "another box's slot takes nothing";
  EXPECT_FALSE(other->Slots()[0]->inPlace);

  trunk->OnTriggerEnter(SlotCollider(mine, 1));
  trunk->OnTriggerEnter(SlotCollider(mine, 1));  // a filled slot takes no second tile
  EXPECT_EQ(trunk->AmountCargo(), 1);
  EXPECT_EQ(drops, 0);
  trunk->OnTriggerEnter(SlotCollider(mine, 2));
  EXPECT_EQ(trunk->AmountCargo(), 0);
  EXPECT_EQ(drops, 1) << "the last tile laid ends the trunk's drop";
  ASSERT_EQ(laidAt.size(), 2u);
  EXPECT_EQ(laidAt[0], Vec3(21, 0, 0)) << "raised with the slot's place";
  EXPECT_EQ(box->dropRenovFragCount, 1);
  EXPECT_NEAR(box->Gauge(), 2.f / 3.f, 1e-6f);
  // Each laid slot's key is written at once; the trunk's load is forgotten once it is empty.
  EXPECT_EQ(SlotKey(*mine->Slots()[1]).Get(), 1);
  EXPECT_EQ(SlotKey(*mine->Slots()[2]).Get(), 1);
  EXPECT_FALSE(SlotKey(*mine->Slots()[0]).Has());
  EXPECT_FALSE(keys::BoxIndex.Has());
  Frames(60);  // the tiles fly down onto their slots
  EXPECT_EQ(mine->Slots()[2]->transform().position(), Vec3(22, 0, 0));
}

TEST_F(RenovationParts, LaidSlotsComeBackFromTheirKeysAndAFreshRenovationForgetsStaleOnes) {
  RenovationFragManager* group = MakeGroup(4, 2'000'005'120);
  Frames(1);
  SlotKey(*group->Slots()[0]).Set(1);
  SlotKey(*group->Slots()[3]).Set(1);
  EXPECT_EQ(group->Load(), 2);
  EXPECT_EQ(group->FilledCount(), 2);
  EXPECT_TRUE(group->Slots()[0]->myRend->enabled()) << "a laid tile is visible";
  EXPECT_FALSE(group->Slots()[1]->myRend->enabled()) << "an empty slot is not";

  // The same slots in a later round of the levels: only the laid ones keep their keys.
  SlotKey(*group->Slots()[1]).Set(1);
  group->ClearSaved();
  EXPECT_FALSE(SlotKey(*group->Slots()[1]).Has());
  EXPECT_TRUE(SlotKey(*group->Slots()[0]).Has());
}

TEST_F(RenovationParts, TheEndBeginsOnlyWhenEveryBoxHasReportedAndTheProgressCountsEveryTile) {
  Trunk* trunk = MakeTrunk(100);
  GameObject* m = Make("RenovationManager");
  m->SetActive(false);
  auto* rm = m->AddComponent<RenovationManager>();
  const int sizes[] = {10, 12, 8};
  std::vector<FragsBox*> boxes;
  for (int i = 0; i < 3; ++i) {
    FragsBox* b = MakeBox(i, {MakeGroup(sizes[i], 2'000'000'001 + 10'000 * i)}, trunk);
    b->transform().SetParent(&m->transform());
    rm->fragsBoxes.emplace_back(b);
    boxes.push_back(b);
  }
  m->SetActive(true);
  Frames(1);
  rm->ActivateRenovationManager();
  EXPECT_EQ(rm->startRenovFragsCount, 30);
  for (int i = 0; i < 15; ++i) trunk->OnFragRenovation(Vec3(0));
  EXPECT_NEAR(rm->Progress(), 0.5f, 1e-6f);

  boxes[0]->OnRenovationEnd();
  boxes[1]->OnRenovationEnd();
  Frames(2);
  EXPECT_FALSE(rm->Ending()) << "one box is still open";
  boxes[2]->OnRenovationEnd();
  EXPECT_TRUE(rm->Ending());
}

TEST(RenovationContent, EveryLevelFromTheSecondHasAnAreaWhoseSlotsKeepClearOfTheFrags) {
  Engine e;
  GameLayers::Install();
  prefabs::RegisterLevelPrefabs(e);
  ContentScenes::Install(e, JUNK_CONTENT_DIR);
  ASSERT_TRUE(ContentScenes::LoadSceneList(e, JUNK_CONTENT_DIR));
  std::set<int32_t> slotIds;
  for (int level = 2; level <= 9; ++level) {
    const std::string name = "Level_" + std::to_string(level);
    SCOPED_TRACE(name);
    ASSERT_NE(e.scenes().LoadScene(name, LoadSceneMode::Single), nullptr);
    auto* rm = e.FindObjectOfType<RenovationManager>(true);
    ASSERT_NE(rm, nullptr);
    EXPECT_GE(rm->fragsBoxes.size(), 2u);
    EXPECT_TRUE(rm->trachCan);
    auto* starter = e.FindObjectOfType<RenovationStarter>(true);
    ASSERT_NE(starter, nullptr);
    EXPECT_TRUE(starter->car) << "the start zone's car is linked";
    int32_t highestFrag = 0;
    for (Frag* f : e.FindObjectsOfType<Frag>(true)) {
      if (f->renovFragManag) {
        EXPECT_GE(f->ID, prefabs::SlotIds::kFirst);
        EXPECT_TRUE(slotIds.insert(f->ID).second) << "slot id " << f->ID << " is used twice";
      } else {
        highestFrag = std::max(highestFrag, f->ID);
      }
    }
    EXPECT_LT(highestFrag, prefabs::SlotIds::kFirst);
    for (const Ref<FragsBox>& b : rm->fragsBoxes) EXPECT_GE(b->GetRenovFragsCount(), 10);
  }
}

}  // namespace
}  // namespace junk::test
