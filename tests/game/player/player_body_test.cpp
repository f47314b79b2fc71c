// The jointed body: its looks, swapping them, and the effects on a dressed body.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/anim/pose.h"
#include "game/player/body_looks.h"
#include "game/player/human_ik.h"
#include "game/player/player_body.h"
#include "tests/game/player/player_fixture.h"

namespace junk::test {
namespace {

// The looks the skin catalogue names.
const std::vector<std::pair<SkinCategory, std::vector<std::string>>> kCatalogue = {
    {SkinCategory::Head,
     {"head.default", "head.cap", "head.hard_hat", "head.beanie", "head.long_hair", "head.cowboy_hat",
      "head.headphones", "head.mohawk"}},
    {SkinCategory::Torso,
     {"torso.default", "torso.vest", "torso.overalls", "torso.hoodie", "torso.tank_top", "torso.jacket", "torso.plaid"}},
    {SkinCategory::Pants,
     {"pants.default", "pants.shorts", "pants.work", "pants.joggers", "pants.overall_legs", "pants.camo",
      "pants.rolled"}},
};

// Builds a body on an empty object for each test and lets one frame pass before the test looks at
// it.
class PlayerBodyTest : public EngineTest {
 protected:
  void SetUp() override {
    E().Batch([&] { body = PlayerBody::Build(*Make("Model")); });
    Frames(1);
  }
  std::vector<MeshRenderer*> All() const { return body->gameObject().GetComponentsInChildren<MeshRenderer>(); }
  PlayerBody* body = nullptr;
};

TEST_F(PlayerBodyTest, WearsEveryCatalogueLookAndOnlyInItsOwnCategory) {
  ASSERT_TRUE(body->rig().complete());
  // kDefaultLooks is indexed by the category's number, so its order has to match the enum.
  for (int c = 0; c < kSkinCategoryCount; ++c)
    EXPECT_EQ(body->Worn(static_cast<SkinCategory>(c)), PlayerBody::kDefaultLooks[c]);
  for (const auto& [category, ids] : kCatalogue)
    for (const std::string& id : ids) {
      SCOPED_TRACE(id);
      EXPECT_TRUE(body->HasPart(category, id));
      // The same id asked for in the other categories must be refused, so a part cannot end up in
      // the wrong place.
      for (int other = 0; other < kSkinCategoryCount; ++other)
        if (static_cast<SkinCategory>(other) != category) {
          EXPECT_FALSE(body->HasPart(static_cast<SkinCategory>(other), id));
        }
      // The swap shows at once: Worn and LookRenderers are read without stepping a frame.
      body->Wear(category, id);
      EXPECT_EQ(body->Worn(category), id);
      EXPECT_FALSE(body->LookRenderers(category).empty());
    }
}

TEST_F(PlayerBodyTest, LooksOfACategoryAllDiffer) {
  // Same parts in the same colours would be the same look under two names.
  for (const auto& [category, ids] : kCatalogue) {
    // A new set for each category, so a head and a torso are not compared with each other.
    std::set<std::string> seen;
    for (const std::string& id : ids) {
      const BodyLook* look = FindBodyLook(category, id);
      ASSERT_NE(look, nullptr) << id;
      // Joins mesh, colour, width and height of each part in order. Depth and placement are left
      // out, so two looks that differ only in those count as the same.
      std::string signature;
      for (const LookPart& p : look->parts)
        signature += std::to_string(static_cast<int>(p.mesh)) + std::to_string(p.rgba) + std::to_string(p.size.x) +
                     std::to_string(p.size.y) + ";";
      // insert reports false when the signature is already in the set.
      EXPECT_TRUE(seen.insert(signature).second) << id << " looks like another " << static_cast<int>(category);
    }
  }
}

TEST_F(PlayerBodyTest, ASwapReplacesExactlyThatCategorysMeshes) {
  const std::pair<SkinCategory, const char*> swaps[] = {
      {SkinCategory::Head, "head.cowboy_hat"}, {SkinCategory::Torso, "torso.overalls"}, {SkinCategory::Pants, "pants.work"}};
  for (const auto& [category, id] : swaps) {
    SCOPED_TRACE(id);
    // Taken again in every round, because the swaps add up on the same body.
    std::array<std::vector<MeshRenderer*>, kSkinCategoryCount> before;
    for (int c = 0; c < kSkinCategoryCount; ++c) before[c] = body->LookRenderers(static_cast<SkinCategory>(c));
    // The details slot belongs to no look and has to come through each swap untouched.
    const std::vector<MeshRenderer*> skin = body->SlotRenderers(PlayerBody::kDetailsSlot);
    const size_t total = All().size();

    body->Wear(category, id);
    const std::vector<MeshRenderer*> now = body->LookRenderers(category);
    // None of the new renderers may be one the old look used: the parts are replaced, not
    // recoloured.
    for (MeshRenderer* r : now)
      EXPECT_EQ(std::count(before[static_cast<int>(category)].begin(), before[static_cast<int>(category)].end(), r), 0);
    for (int c = 0; c < kSkinCategoryCount; ++c)
      if (c != static_cast<int>(category)) {
        EXPECT_EQ(body->LookRenderers(static_cast<SkinCategory>(c)), before[c]);
      }
    EXPECT_EQ(body->SlotRenderers(PlayerBody::kDetailsSlot), skin);
    // Going from a look of three meshes to one of five must raise the total by two. It is checked
    // before any frame has passed, so the old meshes must already be out of reach right after
    // Wear.
    EXPECT_EQ(All().size(), total - before[static_cast<int>(category)].size() + now.size());
    Frames(1);  // the old look is gone for good
    EXPECT_EQ(All().size(), total - before[static_cast<int>(category)].size() + now.size());
  }
}

TEST_F(PlayerBodyTest, AnUnknownPartLeavesTheBodyAsItIs) {
  const std::vector<MeshRenderer*> before = All();
  // An id that is nowhere, a real id under the wrong category, an empty id, a real id in capitals,
  // and a category number that does not exist.
  const std::pair<SkinCategory, const char*> unknown[] = {
      {SkinCategory::Head, "head.top_hat"}, {SkinCategory::Head, "torso.vest"}, {SkinCategory::Pants, ""},
      {SkinCategory::Torso, "TORSO.VEST"}, {static_cast<SkinCategory>(7), "head.cap"}};
  for (const auto& [category, id] : unknown) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(body->HasPart(category, id));
    body->Wear(category, id);
    Frames(1);
    // Compares the renderers themselves, so even taking a look off and putting the same one back
    // on would fail.
    EXPECT_EQ(All(), before);
  }
  for (int c = 0; c < kSkinCategoryCount; ++c)
    EXPECT_EQ(body->Worn(static_cast<SkinCategory>(c)), PlayerBody::kDefaultLooks[c]);
}

// The effects on a dressed player: every look flashes on an upgrade, the skin and the shirt
// redden with effort, and a look put on meanwhile keeps its own colours.
class DressedPlayerTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    E().Batch([&] { dressed = PlayerBody::Build(*Make("Dressed", &player->transform())); });
    // Points the effects at this body, so that the flash and the reddening act on it.
    fx->body = dressed;
    Frames(1);
  }
  PlayerBody* dressed = nullptr;
};

