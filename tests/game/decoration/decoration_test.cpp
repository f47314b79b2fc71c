// The decoration stage on a small hand-built yard: a trunk the actor carries, the decoration
// car's bed, the pick-up zone and a few spots. The bed is filled in layers, boxes jump into the
// trunk faster and faster and the car leaves once the bed is empty, a spot takes one box and
// shows its piece, the keys bring filled spots and carried boxes back, and the stage finishes
// after the end panel. The shipped levels hold a decoration set per material.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/content_scenes.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/render_settings.h"
#include "engine/physics/physics.h"
#include "game/core/actor_control.h"
#include "game/core/layers.h"
#include "game/core/level_flow.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/decoration/decoration_starter.h"
#include "game/decoration/new_decor_item.h"
#include "game/decoration/new_decor_pos.h"
#include "game/prefabs/decoration_prefabs.h"
#include "game/prefabs/furniture_prefabs.h"
#include "game/prefabs/level_prefabs.h"
#include "game/renovation/renovation_car.h"
#include "game/renovation/renovation_manager.h"
#include "game/storage/frag.h"
#include "game/storage/trunk.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Plays the stage with its real starter, spots, trunk and counters, on parts made by the fixture
// or taken from the prefabs and shipped scenes. A box goes from the starter's container into the
// trunk and from there to a spot. Trigger handlers are called directly with the player's collider,
// so no actor has to walk. The shared counters carry the taken and all-placed events, and the
// level, its stage and the saved keys decide what is written and restored. Parts need a frame or
// two to start before they are used. Time moves in 5 ms steps, fine enough for the timing checks.
constexpr float kDecorStep = 1.f / 200.f;

/// The actor: it carries the trunk and stands for the player in the triggers.
struct DecorActor : Component, IGameActor {
  Ref<Trunk> trunk;
  Transform* CameraTarget() override { return &transform(); }
  Transform* ActorTransform() override { return &transform(); }
  // Boxes given to the actor land in the same trunk whose cargo the tests count.
  FragStorage* Storage() const override { return trunk.Get(); }
  void Reposition(const Vec3& p) override { transform().setPosition(p); }
};

// Sets up layers, level and an actor with a trunk, but no starter and no spots; tests add those
// through the helpers. SetUp can run again on a new engine, because it assigns every raw pointer
// below afresh.
class DecorationParts : public EngineTest {
 protected:
  void SetUp() override {
    GameLayers::Install();
    // The level number is part of the spot keys, which is why the tests read them back with
    // DecorInPos.Of(4, ...).
    E().Get<LevelFlow>().SetLevel(4);
    GameObject* a = Make("Actor");
    // Far from the yard around the origin, so the collider overlaps nothing there and a touch
    // happens when a test calls the handler.
    a->transform().setPosition({0, 0, -50});
    a->setTag("Player");
    playerCollider = a->AddComponent<BoxCollider>();
    playerCollider->setIsTrigger(true);
    actor = a->AddComponent<DecorActor>();
    GameObject* t = Make("Trunk", &a->transform());
    GameObject* c = Make("Container", &t->transform());
    trunk = t->AddComponent<Trunk>();
    trunk->container = c;
    trunk->MaxCargo = 30;
    actor->trunk = trunk;
    E().Get<ActorControl>().SetActor(actor);
  }

  /// A starter with `places` bed places 1 m apart along x and its box template, no car.
  DecorationStarter* MakeStarter(int places) {
    GameObject* s = Make("Starter");
    auto* starter = s->AddComponent<DecorationStarter>();
    GameObject* points = Make("Points", &s->transform());
    for (int i = 0; i < places; ++i) Make("Place", &points->transform())->transform().setLocalPosition({i * 1.f, 1, 0});
    starter->pointsForDecorBox = points;
    starter->conteinerForDecorBox = Make("Boxes", &s->transform());
    GameObject* templates = Make("Templates", &s->transform());
    // The box template sits under an inactive parent, so it stays out of the scene itself and
    // serves only for making copies.
    templates->SetActive(false);
    starter->decorBoxTemplate = prefabs::DecorBoxTemplate(E(), &templates->transform());
    GameObject* zone = Make("Zone", &s->transform());
    zone->SetActive(false);
    starter->DecorBoxGivTrigger = zone;
    return starter;
  }

