// Kills in the house: the first room is unlocked from a level, then the game is killed (SIGKILL,
// nothing saved on the way out) in each of the room's steps in turn, on one data folder: while
// scraping with part of the junk gone, at the floor buttons, while tiling with tiles laid and
// more in the trunk, with furniture placed and chosen, and restored. Each restart must come back
// in the house in the same step with the same junk left, floor, laid tiles and furniture, the
// trunk's tiles back, no piece placed twice and no box lost; the last run walks out to the yard.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "app/session.h"
#include "engine/store/files.h"
#include "game/coordinator/game_manager.h"
#include "game/core/level_flow.h"
#include "game/core/save_book.h"
#include "game/decoration/decor_place_holder.h"
#include "game/decoration/new_decor_item.h"
#include "game/decoration/new_decor_pos.h"
#include "game/house/house_manager.h"
#include "game/levels/level_loader.h"
#include "game/player/player.h"
#include "game/renovation/frags_box.h"
#include "game/scraping/scrape_frag_manager.h"
#include "game/storage/trunk.h"
#include "tests/app/crash/run_child.h"
#include "tests/app/run_options.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

RoomManager* HouseFirstRoom() {
  HouseManager* house = HouseManager::Instance();
  return house ? house->GetRoom(0) : nullptr;
}
Trunk* HouseTrunk() {
  GameManager* gm = GameManager::Instance();
  return gm && gm->GetPlayer() ? gm->GetPlayer()->trunk.Get() : nullptr;
}
int HouseLyingJunk(RoomManager* room) {
  int n = 0;
  for (Ref<Frag>& f : room->currentFManager->frags) n += f.Valid() ? 1 : 0;
  return n;
}
std::vector<Frag*> HouseFloorSlots(RoomManager* room) { return room->frag_box->fragPointManager[0]->Slots(); }

/// The room as it stands: its step, the junk left, the floor, the laid tiles, the trunk's
/// tiles, and per chooser its choice, whether its piece stands and whether its box is there.
json HouseSnapshot(Session& s) {
  RoomManager* room = HouseFirstRoom();
  Trunk* trunk = HouseTrunk();
  json j = {{"house", s.engine().Get<LevelFlow>().IsInHouseScene()},
            {"step", room ? static_cast<int>(room->Step()) : -1},
            {"junk", room ? HouseLyingJunk(room) : -1},
            {"floor", room ? keys::HouseRoomFloor.Of(room->unlckIndex).Get() : -1},
            {"laid", json::array()},
            {"trunk", trunk ? trunk->AmountCargo() : 0},
            {"holders", json::array()},
            {"boxes", 0}};
  if (!room) return j;
  for (Frag* f : HouseFloorSlots(room))
    if (f->inPlace) j["laid"].push_back(f->ID);
  for (const Ref<DecorPlaceHolder>& h : room->decorPlaceHolders) {
    NewDecorPos* spot = h->Spot();
    j["holders"].push_back({{"chosen", h->chosenIndex}, {"placed", spot && spot->inPos}});
  }
  int boxes = 0;
  for (NewDecorItem* item : s.engine().FindObjectsOfType<NewDecorItem>(true)) boxes += item->gameObject().IsDestroying() ? 0 : 1;
  j["boxes"] = boxes;
  return j;
}

/// Destroys junk until `left` frags lie there (as the scrape takes them away).
void HouseScrapeTo(Session& s, RoomManager* room, int left) {
  std::vector<Frag*> lying;
  for (Ref<Frag>& f : room->currentFManager->frags)
    if (f.Valid()) lying.push_back(f.Get());
  for (size_t i = static_cast<size_t>(std::max(0, left)); i < lying.size(); ++i) s.engine().Destroy(&lying[i]->gameObject());
  RunUntil(s, 0.2, [] { return false; });
}

/// Fills the trunk with up to `take` of the box's tiles and lays `lay` of them on empty slots.
void HouseTile(Session& s, RoomManager* room, int take, int lay) {
  FragsBox* box = room->frag_box.Get();
  Trunk* trunk = HouseTrunk();
  RunUntil(s, 0.1, [] { return false; });
  if (trunk->AmountCargo() == 0) box->StartGiveFrags(std::min(take, box->dropRenovFragCount));
  trunk->indexPlacing = box->index;
  RunUntil(s, 0.6, [] { return false; });
  for (Frag* slot : HouseFloorSlots(room)) {
    if (lay <= 0 || trunk->AmountCargo() == 0) break;
    if (slot->inPlace) continue;
    trunk->OnTriggerEnter(*slot->GetComponent<Collider>());
    --lay;
  }
  RunUntil(s, 1.0, [] { return false; });
}

void HousePlace(Session& s, DecorPlaceHolder* h, int variant) {
  if (h->chosenIndex < 0) h->ChooseDecor(variant);
  NewDecorPos* spot = h->Spot();
  if (!spot || spot->inPos) return;
  // The box reaches its spot and is used up there.
  spot->inPos = true;
  spot->OnPastBox();
  if (NewDecorItem* box = h->item_holder.Get()) s.engine().Destroy(&box->gameObject());
  RunUntil(s, 0.2, [] { return false; });
}

enum class HouseMoment { Scraping, FloorChoice, Tiling, Furniture, Done, Leave };