TEST_F(DressedPlayerTest, UpgradeFlashesEveryLookForAQuarterSecond) {
  trunk->OnUpgraded();
  // About 0.13 seconds, well inside the quarter second.
  Frames(8);
  for (int slot : PlayerFX::kGlowSlots)
    for (MeshRenderer* r : dressed->SlotRenderers(slot)) EXPECT_GT(r->material().GetColor(MaterialProps::kEmission).r, 0.5f);
  dressed->Wear(SkinCategory::Head, "head.cap");  // a look put on mid-flash flashes too
  Frames(1);
  for (MeshRenderer* r : dressed->LookRenderers(SkinCategory::Head))
    EXPECT_GT(r->material().GetColor(MaterialProps::kEmission).r, 0.f);
  // 19 frames in all, about 0.32 seconds, so the flash has ended and the emission must be exactly
  // black again.
  Frames(10);
  for (int slot : PlayerFX::kGlowSlots)
    for (MeshRenderer* r : dressed->SlotRenderers(slot))
      EXPECT_EQ(r->material().GetColor(MaterialProps::kEmission), Color::Black());
}

TEST_F(DressedPlayerTest, EffortReddensSkinAndShirtUntilTheSpeedRecovers) {
  // Held through Ref because changing the shirt below destroys some of these renderers; each is
  // stored with the colour it must return to.
  std::vector<std::pair<Ref<MeshRenderer>, Color>> reddening;
  for (MeshRenderer* r : dressed->SlotRenderers(PlayerBody::kSkinSlot)) reddening.emplace_back(r, r->material().color());
  // The skin slot covers the shirt and the bare skin, so it must hold more than the torso look
  // alone.
  ASSERT_GT(reddening.size(), dressed->LookRenderers(SkinCategory::Torso).size());
  // A low speed stands for effort; after 12 frames the colour must be fully red, not partway.
  data->MoveSpeed = 2.5f;
  Frames(12);
  for (auto& [r, own] : reddening) EXPECT_EQ(r->material().color(), Color::Red());
  // The new shirt goes on while the skin is red, and must not pick the red up.
  dressed->Wear(SkinCategory::Torso, "torso.vest");
  Frames(1);
  for (MeshRenderer* r : dressed->LookRenderers(SkinCategory::Torso)) EXPECT_NE(r->material().color(), Color::Red());
  // Back to a speed at which the red fades away.
  data->MoveSpeed = 13;
  Frames(14);
  EXPECT_FALSE(fx->isRed);
  int back = 0;
  for (auto& [r, own] : reddening)
    if (MeshRenderer* m = r.Get()) {  // the old shirt is gone
      EXPECT_EQ(m->material().color(), own);
      ++back;
    }
  // The slot now holds the skin and the new vest; taking the vest away leaves the bare skin, which
  // is exactly what must have returned to its own colour.
  EXPECT_EQ(back, static_cast<int>(dressed->SlotRenderers(PlayerBody::kSkinSlot).size() -
                                   dressed->LookRenderers(SkinCategory::Torso).size()));
}

