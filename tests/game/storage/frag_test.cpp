// A frag's life through the real loop: scrape, fade or lump, collectable, take, restore.
#include <algorithm>

#include "storage_fixture.h"

namespace junk::test {
namespace {

class FragTest : public StorageTest {};

TEST_F(FragTest, SmallDefaultFragIsCollectableAndRecordedWithinTheScrapeCall) {
  auto* m = MakeManager(FragScrapeType::Default);
  Frag* f = MakeFrag(Vec3(0, 1, 0), Vec3(0.9f, 0.3f, 0.2f), 12);
  Frames(1);
  f->Init(m, false, 3.f);
  f->OnScrape();

  EXPECT_TRUE(f->IsSmall());
  EXPECT_EQ(f->gameObject().tag(), FragTags::kCollect);
  EXPECT_EQ(f->gameObject().layer(), GameLayers::kCollectFrag);
  EXPECT_EQ(f->myRend->sharedMaterial, endMaterial);
  EXPECT_EQ(f->myRend->EffectiveColor(MaterialProps::kColor), endMaterial->color());
  FragSaveData d = FragSaveLoad::GetData(12);
  EXPECT_EQ(d.Id, 12);
  EXPECT_EQ(d.State, FragSaveState::idle);
  EXPECT_NEAR(d.Position.y, 1.f, 1e-4f);
}

TEST_F(FragTest, LargeDefaultFragFadesForASecondAndIsRecordedThreeSecondsLater) {
  auto* m = MakeManager(FragScrapeType::Default);
  Frag* f = MakeFrag(Vec3(0, 2, 0), Vec3(1.5f, 0.5f, 1.f), 7);
  Frames(1);
  f->Init(m, false, 3.f);
  f->OnScrape();
  EXPECT_FALSE(f->IsSmall());
  EXPECT_EQ(f->gameObject().tag(), FragTags::kIdle);
  EXPECT_FALSE(f->myRigitbody->isKinematic());  // it falls

  Frames(30);  // half way through the fade
  EXPECT_EQ(f->gameObject().tag(), FragTags::kIdle);
  const Color mid = f->myRend->EffectiveColor(MaterialProps::kColor);
  EXPECT_GT(mid.r, startMaterial->color().r);
  EXPECT_LT(mid.r, endMaterial->color().r);

  Frames(32);
  EXPECT_EQ(f->gameObject().tag(), FragTags::kCollect);
  EXPECT_EQ(f->myRend->sharedMaterial, endMaterial);
  EXPECT_EQ(FragSaveLoad::GetData(7).Id, 0);  // not yet recorded
  EXPECT_LT(f->transform().position().y, 1.f);  // it came down onto the floor

  Frames(181);
  EXPECT_EQ(FragSaveLoad::GetData(7).State, FragSaveState::idle);
  EXPECT_FALSE(f->myRigitbody);  // the body is gone: it stays where it lies
}

TEST_F(FragTest, RoundFragIsNotCollectableForTwoSeconds) {
  auto* m = MakeManager(FragScrapeType::Round);
  m->scaleAfterDrag = true;
  Frag* f = MakeFrag(Vec3(0, 0.3f, 0), Vec3(1.5f, 0.5f, 1.f), 3);
  Trunk* trunk = MakeTrunk(Vec3(10, 1, 0));
  Frames(1);
  f->Init(m, false, 3.f);
  f->OnScrape();
  ASSERT_TRUE(f->RoundModel());

  // The trunk passes over it while it is still falling.
  trunk->transform().setPosition(Vec3(0, 1, 0));
  Frames(30);
  EXPECT_EQ(trunk->AmountCargo(), 0);
  EXPECT_EQ(f->gameObject().tag(), FragTags::kIdle);
  // The lump has grown and the frag's own mesh is hidden.
  EXPECT_NEAR(f->RoundModel()->transform().localScale().y, 1.2f, 1e-4f);
  EXPECT_FALSE(f->myRend->enabled());

  Frames(92);  // past 2 s
  EXPECT_EQ(f->gameObject().tag(), FragTags::kCollect);
  EXPECT_EQ(FragSaveLoad::GetData(3).State, FragSaveState::idle);
  const Vec3 s = f->transform().localScale();
  EXPECT_NEAR(s.x, 1.5f, 1e-3f);
  EXPECT_NEAR(s.y, 0.4f, 1e-3f);

  // Walking off and back on picks it up now.
  trunk->transform().setPosition(Vec3(10, 1, 0));
  Frames(3);
  trunk->transform().setPosition(Vec3(0, 1, 0));
  Frames(3);
  EXPECT_EQ(trunk->AmountCargo(), 1);
}

TEST_F(FragTest, TakingAFragMidScrapeStopsTheRoutine) {
  auto* m = MakeManager(FragScrapeType::Default);
  Frag* f = MakeFrag(Vec3(0, 1, 0), Vec3(1.5f, 0.5f, 1.f), 21);
  Frames(1);
  f->Init(m, false, 3.f);
  f->OnScrape();
  Frames(70);  // collectable, in the 3 s wait before its record
  ASSERT_EQ(f->gameObject().tag(), FragTags::kCollect);
  f->OnTake();
  EXPECT_FALSE(f->scrapingCorutine.Running());
  EXPECT_FALSE(f->myCollider->enabled());
  Frames(1);
  EXPECT_FALSE(f->myRigitbody);  // OnTake, not the routine, removed the body
  Frames(200);
  // The routine never reached its own record; the take made one, so a restart finds the frag
  // in the trunk rather than back on its car.
  EXPECT_EQ(FragSaveLoad::GetData(21).State, FragSaveState::inBag);
  EXPECT_EQ(std::count_if(FragSaveLoad::Records().begin(), FragSaveLoad::Records().end(),
                          [](const FragSaveData& r) { return r.Id == 21; }),
            1);
}

TEST_F(FragTest, TakeUpdatesTheRecordByRemovalMark) {
  struct Case {
    bool willRemoved;
    FragSaveState expected;
  };
  for (Case c : {Case{false, FragSaveState::inBag}, Case{true, FragSaveState::delete_}}) {
    SCOPED_TRACE(c.willRemoved);
    auto* m = MakeManager(FragScrapeType::Default, !c.willRemoved);
    Frag* f = MakeFrag(Vec3(0, 1, 0), Vec3(0.5f, 0.3f, 0.2f), 40 + c.willRemoved);
    Frames(1);
    f->Init(m, c.willRemoved, 3.f);
    f->OnScrape();  // small: recorded at once
    f->OnTake();
    EXPECT_EQ(FragSaveLoad::GetData(f->Id()).State, c.expected);
  }
}

TEST_F(FragTest, RestoreFromTheRegistry) {
  auto* m = MakeManager(FragScrapeType::Round);
  m->scaleAfterDrag = true;
  Trunk* trunk = MakeTrunk(Vec3(20, 1, 0));
  const Vec3 saved(4, 0.2f, -3);
  FragSaveLoad::AddData(FragSaveData(1, saved, Euler(0, 90, 0), FragSaveState::idle));
  FragSaveLoad::AddData(FragSaveData(2, Vec3(0), QuatIdentity(), FragSaveState::inBag));
  FragSaveLoad::AddData(FragSaveData(3, Vec3(0), QuatIdentity(), FragSaveState::delete_));
  Frag* lying = MakeFrag(Vec3(0, 1, 0), Vec3(1.5f, 0.5f, 1), 1);
  Frag* carried = MakeFrag(Vec3(2, 1, 0), Vec3(1.5f, 0.5f, 1), 2);
  Frag* sold = MakeFrag(Vec3(-2, 1, 0), Vec3(1.5f, 0.5f, 1), 3);
  Frag* fresh = MakeFrag(Vec3(-4, 1, 0), Vec3(1.5f, 0.5f, 1), 4);
  Ref<Frag> soldRef(sold);
  Frames(1);
  for (Frag* f : {lying, carried, sold, fresh}) f->Init(m, false, 3.f);
  Frames(5);  // under 0.1 s: nothing restored yet
  EXPECT_EQ(lying->gameObject().tag(), FragTags::kGround);
  Frames(3);

  EXPECT_EQ(lying->gameObject().tag(), FragTags::kCollect);
  EXPECT_NEAR(Distance(lying->transform().position(), saved), 0, 1e-4f);
  ASSERT_TRUE(lying->RoundModel());
  EXPECT_NEAR(lying->RoundModel()->transform().localScale().y, 1.2f, 1e-4f);
  EXPECT_NEAR(lying->transform().localScale().y, 0.5f, 1e-4f);
  EXPECT_TRUE(lying->myRigitbody->isKinematic());

  EXPECT_EQ(trunk->AmountCargo(), 1);
  EXPECT_EQ(trunk->GetFrag(0), carried);
  EXPECT_FALSE(soldRef);
  EXPECT_EQ(fresh->gameObject().tag(), FragTags::kGround);  // no record: as authored
}

TEST_F(FragTest, RendererBoundsFollowTheTransform) {
  auto* go = Make("Box");
  go->transform().setLocalScale(Vec3(0.9f, 0.3f, 0.2f));
  go->transform().setEulerAngles(Vec3(0, 90, 0));
  auto* r = go->AddComponent<MeshRenderer>(MeshKind::Box);
  const Vec3 size = RendererBounds(*r).size();
  EXPECT_NEAR(size.x, 0.2f, 1e-4f);
  EXPECT_NEAR(size.z, 0.9f, 1e-4f);
  r->mesh = MeshKind::Cylinder;
  EXPECT_NEAR(RendererBounds(*r).size().y, 0.6f, 1e-4f);
}

}  // namespace
}  // namespace junk::test
