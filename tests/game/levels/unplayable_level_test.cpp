// Levels that cannot be played: a yard without a merchant, a truck or any frags (or a road map
// without its map) is reported naming the file and what it lacks, and is emptied before anything
// in it wakes; in a running game a later one is replaced by the first yard without its frags
// counting toward the level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/content/content_scenes.h"
#include "engine/core/log.h"
#include "game/bootstrap.h"
#include "game/coordinator/game_manager.h"
#include "game/levels/level_loader.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Edits a throwaway copy of the game's content, loads the edited scenes through the real engine,
// and checks what the load failure text, the scene's root objects and the log say afterwards. A
// scene file has to be written before the scene is loaded. The first test loads small hand-written
// scenes directly, one after another; the second plays from level 1 over the road map into a level
// 2 that has lost its merchant. Both swap the log sink while they run and put the old one back at
// the end.
class UnplayableLevel : public EngineTest {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files.
    dir = testing::TempDir() + "junk_unplayable_level_" + std::to_string(getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    // A leftover directory has to go first: without an overwrite option, fs::copy throws on a file
    // that already exists.
    fs::remove_all(dir);
    fs::copy(JUNK_CONTENT_DIR, dir, fs::copy_options::recursive);
  }
  void TearDown() override {
    // The engine is torn down before its content directory is deleted.
    EngineTest::TearDown();
    fs::remove_all(dir);
  }
  std::string File(const std::string& name) const { return dir + "/scenes/" + name + ".json"; }
  // The temporary stream truncates the old scene and closes at the end of the statement, so a load
  // right after it sees the whole text.
  void Write(const std::string& name, const std::string& text) { std::ofstream(File(name)) << text; }

  std::string dir;
};

TEST_F(UnplayableLevel, WhatALevelLacksIsNamedWithItsFile) {
  const std::string merchant = R"({"prefab": "Merchant", "position": [9, 0, -13]})";
  const std::string truck = R"({"prefab": "Truck", "position": [0, 0, -16]})";
  const std::string car = R"({"prefab": "JunkCar", "position": [-8, 0, -2]})";
  struct Case {
    const char* name;
    // Which scene file to overwrite, and what goes between the brackets of its "objects" array.
    std::string scene, objects;
    std::string lacks;  // empty: it can be played
  } cases[] = {
      {"complete", "Level_1", merchant + ", " + truck + ", " + car, ""},
      {"frags placed one by one", "Level_1", merchant + ", " + truck + R"(, {"prefab": "Frag"})", ""},
      {"no merchant", "Level_1", truck + ", " + car, "it has no merchant"},
      {"a merchant put away", "Level_1", R"({"prefab": "Merchant", "active": false}, )" + truck + ", " + car,
       "it has no merchant"},
      {"no truck", "Level_1", merchant + ", " + car, "it has no truck"},
      {"no frags", "Level_1", merchant + ", " + truck + R"(, {"prefab": "Junk"})", "it has no frags"},
      {"the only car refused", "Level_1",
       merchant + ", " + truck + R"(, {"prefab": "JunkCar", "params": {"width": 90}})", "it has no frags"},
      {"nothing at all", "Level_1", R"({"prefab": "Ground"})", "it has no merchant, no truck and no frags"},
      {"a road map without its map", "RoadMap", R"({"prefab": "Sun"})", "not a road map: it has no RoadMapRoot"},
  };
  GameConfig game;
  game.contentDir = dir;
  InstallGame(E(), game);
  auto old = Log::SetSink([](LogLevel, const std::string&) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same scene name is loaded again with other text, so each round depends on the file being
    // read afresh.
    Write(c.scene, R"({"objects": [)" + c.objects + "]}");
    Scene* s = E().scenes().LoadScene(c.scene, LoadSceneMode::Single);
    // Even a level that cannot be played yields a scene; it is the failure text and the missing
    // roots that tell it apart.
    ASSERT_NE(s, nullptr);
    const std::string why = ContentScenes::LoadFailure(E(), c.scene);
    if (c.lacks.empty()) {
      EXPECT_EQ(why, "");
      EXPECT_FALSE(s->GetRootGameObjects().empty());
      continue;
    }
    // rfind with position 0 can only match at the start, so this means "begins with the file's
    // path". Only the end is checked next, which leaves the wording in between free.
    EXPECT_EQ(why.rfind(File(c.scene) + ": ", 0), 0u) << why;
    EXPECT_TRUE(why.ends_with(c.lacks)) << why;
    // No frame has been stepped since the load, so the roots must be gone by the time LoadScene
    // returns.
    EXPECT_TRUE(s->GetRootGameObjects().empty()) << "emptied before it woke";
  }
  Log::SetSink(old);
}

