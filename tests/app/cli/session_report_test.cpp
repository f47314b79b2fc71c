// The run report's memory figures: resident memory is sampled once for every level passed,
// so a soak can compare level 10 with level 30.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/session.h"
#include "game/core/run_stats.h"

namespace junk::app {
namespace {

TEST(SessionReportTest, ResidentMemoryIsInMegabytesAndBelowThePeak) {
  const double now = CurrentRssMb();
  EXPECT_GT(now, 1.0);  // a process with the game linked in holds more than a megabyte
  EXPECT_LE(now, PeakRssMb() + 1.0);
}

TEST(SessionReportTest, EveryPassedLevelGetsOneSampleEvenWhenTwoPassInOneFrame) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "junk_session_report_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Options opts;
  opts.dataDir = dir.string();
  opts.report = (dir / "report.json").string();
  Session session(opts);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;
  RunStats& stats = session.engine().Get<RunStats>();

  session.Step(1.f / 60.f);
  EXPECT_TRUE(session.rssMbByLevel().empty());
  stats.levelsPassed = 1;
  session.Step(1.f / 60.f);
  stats.levelsPassed = 3;
  session.Step(1.f / 60.f);
  session.Step(1.f / 60.f);
  ASSERT_EQ(session.rssMbByLevel().size(), 3u);

  ASSERT_TRUE(session.WriteReport());
  std::ifstream in(opts.report);
  const nlohmann::json report = nlohmann::json::parse(in);
  ASSERT_TRUE(report["rss_mb_by_level"].is_array());
  ASSERT_EQ(report["rss_mb_by_level"].size(), 3u);
  for (const auto& mb : report["rss_mb_by_level"]) EXPECT_GT(mb.get<double>(), 1.0);
  std::filesystem::remove_all(dir);
}

TEST(SessionReportTest, EachLevelGetsOneSampleOnceItHasSettled) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "junk_session_settle_test";
  std::filesystem::remove_all(dir);
  Options opts;
  opts.dataDir = dir.string();
  Session session(opts);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;
  RunStats& stats = session.engine().Get<RunStats>();
  stats.currentLevel = 1;
  for (int i = 0; i < 119; ++i) session.Step(1.f / 60.f);
  EXPECT_TRUE(session.rssMbAtLevelStart().empty()) << "not while the level is still settling";
  stats.currentLevel = 2;  // a level left early starts its own count
  for (int i = 0; i < 130; ++i) session.Step(1.f / 60.f);  // (the run's own first level comes later)
  ASSERT_EQ(session.rssMbAtLevelStart().size(), 1u);
  EXPECT_GT(session.rssMbAtLevelStart()[0], 1.0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace junk::app
