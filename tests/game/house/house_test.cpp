// The house on the shipped scene: its rooms go locked -> unlocked -> scraping -> floor choice
// -> tiling -> furniture -> restored, unlocking asks for an index some room has, the bar jumps
// and runs down when the junk is cleared, each step comes back from the store as a fresh load
// finds it, and a front wall sinks once however often the player steps behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/camera/camera.h"
#include "engine/camera/camera_rig.h"
#include "engine/camera/framing.h"
#include "engine/input/input.h"
#include "engine/content/content_scenes.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "game/core/layers.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/core/strings.h"
#include "game/decoration/decor_place_holder.h"
#include "game/decoration/new_decor_item.h"
#include "game/decoration/new_decor_pos.h"
#include "game/house/house_manager.h"
#include "game/player/camera_controller.h"
#include "game/prefabs/house_prefabs.h"
#include "game/prefabs/level_prefabs.h"
#include "game/renovation/frags_box.h"
#include "game/renovation/renovation_frag_manager.h"
#include "game/scraping/scrape_frag_manager.h"
#include "game/storage/frag_save.h"
#include "game/storage/trunk.h"
#include "tests/game/player/rig_fixture.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Drives the house scene by calling its managers directly instead of steering a character, then
// compares room state, saved keys and camera views. LoadHouse rebuilds the scene from the store,
// so a test that loads twice sees what a restart would see, and room pointers taken before a load
// are stale after it. ScrapeTo and LayFloor move a room forward by destroying its junk and by
// handing tiles to the trunk; MakeTrunk has to run after the load and before LayFloor. Saved keys
// go by a room's unlckIndex, while GetRoom(0) takes a place in the Rooms list.
class HouseTest : public EngineTest {
 protected:
  void SetUp() override {
    GameLayers::Install();
    E().Get<Strings>().Load(JUNK_CONTENT_DIR);
    prefabs::RegisterLevelPrefabs(E());
    ContentScenes::Install(E(), JUNK_CONTENT_DIR);
    ASSERT_TRUE(ContentScenes::LoadSceneList(E(), JUNK_CONTENT_DIR));
    // Marks the run as being in the house; a test that wipes the store has to set this again
    // before it loads.
    keys::IsInHouseScene.Set(1);
  }
  /// The house as a fresh load finds it (a restart: whatever the store holds comes back).
  HouseManager* LoadHouse() {
    // The Single load replaces the scene the trunk was made in, and this is a raw pointer, so it
    // is dropped before it can dangle.
    trunk = nullptr;
    EXPECT_NE(E().scenes().LoadScene("house", LoadSceneMode::Single), nullptr);
    Frames(2);
    HouseManager* house = E().FindObjectOfType<HouseManager>();
    EXPECT_NE(house, nullptr);
    return house;
  }
  /// A trunk the room finds, for the floor; made before the room needs it.
  Trunk* MakeTrunk() {
    GameObject* t = Make("Trunk");
    // Kinematic, so physics does not push or drop the trunk while frames run; the tests bring it
    // to the tiles by calling its trigger handler.
    t->AddComponent<Rigidbody>()->setIsKinematic(true);
    t->AddComponent<BoxCollider>()->setIsTrigger(true);
    GameObject* c = Make("Container", &t->transform());
    trunk = t->AddComponent<Trunk>();
    trunk->container = c;
    // Far more than one floor needs, so a full trunk does not cut the laying short.
    trunk->MaxCargo = 1000;
    return trunk;
  }
  /// A collider tagged as the player's, for trigger calls.
  Collider& PlayerCollider() {
    // Made on first use and then reused, so repeated trigger calls come from the same collider.
    // The Ref also notices when a scene load has destroyed the old one, and a new body is made.
    if (!player_) {
      GameObject* p = Make("PlayerBody");
      p->setTag("Player");
      player_ = p->AddComponent<BoxCollider>();
    }
    return *player_.Get();
  }
  static int Lying(RoomManager* room) {
    int n = 0;
    // A destroyed frag can leave its entry behind in the list, so the valid references are counted
    // and not the list's size.
    for (Ref<Frag>& f : room->currentFManager->frags) n += f.Valid() ? 1 : 0;
    return n;
  }
  /// Clears the room's junk down to `left` frags.
  void ScrapeTo(RoomManager* room, int left) {
    // Pointers are collected first so that destroying frags cannot disturb the list being walked.
    // The first `left` frags in list order stay; if no more than that are lying, nothing is
    // destroyed.
    std::vector<Frag*> lying;
    for (Ref<Frag>& f : room->currentFManager->frags)
      if (f.Valid()) lying.push_back(f.Get());
    for (size_t i = static_cast<size_t>(left); i < lying.size(); ++i) E().Destroy(&lying[i]->gameObject());
    // Gives the managers frames to notice the loss and change the step before the caller looks.
    Frames(2);
  }
  /// Lays every tile of the room's box through the trunk, as a player walking the floor does.
  void LayFloor(RoomManager* room, int count = -1) {
    // Needs `trunk` set. A negative count asks for as many tiles as the box's first manager has
    // slots, including slots that are already filled.
    FragsBox* box = room->frag_box.Get();
    RenovationFragManager* slots = box->fragPointManager[0].Get();
    const std::vector<Frag*> all = slots->Slots();
    const int n = count < 0 ? static_cast<int>(all.size()) : count;
    box->StartGiveFrags(n);
    // Tells the trunk which box's slots it is placing into, before any slot is touched.
    trunk->indexPlacing = box->index;
    // The tiles take time to reach the trunk; entering a slot earlier could find it with nothing
    // to lay.
    Frames(30);
    int laid = 0;
    for (Frag* s : all) {
      if (laid == n) break;
      // Filled slots are skipped without counting. After a first call laid 5 of 20, a call for the
      // whole floor has n = 20, lays 15 and ends by running out of slots, not by reaching n.
      if (s->inPlace) continue;
      trunk->OnTriggerEnter(*s->GetComponent<Collider>());
      ++laid;
    }
    // Lets the last tiles settle and the room react, which may include moving on to its next step.
    Frames(60);
  }
  static NewDecorPos* Spot(DecorPlaceHolder* h) { return h->Spot(); }