TEST_F(UnplayableLevel, ALaterLevelWithoutAMerchantGivesWayToTheFirstYardAndItsOwnFrags) {
  json doc = json::parse(std::ifstream(File("Level_2")));
  json kept = json::array();
  // Everything but the merchant is kept, including objects that name no prefab, for which value()
  // gives an empty string.
  for (auto& o : doc["objects"])
    if (o.value("prefab", "") != "Merchant") kept.push_back(o);
  doc["objects"] = kept;
  std::ofstream(File("Level_2")) << doc.dump();

  std::vector<std::string> errors;
  auto old = Log::SetSink([&errors](LogLevel l, const std::string& line) {
    if (l == LogLevel::Error) errors.push_back(line);
  });
  GameConfig cfg;
  cfg.contentDir = dir;
  cfg.startLevel = 1;
  ASSERT_EQ(InstallGame(E(), cfg), "");
  // The check at the start passes although Level_2 is already broken on disk; the fault shows only
  // when that level is loaded.
  ASSERT_EQ(CheckStartContent(E(), cfg), "");
  ASSERT_NE(E().scenes().LoadScene(kMainScene, LoadSceneMode::Single), nullptr);
  E().StepSeconds(3.f);
  ASSERT_NE(E().scenes().GetSceneByName("Level_1"), nullptr);
  LevelFlow& flow = E().Get<LevelFlow>();
  // Taken before the level changes, as the measure for the replacement yard later.
  const int yardFrags = flow.startFragsCount;
  ASSERT_GT(yardFrags, 0);

  GameManager::Instance()->GoNextLevel();
  SceneManager& scenes = E().scenes();
  for (int i = 0; i < 60 * 10 && !scenes.GetSceneByName("RoadMap"); ++i) Frames(1);
  ASSERT_NE(scenes.GetSceneByName("RoadMap"), nullptr);
  // Waits for both conditions, for at most 1200 frames, so the checks below do not run in the
  // middle of the switch.
  for (int i = 0; i < 60 * 20 && !(scenes.GetSceneByName("Level_1") && !scenes.GetSceneByName("RoadMap")); ++i)
    Frames(1);
  Frames(5);
  Log::SetSink(old);
  EXPECT_NE(scenes.GetSceneByName("Level_1"), nullptr);
  EXPECT_EQ(scenes.GetSceneByName("Level_2"), nullptr) << "the emptied level is unloaded";
  // The level number still moves on to 2 while the scene played is Level_1.
  EXPECT_EQ(flow.Level(), 2);
  EXPECT_EQ(flow.startFragsCount, yardFrags) << "only the stand-in's frags count";
  EXPECT_EQ(E().Get<GameStart>().fault, "");
  int named = 0;
  // Each comparison adds 0 or 1, so this counts the error lines that begin with the file and its
  // fault; one load must give exactly one.
  for (const std::string& e : errors)
    named += e.rfind(File("Level_2") + ": not a playable level: it has no merchant", 0) == 0;
  EXPECT_EQ(named, 1);
}

}  // namespace
}  // namespace junk::test