/// One run: once it stands in the house it writes what it found to `after`, plays on to `next`,
/// writes `before` and dies there; for Leave it walks out of the house and exits 0.
[[noreturn]] void HousePlayAndDie(const std::string& dir, const std::string& after, HouseMoment next, const std::string& before) {
  Options o = HeadlessRun(dir, false);
  Session s(o);
  std::string error;
  if (!s.Init(error)) _exit(3);
  LevelFlow& flow = s.engine().Get<LevelFlow>();
  auto inHouse = [&] {
    LevelLoader* loader = LevelLoader::Instance();
    return flow.IsInHouseScene() && HouseFirstRoom() && loader && !loader->IsLoading() && HouseTrunk();
  };
  if (next == HouseMoment::Scraping) {
    // The first run: into a yard, then the room is unlocked and the house entered.
    if (!RunUntil(s, 120, [&] { return LevelUp(s); })) _exit(5);
    GameManager::Instance()->UnlockRoomByIndex(1);
  }
  if (!RunUntil(s, 30, inHouse)) _exit(5);
  RunUntil(s, 0.6, [] { return false; });  // the trunk's tiles come back 0.1 s after the load
  if (!after.empty() && !Files::WriteAtomic(after, HouseSnapshot(s).dump())) _exit(4);
  RoomManager* room = HouseFirstRoom();
  switch (next) {
    case HouseMoment::Scraping:
      room->EnableScrapping();
      HouseScrapeTo(s, room, HouseLyingJunk(room) - 10);
      break;
    case HouseMoment::FloorChoice:
      HouseScrapeTo(s, room, room->startCount / 5 - 1);
      break;
    case HouseMoment::Tiling:
      room->SetBoxFragMaterial(1);
      HouseTile(s, room, 10, 4);
      break;
    case HouseMoment::Furniture:
      while (room->Step() == RoomStep::Tiling && s.simulatedSeconds() < 600) HouseTile(s, room, 20, 20);
      HousePlace(s, room->decorPlaceHolders[0].Get(), 1);
      room->decorPlaceHolders[1]->ChooseDecor(0);
      RunUntil(s, 0.2, [] { return false; });
      break;
    case HouseMoment::Done:
      for (const Ref<DecorPlaceHolder>& h : room->decorPlaceHolders) HousePlace(s, h.Get(), 0);
      break;
    case HouseMoment::Leave:
      LevelLoader::Instance()->LoadHouseScene(false);
      if (!RunUntil(s, 30, [&] { return !flow.IsInHouseScene() && LevelUp(s); })) _exit(6);
      _exit(0);
  }
  if (!Files::WriteAtomic(before, HouseSnapshot(s).dump())) _exit(4);
  raise(SIGKILL);
  _exit(8);
}

json ReadHouseJson(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

TEST(HouseKill, KilledInAnyStepOfARoomTheGameComesBackInTheHouseWithTheRoomAsItWas) {
  const std::string dir = testing::TempDir() + "junk_house_kill_" + std::to_string(getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  const HouseMoment moments[] = {HouseMoment::Scraping, HouseMoment::FloorChoice, HouseMoment::Tiling,
                            HouseMoment::Furniture, HouseMoment::Done,        HouseMoment::Leave};
  const RoomStep steps[] = {RoomStep::Scraping, RoomStep::FloorChoice, RoomStep::Tiling,
                            RoomStep::Furniture, RoomStep::Done};
  std::string before;
  for (size_t i = 0; i < std::size(moments); ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    const std::string after = i == 0 ? "" : dir + "/after_" + std::to_string(i) + ".json";
    const std::string nextBefore = dir + "/before_" + std::to_string(i + 1) + ".json";
    const int status = RunChild([&] { HousePlayAndDie(dir, after, moments[i], nextBefore); });
    if (moments[i] == HouseMoment::Leave)
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the last run did not get back to the yard: " << status;
    else
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run never got there: " << status;
    if (i > 0) {
      const json was = ReadHouseJson(before), now = ReadHouseJson(after);
      EXPECT_EQ(was["step"].get<int>(), static_cast<int>(steps[i - 1])) << "the run before did not reach its step";
      EXPECT_TRUE(now["house"].get<bool>()) << "the restart is not in the house";
      EXPECT_EQ(now["step"], was["step"]);
      EXPECT_EQ(now["junk"], was["junk"]) << "the junk left is not as it was";
      EXPECT_EQ(now["floor"], was["floor"]);
      const auto laidBefore = was["laid"].get<std::set<int32_t>>();
      const auto laidNow = now["laid"].get<std::set<int32_t>>();
      EXPECT_EQ(laidNow, laidBefore) << "a laid tile was lost or one came from nowhere";
      EXPECT_EQ(now["trunk"], was["trunk"]) << "the carried tiles did not come back";
      EXPECT_EQ(now["holders"], was["holders"]) << "the furniture is not as it was";
      int waiting = 0;
      for (const json& h : now["holders"]) waiting += h["chosen"].get<int>() >= 0 && !h["placed"].get<bool>() ? 1 : 0;
      EXPECT_EQ(now["boxes"].get<int>(), waiting) << "a box was lost or made twice";
    }
    before = nextBefore;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace junk::app