  Trunk* trunk = nullptr;
  Ref<Collider> player_;
};

TEST_F(HouseTest, TheShippedHouseHasFourLockedRoomsEachWithJunkAFloorAndChoosers) {
  HouseManager* house = LoadHouse();
  ASSERT_GE(house->Rooms.size(), 4u);
  // insert().second is false for a duplicate. Two rooms sharing an index would unlock together and
  // share their saved keys.
  std::set<int> indices;
  for (Ref<RoomManager>& r : house->Rooms) {
    RoomManager* room = r.Get();
    SCOPED_TRACE(room->gameObject().name());
    EXPECT_TRUE(indices.insert(room->unlckIndex).second) << "unlock indices differ";
    EXPECT_EQ(room->Step(), RoomStep::Locked);
    EXPECT_TRUE(room->lockedLook->activeSelf());
    EXPECT_FALSE(room->restoredLook->activeSelf());
    EXPECT_GT(room->currentFManager->frags.size(), 10u);
    for (Ref<Frag>& f : room->currentFManager->frags) {
      EXPECT_FALSE(f->GetComponent<Collider>()->enabled()) << "locked junk cannot be scraped";
      EXPECT_EQ(f->ID, 0) << "house junk keeps no frag records";
    }
    EXPECT_GE(room->frag_box->GetRenovFragsCount(), 20);
    EXPECT_EQ(room->FloorMaterialVariants.size(), 2u);
    ASSERT_GE(room->decorPlaceHolders.size(), 2u);
    for (Ref<DecorPlaceHolder>& h : room->decorPlaceHolders) {
      EXPECT_GE(h->Decor_Variants.size(), 2u);
      EXPECT_LE(h->Decor_Variants.size(), 3u);
    }
    EXPECT_FALSE(room->RoomWalls.empty());
  }
  // Every floor slot has an id of its own, clear of the frags'.
  std::set<int32_t> ids;
  // The search includes inactive objects, as the floor boxes may be hidden at this step. A set
  // renovFragManag is what tells a floor slot from a piece of junk.
  for (Frag* f : E().FindObjectsOfType<Frag>(true))
    if (f->renovFragManag) {
      EXPECT_TRUE(ids.insert(f->ID).second) << f->ID;
    }
  EXPECT_NE(E().FindWithTag("HouseEntrance"), nullptr);
  EXPECT_NE(E().FindObjectOfType<HouseExitTrigger>(), nullptr);
}

