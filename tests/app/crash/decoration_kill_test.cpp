// Kills in the decoration stage: on level 4 the bot is killed (SIGKILL, nothing saved on the way
// out) at each moment of the stage in turn, on one data folder: with every box still in the car,
// with boxes in the trunk, while a box drops onto its spot, with half the spots filled, and
// during the end panel. Each restart must come back in the stage with every spot filled before
// still filled, the trunk's boxes back and no box lost or doubled; the last run then finishes
// the level.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "app/session.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/store/files.h"
#include "game/coordinator/game_manager.h"
#include "game/core/level_flow.h"
#include "game/decoration/decoration_starter.h"
#include "game/decoration/new_decor_pos.h"
#include "game/levels/level_loader.h"
#include "game/player/player.h"
#include "game/storage/trunk.h"
#include "tests/app/crash/run_child.h"
#include "tests/app/run_options.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

enum class DecorMoment { InCar, Carrying, Dropping, HalfFilled, Ending, None };
const char* Name(DecorMoment m) {
  switch (m) {
    case DecorMoment::InCar: return "with every box in the car";
    case DecorMoment::Carrying: return "with boxes in the trunk";
    case DecorMoment::Dropping: return "during a drop";
    case DecorMoment::HalfFilled: return "half filled";
    case DecorMoment::Ending: return "during the end panel";
    default: return "to the end of the level";
  }
}

Trunk* DecorTrunk() {
  GameManager* gm = GameManager::Instance();
  return gm && gm->GetPlayer() ? gm->GetPlayer()->trunk.Get() : nullptr;
}
DecorationStarter* Starter() { return Engine::Current().FindObjectOfType<DecorationStarter>(true); }

std::vector<NewDecorPos*> Spots() {
  std::vector<NewDecorPos*> out;
  for (NewDecorPos* s : Engine::Current().FindObjectsOfType<NewDecorPos>()) out.push_back(s);
  return out;
}

/// A box is on its way down onto this spot: taken, but its piece not shown yet.
bool Dropping(NewDecorPos* s) {
  return s->inPos && !s->decorRends.empty() && !s->decorRends.front()->enabled();
}

/// What the stage looks like now: its stage, the filled spots (by sibling index), the boxes in
/// the trunk and in the car, and the spot counters.
json DecorSnapshot() {
  GameManager* gm = GameManager::Instance();
  Trunk* trunk = DecorTrunk();
  DecorationStarter* starter = Starter();
  const DecorCounts& c = Engine::Current().Get<DecorCounts>();
  json j = {{"stage", static_cast<int>(gm->GetLevelStage())},
            {"trunk", trunk ? trunk->AmountCargo() : 0},
            {"car", starter ? starter->BoxesInCar() : 0},
            {"spots", c.newDecorStartCount},
            {"empty", c.newDecorCount},
            {"filled", json::array()}};
  for (NewDecorPos* s : Spots())
    if (s->inPos) j["filled"].push_back(s->transform().GetSiblingIndex());
  return j;
}

bool Reached(DecorMoment m) {
  GameManager* gm = GameManager::Instance();
  Trunk* trunk = DecorTrunk();
  DecorationStarter* starter = Starter();
  if (!gm || !trunk || !starter || gm->GetLevelStage() != LevelStage::Decoration) return false;
  const DecorCounts& c = Engine::Current().Get<DecorCounts>();
  switch (m) {
    case DecorMoment::InCar:
      return starter->ShowDone() && trunk->AmountCargo() == 0 && c.newDecorCount == c.newDecorStartCount;
    case DecorMoment::Carrying: return trunk->AmountCargo() >= 2 && starter->BoxesInCar() > 0;
    case DecorMoment::Dropping:
      for (NewDecorPos* s : Spots())
        if (Dropping(s)) return true;
      return false;
    case DecorMoment::HalfFilled:
      return c.newDecorStartCount > 0 && 2 * c.newDecorCount <= c.newDecorStartCount && !starter->Ending();
    case DecorMoment::Ending: return starter->Ending();
    default: return false;
  }
}

[[noreturn]] void PlayAndDie(const std::string& dir, const std::string& after, DecorMoment next,
                             const std::string& before) {
  constexpr int kLevel = 4;
  Options o = HeadlessRun(dir);
  o.level = kLevel;
  Session s(o);
  std::string error;
  if (!s.Init(error)) _exit(3);
  LevelFlow& flow = s.engine().Get<LevelFlow>();
  auto up = [&] {
    GameManager* gm = GameManager::Instance();
    return gm && gm->playerData->CanMove && s.engine().scenes().GetSceneByName(LevelLoader::LevelSceneName(kLevel));
  };
  if (!RunUntil(s, 120, up)) _exit(5);
  // The stage comes back 0.3 s after the load, the boxes 0.1 s after that, the carried ones
  // a hundredth of a second later.
  RunUntil(s, 0.8, [] { return false; });
  if (!after.empty() && !Files::WriteAtomic(after, DecorSnapshot().dump())) _exit(4);
  if (next == DecorMoment::None) {
    if (!RunUntil(s, 900, [&] { return flow.Level() > kLevel; })) _exit(6);
    _exit(0);
  }
  if (!RunUntil(s, 1200, [&] { return Reached(next); })) _exit(7);
  if (next == DecorMoment::Ending) RunUntil(s, 1.0, [] { return false; });
  if (!Files::WriteAtomic(before, DecorSnapshot().dump())) _exit(4);
  raise(SIGKILL);
  _exit(8);
}

json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

TEST(DecorationKill, KilledAnywhereInTheStageTheGameResumesWithTheSameSpotsAndBoxesAndFinishes) {
  const std::string dir = testing::TempDir() + "junk_decoration_kill_" + std::to_string(getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  const DecorMoment moments[] = {DecorMoment::InCar,      DecorMoment::Carrying, DecorMoment::Dropping,
                                 DecorMoment::HalfFilled, DecorMoment::Ending,   DecorMoment::None};
  std::string before;
  for (size_t i = 0; i < std::size(moments); ++i) {
    const DecorMoment next = moments[i];
    SCOPED_TRACE(std::string("killed, then played ") + Name(next));
    const std::string after = i == 0 ? "" : dir + "/after_" + std::to_string(i) + ".json";
    const std::string nextBefore = dir + "/before_" + std::to_string(i + 1) + ".json";
    const int status = RunChild([&] { PlayAndDie(dir, after, next, nextBefore); });
    if (next == DecorMoment::None)
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the last run did not pass the level: " << status;
    else
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run never got there: " << status;

    if (!after.empty()) {
      const json was = ReadJson(before), now = ReadJson(after);
      EXPECT_EQ(now["stage"], static_cast<int>(LevelStage::Decoration));
      EXPECT_EQ(now["spots"], was["spots"]);
      const auto filledBefore = was["filled"].get<std::set<int>>();
      const auto filledNow = now["filled"].get<std::set<int>>();
      EXPECT_EQ(filledNow, filledBefore) << "a spot was lost or filled by a box that never came";
      EXPECT_EQ(now["empty"].get<int>(), now["spots"].get<int>() - static_cast<int>(filledNow.size()));
      EXPECT_EQ(now["trunk"], was["trunk"]) << "the carried boxes did not come back";
      EXPECT_EQ(now["trunk"].get<int>() + now["car"].get<int>(), now["empty"].get<int>())
          << "a box for every empty spot, no more and no fewer";
    }
    before = nextBefore;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace junk::app
