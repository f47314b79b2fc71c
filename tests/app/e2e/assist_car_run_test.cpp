// Whole headless runs with the bot on level 2, where the assist car comes by: the bot boards
// it and scrapes with it, the car's load comes back to the trunk when the ride ends, and a run
// stopped in the middle of a ride finds the car's load in the trunk on the next start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "game/coordinator/game_manager.h"
#include "game/core/run_stats.h"
#include "game/player/player.h"
#include "game/storage/frag.h"
#include "game/storage/frag_save.h"
#include "game/storage/trunk.h"
#include "game/vehicles/scrape_car.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;

class AssistCarRunTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = testing::TempDir() + "junk_assist_" + std::to_string(getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<Session> Start() {
    Options o = HeadlessRun(dir);
    o.level = 2;
    o.levels = 1;
    return StartSession(o);
  }
  static const RunStats& Stats(Session& s) { return *s.engine().Find<RunStats>(); }
  static ScrapeCar* DrivenCar() {
    GameManager* gm = GameManager::Instance();
    ScrapeCar* car = gm ? gm->ScrapeCar.Get() : nullptr;
    return car && car->Taken() ? car : nullptr;
  }
  static Trunk* PlayerTrunk() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->GetPlayer() ? gm->GetPlayer()->trunk.Get() : nullptr;
  }
  static std::vector<int> Ids(const FragStorage& s) {
    std::vector<int> ids;
    for (const auto& f : s.GetFrags())
      if (f) ids.push_back(f->ID);
    return ids;
  }

  std::string dir;
};

TEST_F(AssistCarRunTest, TheBotDrivesTheCarAndItsLoadComesBackToTheTrunk) {
  auto s = Start();
  // Follow the car's load while it is driven; the ride is over once the player steers again.
  std::vector<int> lastLoad;
  bool rode = false;
  std::string ridePhase;
  ASSERT_TRUE(RunUntil(*s, 400, [&] {
    if (ScrapeCar* car = DrivenCar()) {
      rode = true;
      ridePhase = s->Phase();
      if (!car->storage->IsBusy()) lastLoad = Ids(*car->storage);
      return false;
    }
    GameManager* gm = GameManager::Instance();
    return rode && gm && gm->GetActor() == static_cast<IGameActor*>(gm->GetPlayer());
  })) << "rides: " << Stats(*s).assistCarRides;
  EXPECT_GT(Stats(*s).assistCarScrapes, 0) << "the car's front scrapes frags";
  EXPECT_EQ(ridePhase, "assist_car") << "the report counts a ride's frames apart";
  EXPECT_EQ(s->Phase(), "scrape");

  Trunk* trunk = PlayerTrunk();
  ASSERT_NE(trunk, nullptr);
  const std::vector<int> inTrunk = Ids(*trunk);
  const std::set<int> unique(inTrunk.begin(), inTrunk.end());
  EXPECT_EQ(unique.size(), inTrunk.size()) << "no frag is in the trunk twice";
  for (int id : lastLoad) {
    const bool back = unique.count(id) > 0;
    const bool sold = FragSaveLoad::GetData(id).State == FragSaveState::delete_;
    EXPECT_TRUE(back || sold) << "frag " << id << " the car held is neither in the trunk nor sold";
    EXPECT_FALSE(back && sold) << "frag " << id << " is in the trunk and sold";
  }
  // The level is still played to its end after the ride.
  ASSERT_TRUE(RunUntil(*s, 900, [&] { return Stats(*s).levelsPassed >= 1; }));
}

TEST_F(AssistCarRunTest, ARunStoppedDuringARideFindsTheCarsLoadInTheTrunk) {
  std::vector<int> load;
  {
    auto s = Start();
    ASSERT_TRUE(RunUntil(*s, 500, [&] {
      ScrapeCar* car = DrivenCar();
      return car && !car->storage->IsBusy() && car->storage->AmountCargo() >= 3;
    })) << "a ride with a load";
    load = Ids(*DrivenCar()->storage);
    s->Quit();
    for (int id : load) EXPECT_EQ(FragSaveLoad::GetData(id).State, FragSaveState::inBag) << "frag " << id;
  }

  auto s = Start();
  ASSERT_TRUE(RunUntil(*s, 30, [&] {
    GameManager* gm = GameManager::Instance();
    return gm && gm->GetActorTr() && gm->playerData->CanMove && PlayerTrunk();
  }));
  RunUntil(*s, 0.5, [] { return false; });  // the frags read their records a moment after the load
  const std::vector<int> inTrunk = Ids(*PlayerTrunk());
  for (int id : load)
    EXPECT_EQ(std::count(inTrunk.begin(), inTrunk.end(), id), 1) << "frag " << id << " is back in the trunk once";
}

}  // namespace
}  // namespace junk::app