// The overview shows every room whole, on a phone held either way and in a wide window,
// however much of a wide screen's extra width the lens keeps.
TEST_F(HouseTest, TheOverviewShowsEveryRoomWholeAtEveryWindowShape) {
  struct Case {
    int width, height;
    float wideKeep;
  };
  const Case cases[] = {{540, 960, 0.35f}, {1280, 720, 0.35f}, {1280, 720, 0.f}, {1280, 720, 1.f},
                        {1920, 1080, 0.6f}, {720, 1280, 0.35f}, {960, 540, 0.35f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " keep " + std::to_string(c.wideKeep));
    // The size goes in before the load and wideKeep before FrameOverview, so the overview is
    // framed for this case's window and not the previous one's.
    E().Get<Input>().SetScreenSize(c.width, c.height);
    HouseManager* house = LoadHouse();
    Rig rig(E());
    E().Get<CameraFraming>().wideKeep = c.wideKeep;
    house->FrameOverview();
    rig.controller->SetHouseIdleView(true);
    // Takes the main camera out of the contest so that the house view wins; the three seconds
    // after it let the view settle before points are projected.
    rig.main->priority = CameraController::kInactivePriority;
    E().StepSeconds(3.f);
    Camera* cam = rig.brain->GetComponent<Camera>();
    ASSERT_GE(house->Rooms.size(), 4u);
    // Below the HUD's counters and bar and the house's title and bar.
    const float clear = 1.f - house->overviewTopClear *
                                  Canvas::ScaleFor(Vec2(c.width, c.height), Vec2(1080, 1920), 0.5f) /
                                  static_cast<float>(c.height);
    // `clear` is the highest viewport y a room may reach, with y running from 0 at the bottom to 1
    // at the top. overviewTopClear is in units of the 1080x1920 canvas: at 540x960 both ratios are
    // 0.5, so 400 units would cover 200 pixels and leave clear = 0.79.
    for (Ref<RoomManager>& r : house->Rooms) {
      const Vec3 o = r->transform().position();
      for (float x : {-1.f, 1.f})
        for (float z : {-1.f, 1.f})
          for (float y : {0.f, 3.f}) {
            // Projects the eight corners of a box 3 units high. halfSize is flat: its x is the
            // half width and its y the half depth along world z.
            const Vec3 v = cam->WorldToViewportPoint(o + Vec3(x * r->halfSize.x, y, z * r->halfSize.y));
            // A point behind the camera can still project to x and y inside the window, so depth
            // is checked on its own.
            EXPECT_GT(v.z, 0) << r->gameObject().name();
            EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= clear)
                << r->gameObject().name() << " corner at " << v.x << ", " << v.y;
          }
    }
    // Not from so far away that the rooms shrink to a strip: the row spans most of the width.
    const Vec3 left = cam->WorldToViewportPoint(house->Rooms.front()->transform().position() -
                                                Vec3(house->Rooms.front()->halfSize.x, 0, 0));
    const Vec3 right = cam->WorldToViewportPoint(house->Rooms.back()->transform().position() +
                                                 Vec3(house->Rooms.back()->halfSize.x, 0, 0));
    // Relies on Rooms running from left to right, since the first and last entries give the row's
    // ends. A 1280x720 window has width to spare and needs a span above 0.45; an upright 540x960
    // one needs above 0.75.
    EXPECT_GT(right.x - left.x, c.width > c.height ? 0.45f : 0.75f);
  }
}

TEST_F(HouseTest, UnlockingTakesAnIndexSomeRoomHasAndShowsItsViewForTwoSeconds) {
  HouseManager* house = LoadHouse();
  RoomManager* second = nullptr;
  for (Ref<RoomManager>& r : house->Rooms)
    if (r->unlckIndex == 2) second = r.Get();
  ASSERT_NE(second, nullptr);

  // No room has these indices. A refused unlock must leave the rooms locked and write no step key,
  // or a later load would find a record for a room that does not exist.
  EXPECT_FALSE(house->CheckIfRoomUnlockedByIndex(7));
  EXPECT_FALSE(house->CheckIfRoomUnlockedByIndex(0));
  for (Ref<RoomManager>& r : house->Rooms) EXPECT_EQ(r->Step(), RoomStep::Locked);
  EXPECT_FALSE(keys::HouseRoomStep.Of(7).Has());
  EXPECT_EQ(house->GetRoom(99), nullptr);
  EXPECT_EQ(house->GetRoom(-1), nullptr);

  EXPECT_TRUE(house->CheckIfRoomUnlockedByIndex(2));
  EXPECT_EQ(second->Step(), RoomStep::Unlocked);
  EXPECT_TRUE(second->isRoomUnlocked);
  EXPECT_FALSE(second->lockedLook->activeSelf());
  EXPECT_EQ(keys::HouseRoomStep.Of(2).Get(), 1);
  for (Ref<RoomManager>& r : house->Rooms)
    if (r.Get() != second) {
      EXPECT_EQ(r->Step(), RoomStep::Locked);
    }
  EXPECT_EQ(second->unlockCamera->priority, CameraController::kActivePriority);
  // 1.9 s and then 1.9 + 0.2 = 2.1 s bracket the two seconds the view is held.
  E().StepSeconds(1.9f);
  EXPECT_EQ(second->unlockCamera->priority, CameraController::kActivePriority);
  E().StepSeconds(0.2f);
  EXPECT_EQ(second->unlockCamera->priority, CameraController::kInactivePriority);
}