  /// A set of `n` spots with their pieces (a spot, then its piece), shown so the spots start.
  std::vector<NewDecorPos*> MakeSpots(int n, bool show = true) {
    GameObject* set = Make("Set");
    // The set stays inactive while it is built, so no spot starts before its effect and its piece
    // are assigned. Showing the set then starts them together.
    set->SetActive(false);
    GameObject* fx = Make("Puff");
    fx->SetActive(false);
    auto* ps = fx->AddComponent<ParticleSystem>();
    std::vector<NewDecorPos*> spots;
    for (int i = 0; i < n; ++i) {
      GameObject* go = Make("Spot", &set->transform());
      go->AddComponent<BoxCollider>()->setIsTrigger(true);
      Make("Aura", &go->transform());
      auto* spot = go->AddComponent<NewDecorPos>();
      spot->FX_Paste = ps;
      // The piece is added right after its spot, so spot i is child 2 * i of the set. The saved
      // keys use that child index: the third spot is stored under 4, not 2.
      GameObject* piece = prefabs::MakeFurniture(E(), &set->transform(), prefabs::FurnitureKind::Sofa, 0);
      piece->transform().setLocalPosition({i * 4.f, 0, 10});
      spot->SetMyDecor(piece);
      spots.push_back(spot);
    }
    if (show) set->SetActive(true);
    return spots;
  }

  // True only if there is at least one renderer and none is disabled. An empty list counts as not
  // shown, so a spot that never collected its renderers cannot pass as showing its piece.
  static bool Shown(NewDecorPos* spot) {
    for (const Ref<MeshRenderer>& r : spot->decorRends)
      if (!r->enabled()) return false;
    return !spot->decorRends.empty();
  }
  void Seconds(float s) { E().StepSeconds(s, kDecorStep); }

  DecorActor* actor = nullptr;
  Trunk* trunk = nullptr;
  BoxCollider* playerCollider = nullptr;
};

TEST_F(DecorationParts, TheBedIsFilledInWholeLayersOverItsPlaces) {
  DecorationStarter* starter = MakeStarter(3);
  for (int material : {0, 1}) {
    SCOPED_TRACE("material " + std::to_string(material));
    starter->SpownDecorBox(7, material);
    Transform& boxes = starter->conteinerForDecorBox->transform();
    ASSERT_EQ(boxes.childCount(), 7);
    // Boxes 0-2 on the places, 3-5 one unit higher, 6 two units higher on place 0.
    const Vec3 want[7] = {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {0, 3, 0}};
    for (int i = 0; i < 7; ++i) {
      Transform* box = boxes.GetChild(i);
      EXPECT_NEAR(glm::distance(box->position(), want[i]), 0.f, 1e-4f) << "box " << i;
      EXPECT_EQ(box->localScale(), Vec3(0.7f, 1, 0.7f));
      const float yaw = box->localEulerAngles().y;
      // Angles may read back as 0 to 360, so a turn of -5 can come as 355; this maps it to -5
      // again before the range check.
      const float turn = yaw > 180 ? yaw - 360 : yaw;
      // The small slack absorbs rounding in the conversion to and from Euler angles at the lower
      // end of the range.
      EXPECT_GE(turn, -8.f - 1e-3f);
      EXPECT_LT(turn, 8.f);
      EXPECT_EQ(box->GetChild(material)->gameObject().activeSelf(), true);
      // Materials are 0 and 1, so 1 - material is the other wrapping. Exactly one of the two may
      // be active, or a box would show both papers.
      EXPECT_EQ(box->GetChild(1 - material)->gameObject().activeSelf(), false) << "one wrapping a box";
      EXPECT_NE(box->gameObject().GetComponent<Frag>(), nullptr) << "the trunk holds it as a frag";
      EXPECT_FALSE(box->gameObject().GetComponent<NewDecorItem>()->myCollider->enabled()) << "no touching in the bed";
    }
    // The loop runs over a copy of the child list, since destroying a box may change the list
    // itself. The frame after it clears the bed, so the next material counts its own 7 boxes.
    for (Transform* b : std::vector<Transform*>(boxes.children())) E().Destroy(&b->gameObject());
    Frames(1);
  }
}

