// Kills in the renovation stage: on levels 2 and 3 the bot is killed (SIGKILL, nothing saved on
// the way out) at each moment of the stage in turn, on one data folder: when the start zone is
// up but no material is chosen, with tiles in the trunk, with half the slots laid, and during
// the end. Each restart must come back in the stage with the same material and every slot laid
// before still laid, the trunk's tiles back and no slot's tile counted twice; the last run then
// finishes the level.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "app/session.h"
#include "engine/store/files.h"
#include "game/coordinator/game_manager.h"
#include "game/core/level_flow.h"
#include "game/core/save_book.h"
#include "game/levels/level_loader.h"
#include "game/player/player.h"
#include "game/renovation/frags_box.h"
#include "game/renovation/renovation_manager.h"
#include "game/storage/trunk.h"
#include "tests/app/crash/run_child.h"
#include "tests/app/run_options.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr float kDt = 1.f / 60.f;

enum class Moment { Choice, Carrying, HalfLaid, Ending, None };
const char* Name(Moment m) {
  switch (m) {
    case Moment::Choice: return "before the choice";
    case Moment::Carrying: return "with tiles in the trunk";
    case Moment::HalfLaid: return "half laid";
    case Moment::Ending: return "during the end";
    default: return "to the end of the level";
  }
}

RenovationManager* Manager() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->renovationManager.Get() : nullptr;
}
Trunk* PlayerTrunk() {
  GameManager* gm = GameManager::Instance();
  return gm && gm->GetPlayer() ? gm->GetPlayer()->trunk.Get() : nullptr;
}

/// What the stage looks like now: its stage and material, every laid slot, the trunk's tiles,
/// and per box the tiles it still counts as not laid.
json Snapshot() {
  GameManager* gm = GameManager::Instance();
  RenovationManager* rm = Manager();
  Trunk* trunk = PlayerTrunk();
  json j = {{"stage", static_cast<int>(gm->GetLevelStage())},
            {"material", keys::RenovationMaterial.Get()},
            {"trunk", trunk ? trunk->AmountCargo() : 0},
            {"index", trunk ? trunk->indexPlacing : -1},
            {"filled", json::array()},
            {"boxes", json::array()},
            {"left", rm ? rm->renovFragsCount : 0.f},
            {"all", rm ? rm->startRenovFragsCount : 0.f}};
  if (!rm) return j;
  for (const Ref<FragsBox>& b : rm->fragsBoxes) {
    if (!b) continue;
    int filled = 0;
    for (const Ref<RenovationFragManager>& g : b->fragPointManager)
      for (Frag* f : g->Slots())
        if (f->inPlace) {
          j["filled"].push_back(f->ID);
          ++filled;
        }
    j["boxes"].push_back({{"total", b->GetRenovFragsCount()}, {"filled", filled}, {"notLaid", b->dropRenovFragCount}});
  }
  return j;
}

int FilledCount() {
  int n = 0;
  if (RenovationManager* rm = Manager())
    for (const Ref<FragsBox>& b : rm->fragsBoxes)
      if (b)
        for (const Ref<RenovationFragManager>& g : b->fragPointManager) n += g ? g->FilledCount() : 0;
  return n;
}

bool Reached(Moment m) {
  GameManager* gm = GameManager::Instance();
  RenovationManager* rm = Manager();
  Trunk* trunk = PlayerTrunk();
  if (!gm || !rm || !trunk) return false;
  const bool renovating = gm->GetLevelStage() == LevelStage::Renovation;
  switch (m) {
    case Moment::Choice: return !renovating && gm->renovationStarter && gm->renovationStarter->ZoneShown();
    case Moment::Carrying: return renovating && trunk->AmountCargo() > 3 && !trunk->IsBusy() && !rm->giveFrags;
    case Moment::HalfLaid: return renovating && FilledCount() * 2 >= static_cast<int>(rm->startRenovFragsCount);
    case Moment::Ending: return renovating && rm->Ending();
    default: return false;
  }
}

