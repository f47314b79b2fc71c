// Recorded runs played back: a minute of the bot's play, started from a save of an earlier run,
// replays without the bot to the same counters and the same saved progress key by key; a
// recording that cannot be played is refused before the run with exit status 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/replay.h"
#include "app/session.h"
#include "engine/store/files.h"
#include "engine/store/settings_store.h"
#include "game/storage/frag_save.h"
#include "tests/app/run_options.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;

class ReplayTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = testing::TempDir() + "junk_replay_" + std::to_string(getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  /// Plays `o` to its end as the headless front end does; the report's counters.
  static nlohmann::json Play(Options o) {
    Session s(o);
    std::string error;
    EXPECT_TRUE(s.Init(error)) << error;
    while (!s.ShouldStop()) s.Step(kFixedFrameTime);
    s.Quit();
    EXPECT_TRUE(s.recordingKept());
    EXPECT_TRUE(s.WriteReport());
    nlohmann::json report = nlohmann::json::parse(Files::ReadAll(o.report).value_or("{}"));
    // What differs between any two runs: the machine's time and memory.
    for (const char* k : {"wall_seconds", "frame_cost_mean_us", "frame_cost_p99_us", "peak_rss_mb",
                          "rss_mb_by_level", "rss_mb_at_level_start"})
      report.erase(k);
    for (auto& phase : report["frame_cost_by_phase"]) {
      phase.erase("mean_us");
      phase.erase("p99_us");
    }
    return report;
  }

  /// Every key of the settings store in `data` as "type value".
  static std::map<std::string, std::string> StoreKeys(const std::string& data) {
    SettingsStore store;
    EXPECT_TRUE(store.OpenReadOnly(data + "/settings.db"));
    std::map<std::string, std::string> keys;
    for (const std::string& k : store.Keys()) {
      switch (store.TypeOf(k)) {
        case SettingsStore::Type::Int: keys[k] = "int " + std::to_string(store.GetInt(k)); break;
        case SettingsStore::Type::Float: keys[k] = "float " + nlohmann::json(store.GetFloat(k)).dump(); break;
        case SettingsStore::Type::String: keys[k] = "string " + store.GetString(k); break;
      }
    }
    return keys;
  }

  /// A recording of a short run with no bot, and the recording's text.
  std::string RecordShortRun() {
    Options o = HeadlessRun(dir + "/short", false);
    o.seconds = 1;
    o.record = dir + "/short.rec";
    o.report = dir + "/short.json";
    Play(o);
    return Files::ReadAll(o.record).value_or("");
  }

  /// Why Init refuses to replay `text`; the exit status it gives.
  std::pair<std::string, int> Refusal(const std::string& text) {
    const std::string file = dir + "/bad.rec";
    EXPECT_TRUE(Files::WriteAtomic(file, text));
    Options o = HeadlessRun(dir + "/never", false);
    o.autoplay = false;
    o.replay = file;
    Session s(o);
    std::string error;
    EXPECT_FALSE(s.Init(error));
    EXPECT_FALSE(fs::exists(dir + "/never")) << "a refused replay made its folder";
    return {error, s.initExitStatus()};
  }

  std::string dir;
};

