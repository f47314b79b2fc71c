// The local analytics file: one JSON object per line with the six fields, rotation that keeps
// one previous file, and a file that cannot be written reported once.
#include "game/services/analytics_sink.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "tests/engine/store/scratch.h"

namespace junk::test {
namespace {

// Writes records through a real JsonlFileSink into a scratch folder and reads the files back as
// JSON, one object per line. The records differ only by a number that is also their level, so a
// test can tell which lines a file holds and whether one is missing. Size limits are checked on
// the files themselves, and write failures through the sink's counter and the captured log.
class AnalyticsFileTest : public ScratchDir {
 protected:
  static AnalyticsRecord Rec(int n) {
    AnalyticsRecord r;
    r.service = "game_analytics";
    r.event = "Lvl_playtime:Lvl_" + std::to_string(n) + ":Scrape";
    r.value = 1.5;
    r.time = 1700000000.25;
    r.level = n;
    return r;
  }
  // A line that is not complete JSON makes the parser throw and fails the test, so each call also
  // checks that no line was cut.
  std::vector<nlohmann::json> Lines(const std::string& name) const {
    std::vector<nlohmann::json> out;
    std::istringstream in(Read(name));
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

TEST_F(AnalyticsFileTest, EachEventIsOneLineWithItsSixFields) {
  JsonlFileSink sink(Path(JsonlFileSink::kFileName));
  AnalyticsRecord withParameter = Rec(2);
  withParameter.service = "event_analytics";
  withParameter.event = "Lvl_progression";
  withParameter.parameters = {{"Lvl_start", "2"}};
  // A record without a value still has the field, written as null.
  withParameter.value = nullptr;
  sink.Record(Rec(1));
  sink.Record(withParameter);
  const auto lines = Lines(JsonlFileSink::kFileName);
  ASSERT_EQ(lines.size(), 2u);
  // Whole objects are compared, so an extra field fails as well as a missing one. Both 1.5 and the
  // .25 have exact binary forms, which makes equality on them reliable.
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"service":"game_analytics","event":"Lvl_playtime:Lvl_1:Scrape",
      "parameters":{},"value":1.5,"time":1700000000.25,"level":1})"));
  EXPECT_EQ(lines[1]["parameters"], nlohmann::json({{"Lvl_start", "2"}}));
  EXPECT_TRUE(lines[1]["value"].is_null());
}

TEST_F(AnalyticsFileTest, AFullFileBecomesThePreviousOneAndTheNewestEventsStay) {
  // A line takes a little over 120 bytes, so about four fit and 40 records turn the file over many
  // times.
  const uint64_t max = 600;
  JsonlFileSink sink(Path(JsonlFileSink::kFileName), max);
  const int n = 40;
  for (int i = 1; i <= n; ++i) sink.Record(Rec(i));
  struct stat cur {}, prev {};
  ASSERT_EQ(::stat(sink.path().c_str(), &cur), 0);
  ASSERT_EQ(::stat(sink.PreviousPath().c_str(), &prev), 0);
  EXPECT_LE(static_cast<uint64_t>(cur.st_size), max);
  EXPECT_LE(static_cast<uint64_t>(prev.st_size), max);
  EXPECT_EQ(List(), (std::vector<std::string>{"analytics.jsonl", "analytics.jsonl.1"})) << "one previous file only";
  const auto now = Lines(JsonlFileSink::kFileName);
  const auto before = Lines("analytics.jsonl.1");
  ASSERT_FALSE(now.empty());
  EXPECT_EQ(now.back()["level"], n);
  // The last level in the previous file and the first in the current one must be neighbours.
  EXPECT_EQ(before.back()["level"].get<int>() + 1, now.front()["level"].get<int>()) << "no line lost at the turn";

  // A new run on the same folder goes on counting the file it finds.
  JsonlFileSink again(Path(JsonlFileSink::kFileName), max);
  // Ten more lines are about twice the limit. A sink that took the existing file for empty would
  // let it grow past the limit before turning it.
  for (int i = 1; i <= 10; ++i) again.Record(Rec(i));
  ASSERT_EQ(::stat(sink.path().c_str(), &cur), 0);
  EXPECT_LE(static_cast<uint64_t>(cur.st_size), max);
}

TEST_F(AnalyticsFileTest, AFileThatCannotBeWrittenIsReportedOnceAndNeverStopsTheGame) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;  // puts something in the file's place
    std::string path;
  };
  const Case cases[] = {
      {"a folder in its place", [](const std::string& p) { std::filesystem::create_directories(p); }, "a/analytics.jsonl"},
      {"a named pipe in its place", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "b.jsonl"},
      {"its folder is missing", [](const std::string&) {}, "missing/analytics.jsonl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.path);
    // Creates only the folder above the file's own, so the "missing" folder stays absent; the next
    // line adds the file's folder for the other cases.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path().parent_path());
    if (std::string(c.name) != "its folder is missing") std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    c.make(path);
    LogCapture log;
    JsonlFileSink sink(path);
    // Nobody reads the named pipe, and an ordinary blocking open for writing would wait there
    // forever. Getting through this loop shows the sink does not wait.
    for (int i = 0; i < 3; ++i) sink.Record(Rec(i));
    // Each lost record is counted, although only the first failure is logged.
    EXPECT_EQ(sink.failedWrites(), 3u);
    EXPECT_EQ(log.Count({"cannot write", path}), 1) << log.All();
  }
}

}  // namespace
}  // namespace junk::test