/// One run: once its level is up (and its stage restored) it writes what it found to `after`;
/// then it plays until `next`, writes `before` and dies there. With no next moment it plays
/// until the level is passed and exits 0.
[[noreturn]] void PlayAndDie(const std::string& dir, int level, const std::string& after, Moment next,
                             const std::string& before) {
  Options o = HeadlessRun(dir);
  o.level = level;
  Session s(o);
  std::string error;
  if (!s.Init(error)) _exit(3);
  LevelFlow& flow = s.engine().Get<LevelFlow>();
  auto up = [&] {
    GameManager* gm = GameManager::Instance();
    return gm && gm->playerData->CanMove && s.engine().scenes().GetSceneByName(LevelLoader::LevelSceneName(level));
  };
  if (!RunUntil(s, 120, up)) _exit(5);
  // The stage comes back 0.3 s after the load, the carried tiles 0.1 s after that.
  RunUntil(s, 0.6, [] { return false; });
  if (!after.empty() && !Files::WriteAtomic(after, Snapshot().dump())) _exit(4);
  if (next == Moment::None) {
    if (!RunUntil(s, 900, [&] { return flow.Level() > level; })) _exit(6);
    _exit(0);
  }
  if (!RunUntil(s, 900, [&] { return Reached(next); })) _exit(7);
  if (next == Moment::Ending) RunUntil(s, 1.0, [] { return false; });
  if (!Files::WriteAtomic(before, Snapshot().dump())) _exit(4);
  raise(SIGKILL);
  _exit(8);
}

json Read(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

TEST(RenovationKill, KilledAnywhereInTheStageTheGameResumesWithTheSameMaterialAndSlotsAndFinishes) {
  for (int level : {2, 3}) {
    SCOPED_TRACE("level " + std::to_string(level));
    const std::string dir = testing::TempDir() + "junk_renovation_kill_" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    const Moment moments[] = {Moment::Choice, Moment::Carrying, Moment::HalfLaid, Moment::Ending, Moment::None};
    std::string before;
    for (size_t i = 0; i < std::size(moments); ++i) {
      const Moment next = moments[i];
      SCOPED_TRACE(std::string("killed, then played ") + Name(next));
      const std::string after = i == 0 ? "" : dir + "/after_" + std::to_string(i) + ".json";
      const std::string nextBefore = dir + "/before_" + std::to_string(i + 1) + ".json";
      const int status = RunChild([&] { PlayAndDie(dir, level, after, next, nextBefore); });
      if (next == Moment::None)
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the last run did not pass the level: " << status;
      else
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run never got there: " << status;

      if (!after.empty()) {
        const json was = Read(before), now = Read(after);
        if (moments[i - 1] == Moment::Choice) {
          EXPECT_EQ(now["stage"], static_cast<int>(LevelStage::Scrape)) << "no material was chosen before the kill";
        } else {
          EXPECT_EQ(now["stage"], static_cast<int>(LevelStage::Renovation));
          EXPECT_EQ(now["material"], was["material"]);
          const auto laidBefore = was["filled"].get<std::set<int32_t>>();
          const auto laidNow = now["filled"].get<std::set<int32_t>>();
          for (int32_t id : laidBefore) EXPECT_TRUE(laidNow.count(id)) << "slot " << id << " lost its tile";
          EXPECT_EQ(now["trunk"].get<int>(), moments[i - 1] == Moment::Ending ? 0 : was["trunk"].get<int>())
              << "the carried tiles did not come back";
          EXPECT_EQ(now["all"], was["all"]);
          EXPECT_EQ(now["left"].get<float>(), now["all"].get<float>() - static_cast<float>(laidNow.size()))
              << "the progress counts a tile twice or not at all";
          for (const json& b : now["boxes"])
            EXPECT_EQ(b["notLaid"].get<int>(), b["total"].get<int>() - b["filled"].get<int>());
        }
      }
      before = nextBefore;
    }
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace junk::app