TEST_F(DecorationParts, BoxesJumpIntoTheTrunkFasterAndFasterAndTheCarLeavesWhenTheBedIsEmpty) {
  // The shipped starter, with its car: the car should drive off once the bed is empty.
  prefabs::RegisterDecorationPrefabs(E());
  GameObject* go = E().Instantiate("DecorationStarter", nlohmann::json::object());
  auto* starter = go->GetComponent<DecorationStarter>();
  Frames(1);
  starter->SpownDecorBox(10, 0);
  starter->DecorBoxGivTrigger->SetActive(true);
  std::vector<double> takenAt;
  ScopedConnection taken =
      E().Get<DecorCounts>().OnTakeDecorBox.Subscribe([&] { takenAt.push_back(E().clock().time); });
  const double start = E().clock().time;
  starter->StartGiveBox();
  Seconds(2.3f);
  // The pause is 0.3 s four times, then 0.21 s four times, then 0.147 s: after every four pauses
  // it shrinks to 0.7 of its length. The tenth box therefore comes at 1.2 + 0.84 + 0.147 = 2.187
  // s.
  const float want[10] = {0, 0.3f, 0.6f, 0.9f, 1.2f, 1.41f, 1.62f, 1.83f, 2.04f, 2.187f};
  ASSERT_EQ(takenAt.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(takenAt[i] - start, want[i], 0.02) << "box " << i;
  EXPECT_EQ(trunk->AmountCargo(), 10);
  // The empty bed is noticed at about 2.187 + 0.147 = 2.334 s, so at 2.3 s the zone still shows
  // and at 2.5 s it is gone.
  EXPECT_TRUE(starter->ZoneShown()) << "one pause later the bed is found empty";
  Seconds(0.2f);
  EXPECT_FALSE(starter->ZoneShown()) << "the zone goes while the player still stands in it";
  Seconds(1.1f);
  // Leaving hides the car's parent, not the starter, so the rest of the stage can go on without
  // the car.
  EXPECT_FALSE(starter->car->transform().parent()->gameObject().activeSelf()) << "the car has driven off";
  EXPECT_TRUE(go->activeSelf()) << "the stage stays";
}

// What can be taken is outlined: the stage's parcels carry the rim; the locked car's teaser on
// a renovation level before the stage carries twenty parcels without it.
TEST_F(DecorationParts, TheStagesParcelsAreOutlinedAndTheLockedTeasersAreNot) {
  prefabs::RegisterDecorationPrefabs(E());
  struct Case {
    int level;
    int boxes;  // in the bed once the car has started (the teaser fills it itself)
    bool outlined;
  };
  for (const Case c : {Case{3, 20, false}, Case{4, 3, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    E().Get<LevelFlow>().SetLevel(c.level);
    GameObject* go = E().Instantiate("DecorationStarter", nlohmann::json::object());
    auto* starter = go->GetComponent<DecorationStarter>();
    Frames(1);
    if (c.outlined) starter->SpownDecorBox(c.boxes, 0);
    // Stops here on a wrong count, because the outline checks below would otherwise look at the
    // wrong boxes or at none.
    ASSERT_EQ(starter->BoxesInCar(), c.boxes);
    int parts = 0;
    for (Transform* box : starter->conteinerForDecorBox->transform().children())
      for (Transform* wrap : box->children()) {
        if (!wrap->gameObject().activeSelf()) continue;  // the other material's paper
        for (MeshRenderer* r : wrap->gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
          ++parts;
          EXPECT_EQ(r->sharedMaterial->GetFloat(kRimProperty, 0.f) > 0, c.outlined) << r->gameObject().name();
        }
      }
    // Guards against loops that found nothing to check: a box is made of several renderers, so
    // there must be more parts than boxes.
    EXPECT_GT(parts, c.boxes);
    E().Destroy(go);
    Frames(1);
  }
}

// The stage plays from its level on, but never where the renovation brings no decoration set:
// a teaser yard replayed past level 9 would otherwise wait for boxes that never come.
TEST_F(DecorationParts, TheStageIsAvailableOnlyFromItsLevelAndWhereTheRenovationBringsASet) {
  DecorationStarter* starter = MakeStarter(2);
  const int first = E().Get<LevelFlow>().LevelStartDecoration;
  auto* rm = E().CreateObject("Renovation")->AddComponent<RenovationManager>();
  struct Case {
    bool linked;
    bool withSet;
    int level;
    bool available;
  };
  // Without a linked renovation the level alone decides: the first level is open and the one
  // before it is not. With one linked, both rows are seven levels past the start, so only the set
  // makes the difference.
  for (const Case c : {Case{false, false, first, true}, Case{false, false, first - 1, false},
                       Case{true, true, first + 7, true}, Case{true, false, first + 7, false}}) {
    SCOPED_TRACE(testing::Message() << "linked " << c.linked << " set " << c.withSet << " level " << c.level);
    rm->newDecors.clear();
    if (c.withSet) rm->newDecors.emplace_back(E().CreateObject("Set"));
    starter->renovationManager = c.linked ? rm : nullptr;
    EXPECT_EQ(starter->Available(c.level), c.available);
  }
}

TEST_F(DecorationParts, LeavingTheZoneStopsTheGivingAndComingBackStartsItSlowAgain) {
  DecorationStarter* starter = MakeStarter(2);
  starter->SpownDecorBox(8, 0);
  starter->DecorBoxGivTrigger->SetActive(true);
  auto* zone = starter->DecorBoxGivTrigger->AddComponent<TakeDecorTrigger>();
  zone->decorationStarter = starter;
  zone->OnTriggerEnter(*playerCollider);
  Seconds(0.65f);  // boxes at 0, 0.3, 0.6
  EXPECT_EQ(trunk->AmountCargo(), 3);
  zone->OnTriggerExit(*playerCollider);
  // One second is longer than three pauses of 0.3 s, so giving that had not stopped would show up
  // in the count.
  Seconds(1.f);
  EXPECT_EQ(trunk->AmountCargo(), 3) << "nothing is given while the player is away";
  EXPECT_TRUE(starter->ZoneShown()) << "boxes are left: the zone stays";
  zone->OnTriggerEnter(*playerCollider);
  Seconds(0.35f);  // 0 and 0.3 again: the pause starts at 0.3 s with every giving
  EXPECT_EQ(trunk->AmountCargo(), 5);
  // Had the count of given boxes gone on from the first visit, the fifth box would have cut the
  // pause to 0.21 s.
  EXPECT_NEAR(starter->giveBoxDelay, 0.3f, 1e-6f);
}

TEST_F(DecorationParts, AFullTrunkLeavesTheBoxInTheBed) {
  DecorationStarter* starter = MakeStarter(1);
  // Set far above the load, so the refusal at 100 carried pieces does not come from MaxCargo but
  // from the trunk having no place left.
  trunk->MaxCargo = 1000;
  std::vector<Frag*> load;
  for (int i = 0; i < 100; ++i) load.push_back(Make("Carried")->AddComponent<Frag>());
  trunk->AddFrag(load);
  starter->SpownDecorBox(1, 0);
  auto* item = starter->conteinerForDecorBox->transform().GetChild(0)->gameObject().GetComponent<NewDecorItem>();
  // A refused take must change neither side: the trunk still holds 100 and the box is still
  // counted in the bed.
  EXPECT_FALSE(item->TakeBox());
  EXPECT_EQ(trunk->AmountCargo(), 100);
  EXPECT_EQ(starter->BoxesInCar(), 1);
}

TEST_F(DecorationParts, TheAuraRisesWithTheFirstBoxTakenAndBreathesOnlyOverEmptySpots) {
  std::vector<NewDecorPos*> spots = MakeSpots(2);
  Frames(2);
  for (NewDecorPos* s : spots) EXPECT_FALSE(s->AuraShown()) << "no box about yet";
  // Marks the spot as filled by hand, without a box, to see that the event skips it.
  spots[1]->inPos = true;
  E().Get<DecorCounts>().OnTakeDecorBox();
  EXPECT_TRUE(spots[0]->AuraShown());
  EXPECT_FALSE(spots[1]->AuraShown()) << "a filled spot stays dark";
  Transform* aura = spots[0]->transform().GetChild(0);
  // The aura starts flat and grows to a height of 0.5 within the first second. Breathing follows,
  // 2.5 s out and 2.5 s back, so the checks at 3.5 s and 6 s meet x at its two ends.
  EXPECT_NEAR(aura->localScale().y, 0.f, 1e-4f);
  Seconds(1.f);
  EXPECT_NEAR(aura->localScale().y, 0.5f, 1e-3f);
  Seconds(2.5f);
  EXPECT_NEAR(aura->localScale().x, 1.05f, 1e-3f) << "breathed out";
  Seconds(2.5f);
  EXPECT_NEAR(aura->localScale().x, 1.f, 1e-3f) << "and in again";
  E().Get<DecorCounts>().OnTakeDecorBox();
  EXPECT_NEAR(aura->localScale().x, 1.f, 1e-2f) << "a second box does not start it again";
}

TEST_F(DecorationParts, ASpotTakesOneBoxShowsItsPieceAndCountsTheProgress) {
  DecorationStarter* starter = MakeStarter(3);
  std::vector<NewDecorPos*> spots = MakeSpots(3);
  Frames(2);
  DecorCounts& counts = E().Get<DecorCounts>();
  // The spots add themselves to the counter when they start, so the frames above must have run
  // first.
  ASSERT_EQ(counts.newDecorStartCount, 3);
  for (NewDecorPos* s : spots) EXPECT_FALSE(Shown(s)) << "the piece waits for its box";

  spots[0]->OnTriggerEnter(*playerCollider);
  EXPECT_FALSE(spots[0]->inPos) << "an empty trunk drops nothing";

  starter->SpownDecorBox(3, 0);
  // Puts the boxes straight into the trunk, without the zone and its pauses.
  starter->LoadTakenBox(3);
  Seconds(0.1f);
  ASSERT_EQ(trunk->AmountCargo(), 3);
  EXPECT_EQ(keys::DecorBoxCount.Get(), 0) << "outside the stage nothing is written";
  // From here on drops are written to the store; before this the key stayed 0 although three boxes
  // were carried.
  E().Get<LevelFlow>().SetLevelStage(LevelStage::Decoration);

  int placed = 0;
  // The flag tells a set completed in play from one restored by a load; here each spot is filled
  // by a touch, so it must be false.
  ScopedConnection done = counts.AllPlaced.Subscribe([&](bool restored) {
    EXPECT_FALSE(restored);
    ++placed;
  });
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("spot " + std::to_string(i));
    spots[i]->OnTriggerEnter(*playerCollider);
    EXPECT_TRUE(spots[i]->inPos);
    // Written with the drop: the spot is filled and the box is gone from the trunk's count.
    EXPECT_EQ(keys::DecorInPos.Of(4, 2 * i).Get(), 1);
    EXPECT_EQ(keys::DecorBoxCount.Get(), 2 - i);
    // Touched again while the first box is still on its way: inPos is set at the drop, not at the
    // landing, and that is what keeps a second box in the trunk.
    spots[i]->OnTriggerEnter(*playerCollider);
    EXPECT_EQ(trunk->AmountCargo(), 2 - i) << "a filled spot takes no second box";
    // The box needs this time to land; only the landed box is checked for the shown piece, the
    // disabled collider and the lowered count.
    Seconds(0.2f);
    EXPECT_TRUE(Shown(spots[i]));
    EXPECT_FALSE(spots[i]->GetComponent<Collider>()->enabled());
    EXPECT_EQ(counts.newDecorCount, 2 - i);
    EXPECT_EQ(E().Get<RunStats>().decorItemsPlaced, i + 1);
  }
  EXPECT_EQ(placed, 1);
}

TEST_F(DecorationParts, TheLastPieceEndsTheStageAfterTheEndPanel) {
  DecorationStarter* starter = MakeStarter(1);
  std::vector<NewDecorPos*> spots = MakeSpots(1);
  Frames(2);
  starter->StartDecoration(1, 0);
  EXPECT_EQ(E().Get<LevelFlow>().GetLevelStage(), LevelStage::Decoration);
  int finished = 0;
  ScopedConnection f = starter->Finished.Subscribe([&] { ++finished; });
  starter->LoadTakenBox(1);
  Seconds(0.1f);
  spots[0]->OnTriggerEnter(*playerCollider);
  Seconds(0.2f);  // the box has arrived
  ASSERT_TRUE(starter->Ending());
  // By now 3.1 s have passed since the drop and the stage is still open, so the 3 s run from the
  // arrival of the box.
  Seconds(2.9f);
  EXPECT_EQ(finished, 0) << "the panel shows for 2.5 s, the exit opens at 3 s";
  Seconds(0.2f);
  EXPECT_EQ(finished, 1);
}

TEST_F(DecorationParts, AResumedStageBringsBackFilledSpotsAndCarriedBoxes) {
  struct Case {
    std::vector<int> filled;  // spots saved as filled
    int carried;              // "DecorBoxCount"
    // The trunk gets the smaller of the carried count and the spots left, and the car gets the
    // rest. With one of three spots filled and 9 carried, 2 go to the trunk and 0 to the car.
    int inCar, inTrunk;
    bool finished;
  } cases[] = {
      {{0, 1}, 1, 0, 1, false},  // the last box straight into the trunk
      {{0}, 0, 2, 0, false},
      {{1}, 9, 0, 2, false},  // more carried than spots left: the spots decide
      {{0, 1, 2}, 0, 0, 0, true},  // every spot filled: the exit opens while loading
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("filled " + std::to_string(c.filled.size()) + ", carried " + std::to_string(c.carried));
    // The old engine is destroyed before the new one is made, and with it the objects the fixture
    // points to. SetUp must follow at once to point actor, trunk and collider at the new ones.
    engine.reset();  // every case on a fresh store
    engine = std::make_unique<Engine>();
    SetUp();
    E().Get<LevelFlow>().SetLevelStage(LevelStage::Decoration);
    // The keys are written before the set is shown, because the spots take their saved state when
    // they come up.
    for (int i : c.filled) keys::DecorInPos.Of(4, 2 * i).Set(1);
    keys::DecorBoxCount.Set(c.carried);
    DecorationStarter* starter = MakeStarter(3);
    std::vector<NewDecorPos*> spots = MakeSpots(3, false);
    int finished = 0;
    // Subscribed before Load, since with every spot filled the stage finishes during the load and
    // a later listener would miss it.
    ScopedConnection f = starter->Finished.Subscribe([&] { ++finished; });
    spots[0]->transform().parent()->gameObject().SetActive(true);  // the renovation's load shows the set
    starter->Load(0);
    Seconds(0.2f);
    for (int i = 0; i < 3; ++i) {
      const bool saved = std::find(c.filled.begin(), c.filled.end(), i) != c.filled.end();
      EXPECT_EQ(spots[i]->inPos, saved) << "spot " << i;
      EXPECT_EQ(Shown(spots[i]), saved) << "spot " << i;
    }
    EXPECT_EQ(starter->BoxesInCar(), c.inCar);
    EXPECT_EQ(trunk->AmountCargo(), c.inTrunk);
    EXPECT_EQ(finished, c.finished ? 1 : 0);
    if (!c.finished) {
      // A saved count that was too high is corrected as well: the 9 of the third case must read 2
      // after the load.
      EXPECT_EQ(keys::DecorBoxCount.Get(), c.inTrunk) << "the carried count stays current";
    }
    for (int i : c.filled) EXPECT_EQ(keys::DecorInPos.Of(4, 2 * i).Get(), 1) << "a restored spot keeps its key";
  }
}

TEST_F(DecorationParts, ABoxDroppedWithoutAPlaceGoesBackAndIsTakenAgainOnTouch) {
  DecorationStarter* starter = MakeStarter(1);
  starter->SpownDecorBox(1, 0);
  Transform* box = starter->conteinerForDecorBox->transform().GetChild(0);
  Frames(1);  // the box has started: its pose in the bed is where it goes back to
  const Vec3 home = box->position();
  auto* item = box->gameObject().GetComponent<NewDecorItem>();
  ASSERT_TRUE(item->TakeBox());
  // Gives the jump into the trunk time to end before the box is dropped again.
  Frames(30);
  bool called = false;
  trunk->Drop_Decor(Vec3(5, 0, 5), false, [&] { called = true; });
  Seconds(0.3f);
  // The box found no place, so the callback passed with the drop must not run; a caller may not
  // take it as a sign that the box has left the trunk.
  EXPECT_FALSE(called);
  EXPECT_EQ(trunk->AmountCargo(), 0);
  EXPECT_NEAR(glm::distance(box->position(), home), 0.f, 1e-4f);
  EXPECT_TRUE(item->myCollider->enabled()) << "it can be touched again";
  item->OnTriggerEnter(*playerCollider);
  EXPECT_EQ(trunk->AmountCargo(), 1) << "touching it takes it back into the trunk";
  EXPECT_FALSE(item->myCollider->enabled());
}

TEST(DecorationContent, EveryDecorationLevelHasASetPerMaterialAndALinkedCar) {
  Engine e;
  GameLayers::Install();
  prefabs::RegisterLevelPrefabs(e);
  ContentScenes::Install(e, JUNK_CONTENT_DIR);
  ASSERT_TRUE(ContentScenes::LoadSceneList(e, JUNK_CONTENT_DIR));
  for (int level = 4; level <= 9; ++level) {
    const std::string name = "Level_" + std::to_string(level);
    SCOPED_TRACE(name);
    // Single mode replaces the level loaded before, so the searches below find this level's
    // objects. They pass true to include inactive ones.
    ASSERT_NE(e.scenes().LoadScene(name, LoadSceneMode::Single), nullptr);
    auto* rm = e.FindObjectOfType<RenovationManager>(true);
    ASSERT_NE(rm, nullptr);
    auto* starter = e.FindObjectOfType<DecorationStarter>(true);
    ASSERT_NE(starter, nullptr);
    EXPECT_EQ(rm->decorationStarter.Get(), starter);
    ASSERT_TRUE(starter->car);
    EXPECT_EQ(starter->car->unlockIndex, 1);
    // One set for each of the two materials, which the starter tells apart as 0 and 1.
    ASSERT_EQ(rm->newDecors.size(), 2u);
    for (const Ref<GameObject>& set : rm->newDecors) {
      ASSERT_TRUE(set);
      const Transform& t = set->transform();
      // Children must come in pairs of spot and piece. An odd count would shift the pairs after
      // the gap, and with them the child indexes used in the saved keys.
      EXPECT_EQ(t.childCount() % 2, 0);
      EXPECT_GE(t.childCount() / 2, 4);
      for (int i = 0; i < t.childCount(); i += 2) {
        auto* spot = t.GetChild(i)->gameObject().GetComponent<NewDecorPos>();
        ASSERT_NE(spot, nullptr) << "child " << i;
        // The spot must be linked to the child right after it, the same order the fixture builds
        // by hand.
        EXPECT_EQ(spot->myDecor.Get(), &t.GetChild(i + 1)->gameObject());
      }
    }
  }
}

}  // namespace
}  // namespace junk::test