TEST_F(DressedPlayerTest, TheControllerHearsWhatTheHandsHold) {
  // The mode alone is not enough: with the hands' IK off both flags must be false, whichever mode
  // is set.
  struct Case {
    HandIKMode mode;
    bool ik, scraping, carrying;
  } cases[] = {{HandIKMode::Scrape, true, true, false},
               {HandIKMode::Scrape, false, false, false},
               {HandIKMode::Tile, true, false, true},
               {HandIKMode::Tile, false, false, false}};
  for (const Case& c : cases) {
    // The same player goes through all rows, so each row also has to clear what the row before it
    // set.
    animator->SwitchHandIKMode(c.mode);
    animator->EnableHendIK = c.ik;
    Frames(2);
    EXPECT_EQ(anim->GetBool("scraping"), c.scraping);
    EXPECT_EQ(anim->GetBool("carrying"), c.carrying);
  }
}

}  // namespace
}  // namespace junk::test

namespace junk::test {
namespace {

// HumanIK hands its targets to the controller's IK pass, and a posed body follows them.
TEST_F(PlayerBodyTest, HumanIKPutsLimbsAndBodyOnItsTargets) {
  auto* anim = body->gameObject().AddComponent<Animator>();
  // One plain looping state gives the animator something to play under the IK.
  anim->AddState({"Idle", 1.f, true, "", {}});
  GameObject* hand = Make("Hand");
  GameObject* foot = Make("Foot");
  GameObject* hips = Make("Hips");
  // The three points have to lie within the limbs' reach, or the joints could not meet them as
  // closely as asked below.
  hand->transform().setPosition({0.25f, 1.1f, 0.35f});
  foot->transform().setPosition({-0.12f, 0.25f, 0.25f});
  hips->transform().setPosition({0, 0.78f, 0.02f});
  HumanIK* ik = nullptr;
  E().Batch([&] {
    ik = body->gameObject().AddComponent<HumanIK>();
    // Only three points are given; the limbs without one must get no goal.
    ik->rightHendPoint = hand;
    ik->leftFootPoint = foot;
    ik->bodyPoint = hips;
    body->gameObject().AddComponent<CharacterPose>();
  });
  Frames(2);
  // IKPosition gives a value that may be empty, hence the star here and the plain truth test for
  // the left hand.
  EXPECT_EQ(*anim->IKPosition(IKGoal::RightHand), hand->transform().position());
  EXPECT_FALSE(anim->IKPosition(IKGoal::LeftHand));
  // The first check covered the goal handed over; this one covers the joint itself, after the pose
  // was solved.
  EXPECT_NEAR(Distance(body->rig()[HumanJoint::HandR]->position(), hand->transform().position()), 0, 1e-3f);
  EXPECT_NEAR(Distance(body->rig()[HumanJoint::FootL]->position(), foot->transform().position()), 0, 1e-3f);
  EXPECT_NEAR(Distance(body->rig()[HumanJoint::Pelvis]->position(), hips->transform().position()), 0, 1e-4f);
  // Switching the component off has to withdraw its goals, not leave the last ones in force.
  ik->setEnabled(false);
  Frames(1);
  EXPECT_FALSE(anim->IKPosition(IKGoal::RightHand));
}

}  // namespace
}  // namespace junk::test
