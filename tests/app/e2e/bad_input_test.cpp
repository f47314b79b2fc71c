// Damaged saved data and content at start-up: each gives one clear log line and a game that
// plays, and the rest of the saved progress is still there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/store/settings_store.h"
#include "game/coordinator/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/storage/frag_save.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;

// Starts a headless session on a data folder whose saves, or on content whose level files, have
// been damaged on purpose, and checks what the game does with them. Each test writes its saves
// through a settings store before the session opens the same folder, steps the session until a
// level scene is up, and then compares the live game state with what was saved. A log sink
// collects warnings and errors for the whole test, so problems is cleared once the set-up is done
// and before the start whose lines are counted.
class BadInputTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = testing::TempDir() + "junk_bad_" + std::to_string(getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir + "/data");
    previousSink = Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warning) problems.push_back(line);
    });
  }
  void TearDown() override {
    // The sink captures this fixture, so it has to be replaced before the fixture is destroyed.
    Log::SetSink(previousSink);
    fs::remove_all(dir);
  }

  std::unique_ptr<Session> Start(const std::string& contentDir = JUNK_CONTENT_DIR) {
    Options o = HeadlessRun(dir + "/data", false, contentDir);
    auto s = std::make_unique<Session>(o);
    std::string error;
    EXPECT_TRUE(s->Init(error)) << error;
    return s;
  }
  /// Progress saved by earlier runs: level 2, some money, an upgrade bought.
  void SaveProgress(const std::function<void(SettingsStore&)>& more = {}) {
    // The store is local and so is gone before a session opens the same database.
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir + "/data/settings.db"));
    store.SetInt("level", 2);
    store.SetFloat(std::string(GameManager::currencySaveString) + GameManager::moneyName, 57);
    store.SetInt("Game.Upgrade.Scrape", 3);
    // Runs last, so a test can overwrite one of the values above and leave the others intact.
    if (more) more(store);
  }
  /// Plays the start of the run until a level scene is up; its name.
  std::string LoadedLevel(Session& s) {
    // Gives up after 1200 steps of 1/60 s, which is 20 simulated seconds.
    for (int i = 0; i < 60 * 20; ++i) {
      for (int n = 1; n <= LevelLoader::MaxLevel; ++n)
        if (s.engine().scenes().GetSceneByName("Level_" + std::to_string(n))) {
          s.Step(1.f / 60.f);
          return "Level_" + std::to_string(n);
        }
      s.Step(1.f / 60.f);
    }
    return "";
  }
  int ProblemsMentioning(const std::string& text) const {
    int n = 0;
    // Adds one per log line that contains the text, however often the text occurs within it.
    for (const std::string& p : problems) n += p.find(text) != std::string::npos;
    return n;
  }
  float Money() const { return GameManager::Instance()->MoneyBalance(); }

  std::string dir;
  std::vector<std::string> problems;
  Log::Sink previousSink;
};

TEST_F(BadInputTest, AGarbledOrTruncatedFragFileIsSetAsideAndTheLevelStartsFresh) {
  // The garbled bytes never went through EncodeString. The truncated ones are the first 30
  // characters of an encoded text, so they begin like a real file and then stop.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"garbled", "\x7f\x45\x4c\x46 not a frag file at all"},
      {"truncated", ObjectSerialiser::EncodeString(R"({"Items":[{"Id":20001,"Position":{"x":1.0,)").substr(0, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    problems.clear();
    SaveProgress();
    const std::string file = dir + "/data/" + FragSaveLoad::kFileName;
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the session reads it.
    std::ofstream(file, std::ios::binary) << c.bytes;

    auto s = Start();
    EXPECT_EQ(LoadedLevel(*s), "Level_2");
    EXPECT_EQ(ProblemsMentioning(FragSaveLoad::kFileName), 1) << "one line names the file";
    EXPECT_EQ(Money(), 57.f) << "the rest of the progress is kept";
    EXPECT_EQ(Prefs::GetInt("Game.Upgrade.Scrape", 0), 3);
    EXPECT_TRUE(FragSaveLoad::Records().empty());
    int kept = 0;
    // rfind from position 0 is a prefix test, so any ending after ".damaged" is accepted.
    for (auto& entry : fs::directory_iterator(dir + "/data"))
      kept += entry.path().filename().string().rfind(std::string(FragSaveLoad::kFileName) + ".damaged", 0) == 0;
    EXPECT_EQ(kept, 1) << "the damaged file is kept aside";
    s->Quit();
    // With the damaged file out of the way, saving has to work again.
    EXPECT_TRUE(FragSaveLoad::SaveData());
    // The next case needs an empty folder, or the file set aside here could be counted in its
    // total.
    fs::remove_all(dir + "/data");
    fs::create_directories(dir + "/data");
  }
}

TEST_F(BadInputTest, AWrongTypedSettingReadsAsItsDefaultWithAWarningAndTheRestIsKept) {
  // A level number saved as text by something else.
  SaveProgress([](SettingsStore& store) { store.SetString("level", "two"); });
  problems.clear();
  auto s = Start();
  EXPECT_EQ(LoadedLevel(*s), "Level_1") << "the level reads as its default";
  // The quotes are part of the search, so a line that merely uses the word level does not count.
  EXPECT_EQ(ProblemsMentioning("'level'"), 1);
  EXPECT_EQ(Money(), 57.f);
  EXPECT_EQ(Prefs::GetInt("Game.Upgrade.Scrape", 0), 3);
}

TEST_F(BadInputTest, AMissingLevelFilePlaysTheFirstYardAndKeepsTheLevelNumber) {
  const std::string content = dir + "/content";
  // The level file is removed from a copy, which leaves the shipped content whole for other tests.
  // The copy lies under dir and goes with it in TearDown.
  fs::copy(JUNK_CONTENT_DIR, content, fs::copy_options::recursive);
  fs::remove(content + "/scenes/Level_3.json");
  SaveProgress();
  problems.clear();

  // Level 2 is played; level 3, the next one, cannot be.
  auto s = Start(content);
  ASSERT_EQ(LoadedLevel(*s), "Level_2");
  GameManager::Instance()->GoNextLevel();
  SceneManager& scenes = s->engine().scenes();
  // Waits up to 20 simulated seconds for the yard to be up and the RoadMap scene to be gone, since
  // the two can be loaded at the same time.
  for (int i = 0; i < 60 * 20 && !(scenes.GetSceneByName("Level_1") && !scenes.GetSceneByName("RoadMap")); ++i)
    s->Step(1.f / 60.f);
  EXPECT_NE(scenes.GetSceneByName("Level_1"), nullptr) << "the first yard stands in";
  EXPECT_EQ(scenes.GetSceneByName("Level_3"), nullptr);
  EXPECT_GE(ProblemsMentioning("Level_3"), 1);
  // The scene played and the level number differ here: Level_1 is on screen while the flow stays
  // at 3.
  EXPECT_EQ(Engine::Current().Get<LevelFlow>().Level(), 3) << "the player's progress is not set back";
  EXPECT_TRUE(GameManager::Instance()->playerData->CanMove);
  EXPECT_FALSE(s->ShouldStop());
}

}  // namespace
}  // namespace junk::app