TEST_F(HouseTest, ARoomGoesFromItsJunkToItsFloorToItsFurnitureAndIsRestored) {
  HouseManager* house = LoadHouse();
  MakeTrunk();
  RoomManager* room = house->GetRoom(0);
  ASSERT_TRUE(house->CheckIfRoomUnlockedByIndex(room->unlckIndex));
  // Counted before any scraping, as the reference for startCount and for the shares worked out
  // below.
  const int junk = Lying(room);

  // The floor buttons and the furniture do nothing out of turn.
  room->SetBoxFragMaterial(0);
  EXPECT_EQ(room->Step(), RoomStep::Unlocked);

  GameObject* wall = room->RoomWalls[0].Get();
  // Read before EnableScrapping lowers the wall, and used again at the end to check that it came
  // back to the same height.
  const float standing = wall->transform().position().y;
  room->EnableScrapping();
  EXPECT_EQ(room->Step(), RoomStep::Scraping);
  EXPECT_EQ(room->startCount, junk) << "the room counts the junk the manager counts";
  for (Ref<Frag>& f : room->currentFManager->frags) EXPECT_TRUE(f->GetComponent<Collider>()->enabled());
  EXPECT_TRUE(room->trashCan->activeSelf());
  E().StepSeconds(0.6f);
  EXPECT_NEAR(wall->transform().position().y, standing - 3.f, 1e-3f) << "the front wall sank by its height";

  // A fifth of the junk left is not yet enough; fewer is.
  float barAtClear = -1;
  // Progress is read inside the callback because the bar starts to fall straight afterwards; by
  // the time ScrapeTo has run its frames, the peak of 1 would be gone.
  ScopedConnection cleared = room->StepChanged.Subscribe([&](RoomStep s) {
    if (s == RoomStep::FloorChoice) barAtClear = house->Progress();
  });
  // A fifth rounded up, so this many left is at least 20 %. With 32 pieces it is 36 / 5 = 7: 7
  // left is 21.9 % and the room stays, 6 left is 18.75 % and it moves on. With 30, exactly 6 left
  // still stays.
  const int fifth = (junk + 4) / 5;
  ScrapeTo(room, junk / 2);
  // The bar shows the share cleared. With 31 pieces, 31 / 2 = 15 stay, so progress is 1 - 15/31,
  // about 0.52, and the store holds 16 scraped.
  EXPECT_NEAR(house->Progress(), 1.f - static_cast<float>(junk / 2) / static_cast<float>(junk), 1e-4f);
  EXPECT_EQ(keys::HouseRoomScraped.Of(room->unlckIndex).Get(), junk - junk / 2);
  ScrapeTo(room, fifth);
  EXPECT_EQ(room->Step(), RoomStep::Scraping) << "a fifth left";
  ScrapeTo(room, fifth - 1);
  EXPECT_EQ(room->Step(), RoomStep::FloorChoice);
  Frames(1);
  EXPECT_EQ(Lying(room), 0) << "the rest of the junk went";
  EXPECT_FALSE(room->trashCan->activeSelf());

  // The bar jumped to 1 and runs down to 0 within 0.2 s.
  EXPECT_FLOAT_EQ(barAtClear, 1.f);
  E().StepSeconds(0.25f);
  EXPECT_NEAR(house->Progress(), 0.f, 1e-4f);

  room->SetBoxFragMaterial(2);  // no third floor
  EXPECT_EQ(room->Step(), RoomStep::FloorChoice);
  room->SetBoxFragMaterial(1);
  EXPECT_EQ(room->Step(), RoomStep::Tiling);
  EXPECT_EQ(keys::HouseRoomFloor.Of(room->unlckIndex).Get(), 1);
  EXPECT_TRUE(room->frag_box->gameObject().activeSelf());
  EXPECT_TRUE(room->renovateHolder->activeSelf());
  const int tiles = room->frag_box->GetRenovFragsCount();
  // startCount now holds the number of tiles: the same field is the bar's whole for junk first and
  // for the floor afterwards.
  EXPECT_EQ(room->startCount, tiles);

  LayFloor(room, 5);
  EXPECT_EQ(room->fragsOnFloor, 5);
  // The bar eases towards its new value, so it is given time to arrive before the exact share is
  // compared.
  E().StepSeconds(0.3f);
  EXPECT_NEAR(house->Progress(), 5.f / static_cast<float>(tiles), 1e-4f);
  LayFloor(room);
  EXPECT_EQ(room->Step(), RoomStep::Furniture);
  EXPECT_FALSE(room->frag_box->gameObject().activeSelf());

  // Furniture: each chooser makes one box and one spot; the spot filled counts it placed.
  const long long restoredBefore = E().Get<RunStats>().houseRoomsRestored;
  // The order matters: a chooser must be filled before the next one counts as the open one, and
  // filling the last one finishes the room.
  for (size_t i = 0; i < room->decorPlaceHolders.size(); ++i) {
    DecorPlaceHolder* h = room->decorPlaceHolders[i].Get();
    EXPECT_TRUE(h->gameObject().activeSelf());
    EXPECT_EQ(room->OpenHolder(), h) << "the choosers open one after another";
    h->ChooseDecor(1);
    // The store holds the choice plus one, so variant 1 is saved as 2 and 0 can mean that nothing
    // was chosen.
    EXPECT_EQ(keys::HouseDecorChoice.Of(room->unlckIndex, ".", static_cast<int>(i)).Get(), 2);
    NewDecorPos* spot = Spot(h);
    ASSERT_NE(spot, nullptr);
    ASSERT_TRUE(spot->myDecor);
    EXPECT_NEAR(glm::distance(spot->transform().position(), h->transform().position()), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(spot->myDecor->transform().position(), h->transform().position()), 0.f, 1e-4f);
    spot->inPos = true;  // the box was dropped on the spot
    spot->OnPastBox();
    Frames(1);
    EXPECT_FALSE(h->gameObject().activeSelf()) << "a placed chooser goes away";
    EXPECT_EQ(keys::HouseDecorPlaced.Of(room->unlckIndex, ".", static_cast<int>(i)).Get(), 1);
  }
  EXPECT_EQ(room->Step(), RoomStep::Done);
  EXPECT_EQ(keys::HouseRoomStep.Of(room->unlckIndex).Get(), static_cast<int>(RoomStep::Done));
  EXPECT_TRUE(room->restoredLook->activeSelf());
  EXPECT_FALSE(room->oldFloor->activeSelf());
  // Compared with the count taken before the furniture, so restorations counted earlier do not
  // matter.
  EXPECT_EQ(E().Get<RunStats>().houseRoomsRestored, restoredBefore + 1);
  E().StepSeconds(0.6f);
  EXPECT_NEAR(wall->transform().position().y, standing, 1e-3f) << "the restored room's walls stand again";
}

