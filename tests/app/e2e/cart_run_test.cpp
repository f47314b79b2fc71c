// The bot and the carts: on a level with a cart it hands loads to the cart where that saves it
// the walk, the report counts the trips, and the level is still passed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "game/core/run_stats.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;

TEST(CartRun, TheBotSendsLoadsWithTheCartAndPassesTheLevel) {
  const std::string dir = testing::TempDir() + "junk_cart_run_" + std::to_string(getpid());
  fs::remove_all(dir);
  Options o = HeadlessRun(dir);
  o.level = 3;
  o.levels = 1;
  o.report = dir + "/report.json";
  Session s(o);
  std::string error;
  ASSERT_TRUE(s.Init(error)) << error;
  while (!s.ShouldStop() && s.simulatedSeconds() < 1200) s.Step(1.f / 60.f);
  const RunStats& stats = *s.engine().Find<RunStats>();
  EXPECT_EQ(stats.levelsPassed, 1) << s.ProgressLine();
  EXPECT_GT(stats.cartTrips, 0) << "the bot never used the cart";
  ASSERT_TRUE(s.WriteReport());
  s.Quit();
  std::ifstream in(o.report);
  ASSERT_TRUE(in) << "no report";
  const nlohmann::json report = nlohmann::json::parse(in);
  EXPECT_EQ(report.value("cart_trips", -1), stats.cartTrips);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace junk::app