TEST_F(ReplayTest, AMinuteOfBotPlayReplaysToTheSameCountersAndSave) {
  // An earlier run leaves progress behind; the recorded run goes on from it.
  Options earlier = HeadlessRun(dir + "/played");
  earlier.seconds = 20;
  earlier.report = dir + "/earlier.json";
  Play(earlier);

  Options recorded = HeadlessRun(dir + "/played");
  recorded.seconds = 60;
  recorded.seed = 7;
  recorded.record = dir + "/minute.rec";
  recorded.report = dir + "/recorded.json";
  const nlohmann::json want = Play(recorded);
  ASSERT_GT(want["frags_scraped"].get<int>(), 0) << "the bot did nothing worth replaying";

  Options replay = HeadlessRun(dir + "/replayed", false);
  replay.replay = recorded.record;
  replay.report = dir + "/replayed.json";
  const nlohmann::json got = Play(replay);
  EXPECT_EQ(got.dump(2), want.dump(2));

  const auto wantKeys = StoreKeys(dir + "/played"), gotKeys = StoreKeys(dir + "/replayed");
  EXPECT_FALSE(wantKeys.empty());
  for (const auto& [k, v] : wantKeys) {
    auto it = gotKeys.find(k);
    EXPECT_TRUE(it != gotKeys.end() && it->second == v)
        << k << ": recorded " << v << ", replayed " << (it == gotKeys.end() ? "(missing)" : it->second);
  }
  for (const auto& [k, v] : gotKeys) EXPECT_TRUE(wantKeys.count(k)) << k << " only in the replay";
  const std::string frags = std::string("/") + FragSaveLoad::kFileName;
  EXPECT_TRUE(Files::ReadAll(dir + "/replayed" + frags) == Files::ReadAll(dir + "/played" + frags))
      << "the frag files differ";
}

TEST_F(ReplayTest, PlaysIntoATemporaryFolderUnlessGivenANewOne) {
  const std::string rec = dir + "/short.rec";
  ASSERT_FALSE(RecordShortRun().empty());
  {
    // No --data-dir: not the player's folder but a fresh one, gone after the run.
    Options o = HeadlessRun("", false);
    o.dataDir.reset();
    o.replay = rec;
    auto s = std::make_unique<Session>(o);
    std::string error;
    ASSERT_TRUE(s->Init(error)) << error;
    const std::string used = s->dataDir();
    EXPECT_NE(used.find("junkyard-replay."), std::string::npos) << used;
    while (!s->ShouldStop()) s->Step(kFixedFrameTime);
    EXPECT_EQ(s->frames(), 60u);
    s.reset();
    EXPECT_FALSE(fs::exists(used));
  }
  // A folder holding anything is never played into.
  fs::create_directories(dir + "/full");
  std::ofstream(dir + "/full/keep.txt") << "mine";
  Options o = HeadlessRun(dir + "/full", false);
  o.replay = rec;
  Session s(o);
  std::string error;
  EXPECT_FALSE(s.Init(error));
  EXPECT_EQ(s.initExitStatus(), 2);
  EXPECT_NE(error.find("not empty"), std::string::npos) << error;
  EXPECT_TRUE(fs::exists(dir + "/full/keep.txt"));
}

TEST_F(ReplayTest, RefusesARecordingItCannotPlay) {
  const std::string good = RecordShortRun();
  ASSERT_FALSE(good.empty());
  std::string why;
  std::optional<InputTape> tape = InputTape::Parse(good, why);
  ASSERT_TRUE(tape) << why;
  InputTape otherBuild = *tape;
  otherBuild.Set("build", "0.0.1 content 0000000000000000");
  std::string otherVersion = good;
  otherVersion.replace(0, good.find('\n'), "junkyard-input 9");

  struct Case {
    const char* name;
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() * 2 / 3), "cut short"},
      {"another format version", otherVersion, "format version 9"},
      {"another build", otherBuild.Write(), "recorded by another build"},
      {"garbage", std::string(300, '\x01'), "not a junkyard input recording"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [error, status] = Refusal(c.text);
    EXPECT_EQ(status, 2);
    EXPECT_NE(error.find("cannot replay '" + dir + "/bad.rec': "), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
  Options missing = HeadlessRun(dir + "/never", false);
  missing.replay = dir + "/absent.rec";
  Session s(missing);
  std::string error;
  EXPECT_FALSE(s.Init(error));
  EXPECT_EQ(s.initExitStatus(), 2);
  EXPECT_NE(error.find("absent.rec"), std::string::npos) << error;
}

}  // namespace
}  // namespace junk::app