TEST_F(HouseTest, EachStepComesBackAsTheStoreHoldsIt) {
  // What a kill leaves in the store, and what the next load shows.
  struct Case {
    const char* name;
    RoomStep saved;
    // scraped is the number of junk pieces gone. A floor of -1 writes no floor key, and tilesLaid
    // of -1 stands for the whole floor.
    int scraped, floor, tilesLaid;
    // For the first two choosers: chosen is the variant plus one, with 0 for none, and placed is 0
    // or 1.
    int chosen[2], placed[2];
    // Differs from `saved` when the store was cut off between two writes: with Tiling saved but
    // the whole floor laid, the load has to carry the room on to Furniture.
    RoomStep want;
  } cases[] = {
      {"locked", RoomStep::Locked, 0, -1, 0, {0, 0}, {0, 0}, RoomStep::Locked},
      {"unlocked", RoomStep::Unlocked, 0, -1, 0, {0, 0}, {0, 0}, RoomStep::Unlocked},
      {"scraping, 10 gone", RoomStep::Scraping, 10, -1, 0, {0, 0}, {0, 0}, RoomStep::Scraping},
      {"floor buttons", RoomStep::FloorChoice, 30, -1, 0, {0, 0}, {0, 0}, RoomStep::FloorChoice},
      {"tiling, 4 laid", RoomStep::Tiling, 30, 1, 4, {0, 0}, {0, 0}, RoomStep::Tiling},
      {"tiling, all laid", RoomStep::Tiling, 30, 0, -1, {0, 0}, {0, 0}, RoomStep::Furniture},
      {"furniture, one placed", RoomStep::Furniture, 30, 0, -1, {2, 1}, {1, 0}, RoomStep::Furniture},
      {"restored", RoomStep::Done, 30, 1, -1, {1, 2}, {1, 1}, RoomStep::Done},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::DeleteAll();
    // DeleteAll also wiped the mark made in SetUp.
    keys::IsInHouseScene.Set(1);
    // The store as the room would have written it, slot keys included.
    HouseManager* house = LoadHouse();
    // This first load supplies just the room's index, junk count and slots. The keys are then
    // written by hand, so a case does not depend on playing the room up to that step.
    RoomManager* room = house->GetRoom(0);
    const int idx = room->unlckIndex;
    const int junk = Lying(room);
    const std::vector<Frag*> slots = room->frag_box->fragPointManager[0]->Slots();
    const int laid = c.tilesLaid < 0 ? static_cast<int>(slots.size()) : c.tilesLaid;
    keys::HouseRoomStep.Of(idx).Set(static_cast<int>(c.saved));
    keys::HouseRoomScraped.Of(idx).Set(c.scraped);
    if (c.floor >= 0) keys::HouseRoomFloor.Of(idx).Set(c.floor);
    for (int i = 0; i < laid; ++i) SlotKey(*slots[i]).Set(1);
    const int holders = static_cast<int>(room->decorPlaceHolders.size());
    // The table has two columns, so further choosers are left alone here.
    for (int h = 0; h < std::min(holders, 2); ++h) {
      if (c.chosen[h]) keys::HouseDecorChoice.Of(idx, ".", h).Set(c.chosen[h]);
      if (c.placed[h]) keys::HouseDecorPlaced.Of(idx, ".", h).Set(1);
    }
    // A finished room has its furniture placed throughout, so choosers beyond the table's two get
    // a choice and a placed mark as well; otherwise the record would contradict the saved step.
    if (c.saved == RoomStep::Done)
      for (int h = 2; h < holders; ++h) {
        keys::HouseDecorChoice.Of(idx, ".", h).Set(1);
        keys::HouseDecorPlaced.Of(idx, ".", h).Set(1);
      }
    const long long restoredBefore = E().Get<RunStats>().houseRoomsRestored;

    // From here `slots` points at frags of the replaced scene: its size can still be used, its
    // elements cannot.
    house = LoadHouse();
    room = house->GetRoom(0);
    EXPECT_EQ(room->Step(), c.want);
    EXPECT_EQ(room->lockedLook->activeSelf(), c.want == RoomStep::Locked);
    EXPECT_EQ(room->restoredLook->activeSelf(), c.want == RoomStep::Done);
    EXPECT_EQ(E().Get<RunStats>().houseRoomsRestored, restoredBefore) << "a restored room is not counted again";
    if (c.want == RoomStep::Scraping) {
      EXPECT_EQ(Lying(room), junk - c.scraped);
      EXPECT_EQ(room->startCount, junk);
      EXPECT_TRUE(room->trashCan->activeSelf());
    }
    // Comparing with >= relies on RoomStep being declared in the order a room goes through its
    // steps.
    if (c.want >= RoomStep::FloorChoice) {
      EXPECT_EQ(Lying(room), 0);
    }
    if (c.want == RoomStep::Tiling) {
      EXPECT_EQ(room->fragsOnFloor, laid);
      // What the box still has to hand out: the slots less the 4 laid before the restart. Starting
      // again from the full count would give tiles with no slot left for them.
      EXPECT_EQ(room->frag_box->dropRenovFragCount, static_cast<int>(slots.size()) - laid);
      EXPECT_TRUE(room->frag_box->gameObject().activeSelf());
    }
    if (c.want >= RoomStep::Furniture) {
      int shown = 0;
      for (Frag* s : room->frag_box->fragPointManager[0]->Slots()) shown += s->inPlace ? 1 : 0;
      EXPECT_EQ(shown, static_cast<int>(slots.size())) << "the whole floor is laid";
      EXPECT_FALSE(room->frag_box->gameObject().activeSelf());
    }
    // Every chosen piece comes back once: placed on its spot, or as its box to carry there.
    int boxes = 0;
    // Destroy takes effect later, so a box on its way out can still be found and is not counted.
    for (NewDecorItem* item : E().FindObjectsOfType<NewDecorItem>(true)) boxes += item->gameObject().IsDestroying() ? 0 : 1;
    int waiting = 0;
    for (int h = 0; h < std::min(holders, 2); ++h) {
      DecorPlaceHolder* d = room->decorPlaceHolders[h].Get();
      // Outside Furniture nothing is added to `waiting`, so the check after this loop demands no
      // boxes at all, in a restored room too.
      if (c.want != RoomStep::Furniture || !c.chosen[h]) continue;
      EXPECT_EQ(d->chosenIndex, c.chosen[h] - 1);
      if (!c.placed[h]) {
        ++waiting;
        ASSERT_TRUE(d->item_holder);
        EXPECT_TRUE(d->item_holder->gameObject().activeInHierarchy());
      } else {
        // A placed piece leaves its chooser hidden and its spot marked as filled, with the piece's
        // meshes showing.
        EXPECT_FALSE(d->gameObject().activeSelf());
        NewDecorPos* spot = Spot(d);
        ASSERT_NE(spot, nullptr);
        EXPECT_TRUE(spot->inPos);
        for (MeshRenderer* r : spot->myDecor->GetComponentsInChildren<MeshRenderer>(true)) EXPECT_TRUE(r->enabled());
      }
    }
    EXPECT_EQ(boxes, waiting) << "no box twice, none for a placed piece";
    if (c.want == RoomStep::Furniture) {
      // A chosen piece still waiting in its box no longer holds the turn: choices {2, 1} give 2,
      // the third chooser, although the second piece is not placed yet.
      const int firstUnchosen = !c.chosen[0] ? 0 : !c.chosen[1] ? 1 : 2;
      EXPECT_EQ(room->OpenHolder(), room->decorPlaceHolders[firstUnchosen].Get()) << "the first unchosen";
    }
  }
}

