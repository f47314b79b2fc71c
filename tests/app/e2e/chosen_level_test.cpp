// A run started on a chosen level (--level N) plays that level without taking back a higher
// saved level. A level below the saved one is a replay that leaves the saved game as it was
// (level, stage, frag file); from the saved level on the run saves as usual, and a level above
// it starts at its first stage.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "engine/store/files.h"
#include "engine/store/prefs.h"
#include "engine/store/settings_store.h"
#include "game/core/level_flow.h"
#include "game/core/run_stats.h"
#include "game/storage/frag_save.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;

TEST(ChosenLevelTest, TheChosenLevelIsPlayedAndTheSavedLevelNeverGoesDown) {
  struct Case {
    int saved, chosen;
    bool pass;        // let the bot pass the chosen level
    int storedAfter;  // "level" once the run has quit
    int playingAfter; // the level the run is on at the end
  } cases[] = {
      {7, 4, false, 7, 4},  // a replay of an earlier level
      {1, 4, false, 4, 4},  // a jump ahead is kept
      {5, 1, true, 5, 2},   // passing an earlier level saves nothing lower
      {1, 1, true, 2, 2},
  };
  const std::string dir = testing::TempDir() + "junk_chosen_" + std::to_string(getpid());
  for (const Case& c : cases) {
    SCOPED_TRACE("saved " + std::to_string(c.saved) + ", --level " + std::to_string(c.chosen));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string frags = dir + "/" + FragSaveLoad::kFileName;
    {
      SettingsStore store;
      ASSERT_TRUE(store.Open(dir + "/settings.db"));
      store.SetInt("level", c.saved);
      if (c.chosen != c.saved) store.SetInt("LevelStage", 1);  // the saved level is half way through
    }
    ASSERT_TRUE(Files::WriteAtomic(frags, "the saved level's frags"));
    const bool replay = c.chosen < c.saved;
    Options o = HeadlessRun(dir);
    o.level = c.chosen;
    Session s(o);
    std::string error;
    ASSERT_TRUE(s.Init(error)) << error;
    const std::string scene = "Level_" + std::to_string(c.chosen);
    while (!s.engine().scenes().GetSceneByName(scene) && s.simulatedSeconds() < 20) s.Step(1.f / 60.f);
    ASSERT_TRUE(s.engine().scenes().GetSceneByName(scene)) << "the chosen level is played";
    EXPECT_EQ(s.engine().Get<LevelFlow>().Level(), c.chosen);
    if (c.pass) {
      const RunStats& stats = *s.engine().Find<RunStats>();
      while (stats.levelsPassed < 1 && s.simulatedSeconds() < 900) s.Step(1.f / 60.f);
      ASSERT_EQ(stats.levelsPassed, 1) << s.ProgressLine();
    }
    s.Quit();
    EXPECT_EQ(s.engine().Get<LevelFlow>().Level(), c.playingAfter);
    EXPECT_EQ(Prefs::GetInt("level", 0), c.storedAfter);
    SettingsStore onDisk;
    ASSERT_TRUE(onDisk.Open(dir + "/settings.db"));
    EXPECT_EQ(onDisk.GetInt("level", 0), c.storedAfter);
    EXPECT_EQ(onDisk.GetInt("LevelStage", -1), replay ? 1 : 0) << "the stage belongs to the saved level";
    EXPECT_EQ(Files::ReadAll(frags).value_or("") == "the saved level's frags", replay);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace junk::app
