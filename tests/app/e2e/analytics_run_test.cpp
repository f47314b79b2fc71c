// Whole headless runs with the autoplay bot and what they report: with the data consent given
// beforehand the analytics file holds each level's start, end and play time in order and the
// run report counts them; with consent refused nothing is written or queued.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "engine/store/settings_store.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/services/analytics_queue.h"
#include "game/services/analytics_sink.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;

class AnalyticsRun : public testing::Test {
 protected:
  void SetUp() override {
    dir = testing::TempDir() + "junk_analytics_" + std::to_string(getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  /// The consent panel's answer, stored before the game first starts.
  void AnswerConsent(int consent) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir + "/settings.db"));
    store.SetInt(keys::SettingsConsent.key, consent);
  }
  /// Plays `levels` levels with the bot and writes the run report.
  void Play(int levels) {
    Options o = HeadlessRun(dir);
    o.levels = levels;
    o.report = dir + "/report.json";
    Session s(o);
    std::string error;
    ASSERT_TRUE(s.Init(error)) << error;
    const double until = 1200;
    while (!s.ShouldStop() && s.simulatedSeconds() < until) s.Step(kDt);
    ASSERT_EQ(s.engine().Find<RunStats>()->levelsPassed, levels);
    s.Quit();
    ASSERT_TRUE(s.WriteReport());
  }
  std::vector<nlohmann::json> Events() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir + "/" + JsonlFileSink::kFileName);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  nlohmann::json Report() const {
    std::ifstream in(dir + "/report.json");
    return nlohmann::json::parse(in);
  }
  int64_t QueuedEvents() const {
    const std::string path = dir + "/" + AnalyticsQueue::kFileName;
    if (!fs::exists(path)) return 0;
    AnalyticsQueue q;
    EXPECT_TRUE(q.Open(path));
    return q.Count();
  }

  std::string dir;
};

TEST_F(AnalyticsRun, WithConsentEachLevelReportsItsStartEndAndPlayTimeInOrder) {
  AnswerConsent(1);
  Play(2);
  const auto events = Events();
  ASSERT_FALSE(events.empty());
  // The level-flow events, in the order they went out (rewarded offers aside).
  std::vector<std::string> flow;
  for (const auto& e : events) {
    const std::string name = e["event"];
    if (name.rfind("Monetization:", 0) == 0) continue;
    std::string params;
    for (auto& [k, v] : e["parameters"].items()) params += " " + k + "=" + v.get<std::string>();
    flow.push_back(e["service"].get<std::string>() + " " + name + params);
  }
  const std::vector<std::string> expected = {
      "event_analytics Lvl_progression Lvl_start=1",
      "game_analytics Lvl_1 progression=Start",
      // The first level's tutorial reports its first-time moments as they come.
      "game_analytics Tutorial_fixed:First_scrape",
      "game_analytics Tutorial_fixed:First_sell",
      "game_analytics Tutorial_fixed:First_money",
      "game_analytics Tutorial_fixed:First_upgrade",
      "game_analytics Lvl_playtime:Lvl_1:Scrape",
      "event_analytics Lvl_playtime",  // its parameter: the minutes as text, checked below
      "event_analytics Lvl_progression Lvl_complete=1",
      "event_analytics Lvl_completion_percentage",
      "game_analytics Lvl_1 progression=Complete",
      "event_analytics Lvl_progression Lvl_start=2",
      "game_analytics Lvl_2 progression=Start",
      "game_analytics Lvl_playtime:Lvl_2:Scrape",  // the renovation begins
      "event_analytics Lvl_playtime",
      "game_analytics Lvl_playtime:Lvl_2:Renovation",  // its tiles are laid
      "event_analytics Lvl_playtime",
      "event_analytics Lvl_progression Lvl_complete=2",
      "event_analytics Lvl_completion_percentage",
      "game_analytics Lvl_2 progression=Complete",
  };
  ASSERT_EQ(flow.size(), expected.size()) << nlohmann::json(flow).dump(1);
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(flow[i].substr(0, expected[i].size()), expected[i]) << "event " << i << ": " << flow[i];

  for (const auto& e : events) {
    const std::string name = e["event"];
    EXPECT_GT(e["time"].get<double>(), 1.6e9) << "wall-clock time";
    if (name.rfind("Lvl_playtime:Lvl_", 0) == 0) {
      const double minutes = e["value"];
      EXPECT_GT(minutes, 0.1) << name;
      EXPECT_LT(minutes, 20) << name;
    }
    if (name == "Lvl_completion_percentage") {
      const int percent = std::stoi(e["parameters"].begin()->get<std::string>());
      EXPECT_GE(percent, 80) << "a level ends once fewer than a fifth of its frags are left";
      EXPECT_LE(percent, 100);
    }
  }
  EXPECT_EQ(Report()["analytics_events"].get<size_t>(), events.size());
  EXPECT_EQ(QueuedEvents(), static_cast<int64_t>(events.size())) << "no collector set: all wait in the queue";
}

TEST_F(AnalyticsRun, WithConsentRefusedNothingIsWrittenOrQueued) {
  AnswerConsent(0);
  Play(1);
  EXPECT_FALSE(fs::exists(dir + "/" + JsonlFileSink::kFileName));
  EXPECT_EQ(QueuedEvents(), 0);
  EXPECT_EQ(Report()["analytics_events"], 0);
}

}  // namespace
}  // namespace junk::app