// Uses a wall built on the spot, without the house, and calls the trigger handlers directly so
// that repeated entries are exact.
TEST_F(HouseTest, AWallSinksOnceWhileThePlayerStandsBehindItAndComesBack) {
  GameObject* go = Make("Wall");
  go->transform().setPosition({2, 1.5f, 0});
  auto* box = go->AddComponent<BoxCollider>();
  box->setIsTrigger(true);
  box->setSize({1, 1, 4});
  auto* wall = go->AddComponent<HomeWallTrigger>();
  // Lets the wall start with its position and box size already set, before the first trigger
  // arrives.
  Frames(1);
  GameObject* other = Make("Junk");
  auto* notPlayer = other->AddComponent<BoxCollider>();
  wall->OnTriggerEnter(*notPlayer);
  // isOpen is true while the wall stands and false once it is lowered.
  EXPECT_TRUE(wall->isOpen) << "only the player lowers it";

  wall->OnTriggerEnter(PlayerCollider());
  // A second entry without an exit must change nothing; doubling again would make the box (4, 4,
  // 16) and a single halving could not restore it.
  wall->OnTriggerEnter(PlayerCollider());
  EXPECT_FALSE(wall->isOpen);
  EXPECT_EQ(box->size(), Vec3(2, 2, 8)) << "doubled once";
  E().StepSeconds(0.5f);
  // downPos is a world height, compared with the position directly and not as a distance to sink.
  EXPECT_NEAR(go->transform().position().y, wall->downPos, 1e-4f);

  wall->OnTriggerExit(PlayerCollider());
  // The same guard on the way out: a second halving would leave (0.5, 0.5, 2).
  wall->OnTriggerExit(PlayerCollider());
  EXPECT_TRUE(wall->isOpen);
  EXPECT_EQ(box->size(), Vec3(1, 1, 4)) << "halved once";
  E().StepSeconds(0.5f);
  // Compares the whole position, so a sideways drift would fail as well as a wrong height.
  EXPECT_NEAR(glm::distance(go->transform().position(), Vec3(2, 1.5f, 0)), 0.f, 1e-4f);
}

}  // namespace
}  // namespace junk::test
