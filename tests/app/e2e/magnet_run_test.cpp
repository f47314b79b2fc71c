// The bot and the magnet: in a level whose magnet is offered for a video, the bot takes it
// once enough frags lie about, the sweep gathers them and the level is still passed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "game/core/run_stats.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;

TEST(MagnetRun, TheBotWatchesAVideoForTheMagnetWhenFragsLieAboutAndPassesTheLevel) {
  const std::string dir = testing::TempDir() + "junk_magnet_run_" + std::to_string(getpid());
  fs::remove_all(dir);
  Options o = HeadlessRun(dir);
  o.level = 2;
  o.levels = 1;
  {
    Session s(o);
    std::string error;
    ASSERT_TRUE(s.Init(error)) << error;
    const RunStats* stats = s.engine().Find<RunStats>();
    while (!s.ShouldStop() && s.simulatedSeconds() < 900) s.Step(1.f / 60.f);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->levelsPassed, 1);
    EXPECT_GE(stats->magnetUses, 1) << "an offer came while frags lay about";
    EXPECT_GE(stats->fragsCollectedByCollectors, 15 * stats->magnetUses / 2)
        << "each use swept up most of the frags that made it worth a video";
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace junk::app
