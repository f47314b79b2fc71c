// Content a run cannot begin on stops it before it begins, with one line naming the file and the
// reason, instead of leaving the player idling in an empty world: the scene list, the road map
// and the first yard (which must have a merchant, a truck and frags).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "game/bootstrap.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class UnplayableContent : public testing::Test {
 public:
  void SetUp() override {
    dir = testing::TempDir() + "junk_unplayable_" + std::to_string(getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    previousSink = Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warning) problems.push_back(line);
    });
  }
  void TearDown() override {
    Log::SetSink(previousSink);
    fs::remove_all(dir);
  }
  // A fresh copy of the shipped content and an empty data folder; `level` saved when above 1.
  void Fresh(int level = 1) {
    fs::remove_all(dir);
    fs::create_directories(dir + "/data");
    fs::copy(JUNK_CONTENT_DIR, content(), fs::copy_options::recursive);
    if (level > 1) {
      SettingsStore store;
      ASSERT_TRUE(store.Open(dir + "/data/settings.db"));
      store.SetInt("level", level);
    }
    problems.clear();
  }
  std::string content() const { return dir + "/content"; }
  std::string scene(const std::string& name) const { return content() + "/scenes/" + name + ".json"; }
  // Rewrites the objects of a level file.
  void EditObjects(const std::string& name, const std::function<void(json& objects)>& edit) {
    json doc = json::parse(std::ifstream(scene(name)));
    edit(doc["objects"]);
    std::ofstream(scene(name)) << doc.dump();
  }
  static void Drop(json& objects, const std::string& prefab) {
    json kept = json::array();
    for (auto& o : objects)
      if (o.value("prefab", "") != prefab) kept.push_back(o);
    objects = kept;
  }
  Options Opts(int level = 0) const {
    Options o = HeadlessRun(dir + "/data", false, content());
    o.level = level;
    return o;
  }
  int ProblemsMentioning(const std::string& text) const {
    int n = 0;
    for (const std::string& p : problems) n += p.find(text) != std::string::npos;
    return n;
  }

  std::string dir;
  std::vector<std::string> problems;
  Log::Sink previousSink;
};

TEST_F(UnplayableContent, TheRunStopsBeforeItBeginsNamingTheFileAndTheReason) {
  struct Case {
    const char* name;
    int savedLevel, chosenLevel;
    std::function<void(UnplayableContent&)> spoil;
    std::string file;    // the scene file named ("list" for the scene list)
    std::string reason;  // what follows the file name
  } cases[] = {
      {"no scene list", 1, 0, [](UnplayableContent& t) { fs::remove(t.scene("list")); }, "list",
       ": file not found; there is no usable scene list"},
      {"a scene list that is no list", 1, 0,
       [](UnplayableContent& t) { std::ofstream(t.scene("list")) << R"({"scenes": []})"; }, "list",
       ": must be an array of scene names; there is no usable scene list"},
      {"no road map file", 1, 0, [](UnplayableContent& t) { fs::remove(t.scene("RoadMap")); }, "RoadMap",
       ": file not found; the run cannot start without its road map"},
      {"a road map without its map", 1, 0,
       [](UnplayableContent& t) { t.EditObjects("RoadMap", [](json& o) { Drop(o, "RoadMapRoot"); }); }, "RoadMap",
       ": not a road map: it has no RoadMapRoot; the run cannot start without its road map"},
      {"a road map that is not listed", 1, 0,
       [](UnplayableContent& t) {
         std::ofstream(t.scene("list")) << R"(["Main", "Level_1", "Level_2", "house"])";
       },
       "list", ": the road map \"RoadMap\" is not listed; the run cannot start without it"},
      {"the saved level's yard is missing", 2, 0, [](UnplayableContent& t) { fs::remove(t.scene("Level_2")); },
       "Level_2", ": file not found; the run cannot start without its first yard (level 2)"},
      {"the first yard has no merchant", 1, 0,
       [](UnplayableContent& t) { t.EditObjects("Level_1", [](json& o) { Drop(o, "Merchant"); }); }, "Level_1",
       ": not a playable level: it has no merchant; the run cannot start without its first yard (level 1)"},
      {"the chosen level has no truck and no junk cars", 1, 4,
       [](UnplayableContent& t) {
         t.EditObjects("Level_4", [](json& o) {
           Drop(o, "Truck");
           Drop(o, "JunkCar");
         });
       },
       "Level_4", ": not a playable level: it has no truck and no frags; the run cannot start without its first yard"},
      {"every junk car of the first yard is refused", 1, 0,
       [](UnplayableContent& t) {
         t.EditObjects("Level_1", [](json& o) {
           for (auto& e : o)
             if (e.value("prefab", "") == "JunkCar") e["params"]["length"] = 1000;
         });
       },
       "Level_1", ": not a playable level: it has no frags"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.savedLevel);
    c.spoil(*this);
    Session s(Opts(c.chosenLevel));
    std::string error;
    EXPECT_FALSE(s.Init(error));
    EXPECT_EQ(error.rfind(scene(c.file) + c.reason, 0), 0u) << error << "\nwanted: " << scene(c.file) << c.reason;
  }
  // The refusals that left the yard without frags are shown with it.
  EXPECT_GE(ProblemsMentioning("refused: length 1000 lies outside 0.1 to 40"), 1);
}

TEST_F(UnplayableContent, ALaterLevelThatCannotBePlayedDoesNotStopTheStart) {
  Fresh();
  EditObjects("Level_5", [](json& o) { Drop(o, "Merchant"); });
  Session s(Opts());
  std::string error;
  EXPECT_TRUE(s.Init(error)) << error;
  EXPECT_TRUE(problems.empty()) << problems.front() << "\nthe first yard is checked quietly";
}

TEST_F(UnplayableContent, AHeadlessRunWithoutARoadMapExitsNonZeroWithTheMessage) {
  Fresh();
  fs::remove(scene("RoadMap"));
  Options o = Opts();
  o.seconds = 5;
  EXPECT_EQ(RunHeadless(o), 1);
  EXPECT_EQ(ProblemsMentioning(scene("RoadMap") + ": file not found; the run cannot start without its road map"), 1);
}

// Content that goes away once the run is under way: the first road map cannot come up, so the
// run stops (and says why) rather than idling under a dark curtain.
TEST_F(UnplayableContent, ARoadMapGoneBeforeItsFirstVisitStopsTheRun) {
  Fresh();
  Session s(Opts());
  std::string error;
  ASSERT_TRUE(s.Init(error)) << error;
  fs::remove(scene("RoadMap"));
  for (int i = 0; i < 60 * 5 && !s.ShouldStop(); ++i) s.Step(1.f / 60.f);
  EXPECT_TRUE(s.ShouldStop());
  EXPECT_EQ(ContentFault(s.engine()).rfind(scene("RoadMap") + ": file not found", 0), 0u) << ContentFault(s.engine());
}

}  // namespace
}  // namespace junk::app
