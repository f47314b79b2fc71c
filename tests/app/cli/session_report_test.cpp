// The run report's memory figures: resident memory is sampled once for every level passed,
// so a soak can compare level 10 with level 30; the frame-costs file holds every frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/session.h"
#include "game/core/run_stats.h"

namespace junk::app {
namespace {

// Runs sessions in temporary folders and checks the memory figures and files they leave. A session
// test fills in Options, calls Init, steps the session by hand at 1/60 s, then reads its samples
// or calls WriteReport and parses the result. The level tests write to the engine's RunStats
// directly, so levels pass without being played. Report paths are also checked alone, with no
// session.
TEST(SessionReportTest, ResidentMemoryIsInMegabytesAndBelowThePeak) {
  const double now = CurrentRssMb();
  EXPECT_GT(now, 1.0);  // a process with the game linked in holds more than a megabyte
  // A megabyte of slack covers the gap between two separate readings.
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
  // A reference to the live counters: the session sees what is assigned below on its next step.
  RunStats& stats = session.engine().Get<RunStats>();

  session.Step(1.f / 60.f);
  EXPECT_TRUE(session.rssMbByLevel().empty());
  stats.levelsPassed = 1;
  session.Step(1.f / 60.f);
  // Going from 1 to 3 skips a value, so the next step must add two samples; the step after it sees
  // no change and adds none, which makes 1 + 2 + 0 = 3.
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
  // 119 steps of 1/60 s come to just under two seconds, still too short for a sample.
  for (int i = 0; i < 119; ++i) session.Step(1.f / 60.f);
  EXPECT_TRUE(session.rssMbAtLevelStart().empty()) << "not while the level is still settling";
  stats.currentLevel = 2;  // a level left early starts its own count
  for (int i = 0; i < 130; ++i) session.Step(1.f / 60.f);  // (the run's own first level comes later)
  // Level 1 was left before it had settled, so the single sample belongs to level 2.
  ASSERT_EQ(session.rssMbAtLevelStart().size(), 1u);
  EXPECT_GT(session.rssMbAtLevelStart()[0], 1.0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace junk::app

namespace junk::app {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder holding one subfolder and one plain file. The process id in its
// name keeps test processes that run side by side out of each other's files.
class ReportPathTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("junk_report_path_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "plain.txt") << "x";
  }
  void TearDown() override {
    // The bad-path test takes write permission away from the folder, and without it an ordinary
    // user can't remove the contents.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  std::string At(const char* name) const { return (dir / name).string(); }
  fs::path dir;
};

TEST_F(ReportPathTest, ABadReportPathIsNamedBeforeTheRun) {
  // A link to a folder has to be refused like the folder itself, so the path is judged by what it
  // leads to.
  fs::create_directory_symlink(dir / "folder", dir / "to-folder");
  struct Case {
    std::string path;
    std::string problem;  // a part of it; empty: the path is fine
  } cases[] = {
      {At("r.json"), ""},
      {At("plain.txt"), ""},
      {"/dev/null", ""},
      {At("folder"), "it is a folder"},
      {At("to-folder"), "it is a folder"},
      {At("missing/r.json"), "the folder '" + At("missing") + "' does not exist"},
      {At("plain.txt/r.json"), "'" + At("plain.txt") + "' is not a folder"},
  };
  for (const Case& c : cases) {
    const std::string problem = ReportPathProblem(c.path);
    if (c.problem.empty())
      EXPECT_EQ(problem, "") << c.path;
    else
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.path << ": " << problem;
  }
  if (geteuid() != 0) {  // permissions do not hold back root
    // This replaces the folder's permissions and leaves no write bit, so it comes after the table,
    // whose paths lie in the same folder.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_NE(ReportPathProblem(At("r.json")).find("no permission to write in"), std::string::npos);
  }
}

TEST_F(ReportPathTest, AReportThroughALinkLeavesTheLinkInPlace) {
  std::ofstream(dir / "real.json") << "old";
  fs::create_symlink("real.json", dir / "link.json");        // to an existing file
  fs::create_symlink("made.json", dir / "dangling.json");    // to one that is yet to be made
  for (const char* link : {"link.json", "dangling.json"}) {
    SCOPED_TRACE(link);
    Options opts;
    opts.dataDir = At("data");
    opts.report = At(link);
    Session session(opts);
    std::string error;
    ASSERT_TRUE(session.Init(error)) << error;
    session.Step(1.f / 60.f);
    ASSERT_TRUE(session.WriteReport());
    EXPECT_TRUE(fs::is_symlink(dir / link)) << "the link is still a link";
    std::ifstream in(dir / link);
    // 'old' is not JSON, so a successful parse shows the linked file was rewritten; the count is 1
    // because one step was run.
    EXPECT_EQ(nlohmann::json::parse(in)["frames"], 1);
  }
  EXPECT_TRUE(fs::is_regular_file(dir / "made.json"));
  // No temporary file may stay beside the link's target.
  EXPECT_FALSE(fs::exists(dir / "real.json.tmp"));
}

}  // namespace
}  // namespace junk::app

namespace junk::app {
namespace {

TEST(SessionReportTest, FrameCostsFileHoldsEveryFrameInOrder) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "junk_session_frame_costs_test";
  std::filesystem::remove_all(dir);
  Options opts;
  opts.dataDir = dir.string();
  opts.frameCosts = (dir / "costs.txt").string();
  Session session(opts);
  std::string error;
  ASSERT_TRUE(session.Init(error)) << error;
  for (int i = 0; i < 5; ++i) session.Step(1.f / 60.f);
  ASSERT_TRUE(session.WriteReport());  // no --report: the costs are written all the same
  std::ifstream in(opts.frameCosts);
  std::vector<double> costs;
  // Reading stops at the first failed read, such as the end of the file.
  for (double c; in >> c;) costs.push_back(c);
  ASSERT_EQ(costs.size(), 5u);
  double sum = 0;
  for (double c : costs) {
    EXPECT_GE(c, 0.0);
    sum += c;
  }
  // The mean of the file's values must agree with the session's own figure; 0.1 leaves room for
  // rounding.
  EXPECT_NEAR(sum / 5, session.FrameCostMeanMicros(), 0.1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace junk::app
