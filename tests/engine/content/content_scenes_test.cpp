// Content scenes: a level file loaded through the scene manager builds its prefab tree with
// transforms, params, tags and layers; broken files and entries give messages that name the
// file and the entry, and never stop the rest from loading.
#include "engine/content/content_scenes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/engine/store/scratch.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

const std::string kFixtures = (std::filesystem::path(__FILE__).parent_path() / "fixtures").string();

bool Near(const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-4f; }

// A fresh engine with a test prefab, over a scratch content folder.
class ContentSceneTest : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    // Names layer 8 so that a scene file can refer to it by name. It is done before a scene is
    // loaded, since an unknown layer name makes the loader skip the entry.
    Layers::Define(8, "StoneFrag");
    engine = std::make_unique<Engine>();
    // "Crate" records what it was given and carries a lifecycle probe.
    engine->RegisterPrefab("Crate", [this](Transform* parent, const nlohmann::json& params) {
      GameObject* go = engine->CreateObject("Crate", parent);
      // The probe's label is the id as text, or crate when the id is missing or 0. Its journal
      // lines start with that label, as in 7.Awake, so a test can ask what happened to one
      // particular object.
      go->AddComponent<Probe>(&journal, params.value("id", 0) ? std::to_string(params["id"].get<int>()) : "crate");
      // Noted while the factory runs, so built also shows the order of the calls and the name the
      // parent had by then.
      built.push_back({parent ? parent->gameObject().name() : "", params});
      return go;
    });
    // Throws, as a factory that cannot do its work might; the loader has to catch it and turn it
    // into an error line for the entry, or it would end the whole load.
    engine->RegisterPrefab("Broken", [](Transform*, const nlohmann::json&) -> GameObject* {
      throw std::runtime_error("no mesh");
    });
    engine->RegisterPrefab("Nothing", [](Transform*, const nlohmann::json&) -> GameObject* { return nullptr; });
    // "Picky" takes at most 3 of "n"; "Heap" makes "n" parts under its root.
    engine->RegisterPrefab("Picky", [this](Transform* parent, const nlohmann::json& params) -> GameObject* {
      const int n = params.value("n", 0);
      if (n > 3) {
        // Refuse hands the reason to the loader, which puts the prefab and the entry's name in
        // front of it. For n = 5 the line ends in refused: n 5 is more than 3.
        ContentScenes::Refuse("n " + std::to_string(n) + " is more than 3");
        // One that builds anyway is taken at its word: what it made goes.
        return params.value("buildsAnyway", false) ? engine->CreateObject("Leak", parent) : nullptr;
      }
      return engine->CreateObject("Picky", parent);
    });
    engine->RegisterPrefab("Heap", [this](Transform* parent, const nlohmann::json& params) {
      GameObject* go = engine->CreateObject("Heap", parent);
      // One entry makes n + 1 objects here, so the count of objects built runs ahead of the count
      // of entries.
      for (int i = 0; i < params.value("n", 0); ++i) engine->CreateObject("Part", &go->transform());
      return go;
    });
  }
  void TearDown() override {
    // The probes were given a pointer to journal, which is declared after engine and would
    // therefore be destroyed first. Resetting the engine here ends the probes while the journal
    // still exists.
    engine.reset();
    ScratchDir::TearDown();
  }
  void Frames(int n) { engine->StepFrames(n, 1.f / 60.f); }
  SceneManager& Scenes() { return engine->scenes(); }
  // Loads `name` from `contentDir` the way the game does and returns the finished handle.
  AsyncHandle Load(const std::string& contentDir, const std::string& name) {
    // Install comes before the load is asked for, since it is what makes the scene manager read
    // files from contentDir. The load itself is done by the next frame, and the handle is returned
    // whether it failed or not.
    ContentScenes::Install(*engine, contentDir);
    Scenes().SetSceneList({"Main", name});
    AsyncHandle h = Scenes().LoadSceneAsync(name);
    EXPECT_TRUE(h);
    // The function returns a value, so ASSERT cannot be used here; a null handle goes back to the
    // caller, which checks it again.
    if (!h) return h;
    Frames(1);
    EXPECT_TRUE(h->isDone);
    return h;
  }
  std::vector<std::string> RootNames(Scene* s) {
    std::vector<std::string> out;
    for (GameObject* g : s->GetRootGameObjects()) out.push_back(g->name());
    return out;
  }

  std::unique_ptr<Engine> engine;
  std::vector<std::string> journal;
  struct Built {
    std::string parent;
    nlohmann::json params;
  };
  std::vector<Built> built;
};

TEST_F(ContentSceneTest, ALevelFileBuildsItsPrefabTree) {
  LogCapture log;
  AsyncHandle h = Load(kFixtures, "Yard");
  ASSERT_TRUE(h && h->scene) << log.All();
  EXPECT_FALSE(h->failed);
  EXPECT_EQ(log.Errors(), 0) << log.All();
  // The grid entry appears as six roots with their index added to the name. Sleeping is listed
  // although it is inactive, while Find below does not see it.
  EXPECT_EQ(RootNames(h->scene), (std::vector<std::string>{"BigCrate", "Sleeping", "Row (0)", "Row (1)", "Row (2)",
                                                            "Row (3)", "Row (4)", "Row (5)", "FenceA"}));

  GameObject* big = engine->Find("BigCrate");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->scene(), h->scene);
  EXPECT_TRUE(Near(big->transform().position(), {1, 2, 3}));
  EXPECT_TRUE(Near(big->transform().localScale(), {2, 2, 2}));
  EXPECT_LT(Angle(big->transform().rotation(), Euler(0, 90, 0)), 1e-3f);
  EXPECT_EQ(big->tag(), "GroundFrag");
  EXPECT_EQ(big->layer(), 8);

  // Children are local to their parent: rotated a quarter turn and doubled.
  Transform* inner = big->transform().Find("Inner");
  ASSERT_NE(inner, nullptr);
  // BigCrate is at (1, 2, 3) with a quarter turn about Y and scale 2, so one unit along its local
  // Z becomes two along world X. That is the 2 added here.
  EXPECT_TRUE(Near(inner->position(), {1 + 2, 2, 3})) << inner->position().x;
  Transform* marker = big->transform().Find("Marker");
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(Near(marker->localScale(), {1, 2, 3}));
  EXPECT_EQ(marker->gameObject().layer(), 9);
  EXPECT_EQ(marker->gameObject().components().size(), 0u) << "an entry without a prefab is a plain object";

  // Params reach the factory unchanged, with the parent already made.
  ASSERT_GE(built.size(), 2u);
  EXPECT_EQ(built[0].params, (nlohmann::json{{"id", 7}, {"color", "red"}}));
  EXPECT_EQ(built[0].parent, "");
  EXPECT_EQ(built[1].params, (nlohmann::json{{"id", 8}}));
  EXPECT_EQ(built[1].parent, "BigCrate") << "a child is built under its parent, already renamed";
  // An object rather than null matters to the factories: params.value, as Crate uses it, throws on
  // a JSON null.
  EXPECT_EQ(built[3].params, nlohmann::json::object()) << "no params gives an empty object";

  GameObject* sleeping = engine->Find("Sleeping");
  EXPECT_EQ(sleeping, nullptr) << "inactive objects are not found by name";
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "9.Awake"), 0) << "an inactive entry is not woken";
  // Shows that the journal does record Awake, so the 0 for the sleeping crate above is not an
  // empty test.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "7.Awake"), 1);

  GameObject* row5 = engine->Find("Row (5)");
  ASSERT_NE(row5, nullptr);
  EXPECT_TRUE(Near(row5->transform().position(), {12, 0, 5}));

  // The included fence sits under its entry, turned half around.
  GameObject* fence = engine->Find("FenceA");
  ASSERT_NE(fence, nullptr);
  ASSERT_EQ(fence->transform().childCount(), 2);
  EXPECT_EQ(fence->transform().GetChild(1)->gameObject().name(), "Post2");
  EXPECT_TRUE(Near(fence->transform().GetChild(1)->position(), {-4, 0, 20}));
}

TEST_F(ContentSceneTest, CodeBuildersStillWinOverFiles) {
  ContentScenes::Install(*engine, kFixtures);
  Scenes().SetSceneList({"Yard"});
  // The fixture folder has a Yard file too. A single root named FromCode shows that the builder
  // replaced the file's content and was not merged with it.
  Scenes().RegisterBuilder("Yard", [this](Scene&) { engine->CreateObject("FromCode"); });
  Scene* s = Scenes().LoadScene("Yard");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(RootNames(s), std::vector<std::string>{"FromCode"});
}

// Broken files ---------------------------------------------------------------------------------
struct BrokenCase {
  const char* name;
  std::string text;                   // the scene file; "<missing>" for no file
  bool fails;                         // the whole load fails
  std::vector<std::string> messages;  // each must appear in one error line
  std::vector<std::string> roots;     // root objects that still load
};

class BrokenSceneTest : public ContentSceneTest, public ::testing::WithParamInterface<BrokenCase> {};

// Builds one entry with a chain of children below it, so levels = 2 gives L0 holding L1 holding
// L2. The first loop leaves the braces open and the second closes them, with the last one closing
// L0.
std::string Nest(int levels) {
  std::string s = "{\"name\": \"L0\"";
  for (int i = 1; i <= levels; ++i) s += ", \"children\": [{\"name\": \"L" + std::to_string(i) + "\"";
  for (int i = 1; i <= levels; ++i) s += "}]";
  return s + "}";
}

TEST_P(BrokenSceneTest, GivesAMessageNamingTheFileAndEntry) {
  const BrokenCase& c = GetParam();
  if (c.text != "<missing>") Write("scenes/Level_1.json", c.text);
  Write("scenes/Loop.json", R"({"objects": [{"include": "Loop"}]})");
  Write("scenes/Ok.json", R"({"objects": [{"prefab": "Crate", "name": "FromInclude"}]})");
  const std::string file = Path("scenes/Level_1.json");
  LogCapture log;
  AsyncHandle h = Load(dir, "Level_1");
  // Even a missing file gives a handle; the failure shows in its failed flag after the frame.
  ASSERT_TRUE(h);
  EXPECT_EQ(h->failed, c.fails) << log.All();
  // The messages start with a colon because the file's path is put in front, so this checks that
  // the line names the right file. A count of 1 also rules out the same error being logged twice.
  for (auto& m : c.messages) EXPECT_EQ(log.Count({file + m}), 1) << "wanted: " << file << m << "\n" << log.All();
  if (c.fails) return;
  ASSERT_NE(h->scene, nullptr);
  EXPECT_EQ(RootNames(h->scene), c.roots);
  EXPECT_EQ(log.Errors(), static_cast<int>(c.messages.size())) << log.All();
}

// Has no brackets around it, so it can be pasted at the end of an objects array. A and B after a
// bad entry show that the loader went on.
const char* kTwoGood = R"({"prefab": "Crate", "name": "A"}, {"prefab": "Crate", "name": "B"})";

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSceneTest,
    ::testing::Values(
        BrokenCase{"MissingFile", "<missing>", true, {": file not found"}, {}},
        BrokenCase{"NotJson", "{\"objects\": [\n  {\"prefab\": \"Crate\",}\n]}", true, {":2:22: "}, {}},
        BrokenCase{"NoObjectsArray", R"({"object": []})", true, {": no \"objects\" array"}, {}},
        BrokenCase{"ObjectsNotAnArray", R"({"objects": {"prefab": "Crate"}})", true, {": no \"objects\" array"}, {}},
        BrokenCase{"TopLevelArray", R"([{"prefab": "Crate"}])", true, {": no \"objects\" array"}, {}},
        BrokenCase{"TooDeepJson", "{\"objects\": " + std::string(5000, '[') + std::string(5000, ']') + "}", true,
                   {": nested deeper than"}, {}},
        BrokenCase{"UnknownPrefab",
                   std::string(R"({"objects": [)") + kTwoGood + R"(, {"prefab": "Fragg"}, {"prefab": "Crate", "name": "C"}]})",
                   false,
                   {": objects[2]: unknown prefab \"Fragg\""},
                   {"A", "B", "C"}},
        BrokenCase{"BadChildPosition",
                   R"({"objects": [{"prefab": "Crate", "name": "P", "children": [
                       {"prefab": "Crate", "position": [1, 2]}, {"name": "Kept"}]}]})",
                   false,
                   {": objects[0].children[0]: position must be 3 numbers"},
                   {"P"}},
        BrokenCase{"BadFields",
                   std::string(R"({"objects": [
                       {"prefab": "Crate", "rotation": "north"},
                       {"prefab": "Crate", "scale": [1, "2", 3]},
                       {"prefab": "Crate", "layer": "Nowhere"},
                       {"prefab": "Crate", "layer": 32},
                       {"prefab": "Crate", "params": [1]},
                       {"prefab": "Crate", "active": "yes"},
                       {"prefab": "Crate", "postion": [0, 0, 0]},
                       {"prefab": "Crate", "include": "Ok"},
                       {"prefab": 3},
                       7, )") + kTwoGood + "]}",
                   false,
                   {": objects[0]: rotation must be 3 numbers", ": objects[1]: scale must be a number or 3 numbers",
                    ": objects[2]: unknown layer \"Nowhere\"", ": objects[3]: layer must be a layer name or a number",
                    ": objects[4]: params must be an object", ": objects[5]: active must be true or false",
                    ": objects[6]: unknown key \"postion\"", ": objects[7]: an entry cannot have both",
                    ": objects[8]: prefab must be a prefab name", ": objects[9]: must be an object"},
                   {"A", "B"}},
        // Found by fuzz_content_scene: a single scale number beyond a float became an infinite scale.
        BrokenCase{"ScaleBeyondAFloat", std::string(R"({"objects": [{"prefab": "Crate", "scale": 1e300}, )") + kTwoGood + "]}",
                   false, {": objects[0]: scale must be a number or 3 numbers"}, {"A", "B"}},
        BrokenCase{"TooDeepChildren", "{\"objects\": [" + Nest(40) + ", {\"name\": \"After\"}]}", false,
                   {": objects[0]" + [] {
                      // L0 is the entry itself and each further step goes one child down, so 33
                      // steps name L33, the first past the limit of 32.
                      std::string s;
                      for (int i = 0; i < 33; ++i) s += ".children[0]";
                      return s;
                    }() + ": children nested deeper than 32 levels"},
                   {"L0", "After"}},
        BrokenCase{"FactoryFails",
                   std::string(R"({"objects": [{"prefab": "Broken"}, {"prefab": "Nothing"}, )") + kTwoGood + "]}",
                   false,
                   {": objects[0]: prefab \"Broken\" failed: no mesh", ": objects[1]: prefab \"Nothing\" built nothing"},
                   {"A", "B"}},
        BrokenCase{"PrefabRefusesItsParams",
                   std::string(R"({"objects": [{"prefab": "Picky", "name": "Big", "params": {"n": 5}},
                                               {"prefab": "Picky", "params": {"n": 9, "buildsAnyway": true}},
                                               {"prefab": "Picky", "name": "Small", "params": {"n": 2}}, )") +
                       kTwoGood + "]}",
                   false,
                   {": objects[0]: prefab \"Picky\" (\"Big\") refused: n 5 is more than 3",
                    ": objects[1]: prefab \"Picky\" refused: n 9 is more than 3"},
                   {"Small", "A", "B"}},
        BrokenCase{"Includes",
                   std::string(R"({"objects": [{"include": "Missing"}, {"include": "../../etc/passwd"},
                                               {"include": "Level_1"}, {"include": "Ok"}, )") +
                       kTwoGood + "]}",
                   false,
                   {": objects[0]: include \"Missing\": ", ": objects[1]: include must name a scene file",
                    ": objects[2]: include \"Level_1\" includes itself"},
                   {"Missing", "Level_1", "Ok", "A", "B"}},
        BrokenCase{"HugeGrid",
                   std::string(R"({"objects": [{"prefab": "Crate", "grid": {"count": [1000, 1000, 1000], "step": [1, 0, 0]}},
                                               {"prefab": "Crate", "grid": {"count": 0, "step": [1, 0, 0]}}, )") +
                       kTwoGood + "]}",
                   false,
                   {": objects[0]: grid makes 1000000000 copies", ": objects[1]: grid.count must be"},
                   {"A", "B"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentSceneTest, AnIncludeLoopIsCutOff) {
  Write("scenes/Loop.json", R"({"objects": [{"name": "Ring", "include": "Loop"}]})");
  LogCapture log;
  // The scene file itself counts as the first link of the include chain, so the Loop inside it is
  // caught at once. Ring, the object that carries the include, still stays.
  AsyncHandle h = Load(dir, "Loop");
  ASSERT_TRUE(h && h->scene);
  EXPECT_EQ(log.Count({"includes itself"}), 1) << log.All();
  EXPECT_EQ(RootNames(h->scene), std::vector<std::string>{"Ring"});
}

TEST_F(ContentSceneTest, TheObjectBudgetStopsAFileThatMakesTooMuch) {
  ContentScenes::Limits limits;
  // The grid asks for 5 * 5 * 1 = 25 copies. The first 10 are built, then the load stops: the
  // other 15 and Late are skipped with one error line.
  limits.maxObjects = 10;
  nlohmann::json doc = nlohmann::json::parse(
      R"({"objects": [{"prefab": "Crate", "grid": {"count": [5, 5, 1], "step": [1, 1, 0]}}, {"name": "Late"}]})");
  LogCapture log;
  Scene* s = Scenes().CreateScene("Budget");
  Scenes().SetActiveScene(s);
  ContentScenes::BuildReport r = ContentScenes::Build(*engine, doc, "big.json", dir, nullptr, limits);
  EXPECT_EQ(r.objects, 10u);
  EXPECT_EQ(s->GetRootGameObjects().size(), 10u);
  ASSERT_EQ(r.errors.size(), 1u) << log.All();
  EXPECT_EQ(r.errors[0], "big.json: objects[0]: more than 10 objects; the rest is skipped");
}

TEST_F(ContentSceneTest, ThePartsPrefabsMakeCountAgainstTheLoad) {
  ContentScenes::Limits limits;
  // H1 makes 1 + 30 = 31 objects, which is under 50, so H2 is built as well and brings the total
  // to 62. The limit is looked at before the next entry, not within a prefab, so the total can end
  // above it and H3 is the one that is refused.
  limits.maxBuiltObjects = 50;
  nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
      {"prefab": "Heap", "name": "H1", "params": {"n": 30}}, {"prefab": "Heap", "name": "H2", "params": {"n": 30}},
      {"prefab": "Heap", "name": "H3", "params": {"n": 30}}, {"name": "Late"}]})");
  LogCapture log;
  Scene* s = Scenes().CreateScene("Heaps");
  Scenes().SetActiveScene(s);
  ContentScenes::BuildReport r = ContentScenes::Build(*engine, doc, "heaps.json", dir, nullptr, limits);
  EXPECT_EQ(RootNames(s), (std::vector<std::string>{"H1", "H2"}));
  ASSERT_EQ(r.errors.size(), 1u) << log.All();
  EXPECT_EQ(r.errors[0],
            "heaps.json: objects[2]: the scene has made 62 objects with its prefabs' parts, more than the 50 allowed; "
            "the rest is skipped");
}

// A scene the game cannot play (the check names what it lacks) is emptied before anything in it
// wakes, and the reason stays readable, as for a file that cannot be read.
TEST_F(ContentSceneTest, AFailedOrUnusableSceneLeavesItsReason) {
  struct Case {
    const char* name;
    std::string text;  // "<missing>" for no file
    bool failed;
    std::string reason;  // after the file name; empty for a scene that loaded
  } cases[] = {
      {"usable", R"({"objects": [{"prefab": "Crate", "name": "Keeper", "params": {"id": 3}}]})", false, ""},
      {"lacks what the game needs", R"({"objects": [{"prefab": "Crate", "name": "Other", "params": {"id": 4}}]})",
       false, ": has no Keeper"},
      {"missing", "<missing>", true, ": file not found"},
  };
  // The check returns an empty string for a scene that can be played, otherwise the reason. The
  // loader adds the file's path and a colon in front of that text.
  ContentScenes::Install(*engine, dir, {}, [](Scene& scene) -> std::string {
    for (GameObject* g : scene.GetRootGameObjects())
      if (g->name() == "Keeper") return "";
    return "has no Keeper";
  });
  Scenes().SetSceneList({"Main", "Yard"});
  const std::string file = Path("scenes/Yard.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one file name, so the file of the case before has to go; the missing case
    // depends on it.
    std::filesystem::remove(file);
    if (c.text != "<missing>") Write("scenes/Yard.json", c.text);
    journal.clear();
    LogCapture log;
    AsyncHandle h = Scenes().LoadSceneAsync("Yard");
    ASSERT_TRUE(h);
    Frames(1);
    ASSERT_TRUE(h->isDone);
    // A scene that the check turns down is not marked as failed: it was loaded, then left empty.
    // The reason from LoadFailure is what tells it from a usable one.
    EXPECT_EQ(h->failed, c.failed);
    const std::string reason = ContentScenes::LoadFailure(*engine, "Yard");
    if (c.reason.empty()) {
      EXPECT_EQ(reason, "");
      EXPECT_EQ(log.Errors(), 0) << log.All();
    } else {
      EXPECT_EQ(reason, file + c.reason);
      EXPECT_EQ(log.Count({file + c.reason}), 1) << log.All();
    }
    if (h->scene && !c.reason.empty()) {
      EXPECT_TRUE(h->scene->GetRootGameObjects().empty());
      EXPECT_EQ(std::count(journal.begin(), journal.end(), "4.Awake"), 0) << "nothing of it woke";
    }
    if (h->scene) Scenes().UnloadSceneAsync(h->scene);
    Frames(2);
  }
}

// Copies and includes meet the same entries again: each bad one is reported once, and a grid
// over a long list of bad children stops at the skip budget instead of working through it.
TEST_F(ContentSceneTest, RepeatedBadEntriesAreReportedOnceAndBounded) {
  // The unknown key junk draws a message when the file is read, not when its entries are built, so
  // counting that message counts the reads.
  Write("scenes/Post.json", R"({"junk": 1, "objects": [{"prefab": "Crate"}, {"prefab": "Fragg"}]})");
  struct Case {
    const char* name;
    std::string doc;
    size_t maxSkipped;
    size_t objects;
    std::vector<std::string> errors;  // each error line ends with one of these, in order
  };
  std::string twentyBad;
  for (int i = 0; i < 20; ++i) twentyBad += i ? ", 7" : "7";
  // G and its good crate make 2 * 3 = 6 objects; an unknown prefab adds none. A prefab that fails
  // is still counted, which gives 4 for the copies of Broken. The file included by 5 copies and
  // once more gives 6 * 2 = 12, the entry's object and its crate.
  const Case cases[] = {
      {"a bad child of a grid", R"({"objects": [{"name": "G", "grid": {"count": 3, "step": [1, 0, 0]},
                                   "children": [{"prefab": "Fragg"}, {"prefab": "Crate"}]}]})",
       100, 6, {"objects[0].children[0]: unknown prefab \"Fragg\""}},
      {"a failing prefab in a grid", R"({"objects": [{"prefab": "Broken", "grid": {"count": 4, "step": [1, 0, 0]}}]})",
       100, 4, {"objects[0]: prefab \"Broken\" failed: no mesh"}},
      {"one file included by every copy", R"({"objects": [{"include": "Post", "grid": {"count": 5, "step": [1, 0, 0]}},
                                            {"include": "Post"}]})",
       100, 6 * 2, {"objects[1]: unknown prefab \"Fragg\""}},
      {"a grid over many bad children",
       R"({"objects": [{"name": "G", "grid": {"count": 10, "step": [1, 0, 0]}, "children": [)" + twentyBad + "]}]}",
       100, 6,  // five copies meet 100 bad entries; the sixth meets the 101st
       [] {
         std::vector<std::string> e;
         for (int i = 0; i < 20; ++i) e.push_back("objects[0].children[" + std::to_string(i) + "]: must be an object");
         // The last line names children[0] because the sixth copy's first child goes over the
         // limit. The 20 lines before it come from the first copy; the next four copies repeat
         // them and add none.
         e.push_back("objects[0].children[0]: more than 100 bad entries; the rest is skipped");
         return e;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentScenes::Limits limits;
    limits.maxSkippedEntries = c.maxSkipped;
    LogCapture log;
    Scene* s = Scenes().CreateScene(c.name);
    Scenes().SetActiveScene(s);
    ContentScenes::BuildReport r = ContentScenes::Build(*engine, nlohmann::json::parse(c.doc), "x.json", dir, nullptr, limits);
    EXPECT_EQ(r.objects, c.objects);
    ASSERT_EQ(r.errors.size(), c.errors.size()) << log.All();
    for (size_t i = 0; i < c.errors.size(); ++i)
      EXPECT_TRUE(r.errors[i].ends_with(c.errors[i])) << r.errors[i] << "\nwanted: " << c.errors[i];
    // The bool on the right turns into 1 or 0: one message in the case whose name contains
    // included, none in the others, which do not use Post.
    EXPECT_EQ(log.Count({"unknown key \"junk\" is ignored"}), std::string(c.name).find("included") != std::string::npos)
        << "an included file is read once per load";
  }
}

// The scene list --------------------------------------------------------------------------------
TEST_F(ContentSceneTest, SceneListFileSetsTheList) {
  ASSERT_TRUE(ContentScenes::LoadSceneList(*engine, kFixtures));
  EXPECT_EQ(Scenes().sceneList(), (std::vector<std::string>{"Main", "Yard", "Level_1"}));
}

TEST_F(ContentSceneTest, BrokenSceneListsKeepTheOldListOrSkipBadNames) {
  struct Case {
    const char* name;
    std::string text;  // "<missing>" for no file
    // Old alone stands for a list that was left as it was, and the loop below uses that to know
    // whether the load should succeed.
    std::vector<std::string> list;
    std::vector<std::string> messages;
  } cases[] = {
      {"missing", "<missing>", {"Old"}, {"list.json: file not found; the scene list is not changed"}},
      {"bad JSON", "[\"Main\",", {"Old"}, {"list.json:1:"}},
      {"not an array", R"({"scenes": ["Main"]})", {"Old"}, {"must be an array of scene names"}},
      {"empty", "[]", {"Old"}, {"names no scene"}},
      {"bad names skipped", R"(["Main", 3, "", "Level_1", "Main", "../x"])", {"Main", "Level_1"},
       {"list.json: [1]: must be a scene name", "list.json: [2]: must be a scene name",
        "list.json: [4]: \"Main\" is listed twice", "list.json: [5]: must be a scene name"}},
      {"a NUL inside a name", R"(["Main", "Level_1\u0000.bak"])", {"Main"}, {"list.json: [1]: must be a scene name"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path("scenes/list.json"));
    if (c.text != "<missing>") Write("scenes/list.json", c.text);
    Scenes().SetSceneList({"Old"});
    LogCapture log;
    // True means that the list was replaced. Skipping bad names still counts as success as long as
    // one good name is left.
    EXPECT_EQ(ContentScenes::LoadSceneList(*engine, dir), c.list != std::vector<std::string>{"Old"});
    EXPECT_EQ(Scenes().sceneList(), c.list);
    for (auto& m : c.messages) EXPECT_EQ(log.Count({m}), 1) << m << "\n" << log.All();
    EXPECT_EQ(log.Errors(), static_cast<int>(c.messages.size())) << log.All();
    // A caller that takes the reason gets the same line for an unusable list, and nothing is logged.
    if (c.list == std::vector<std::string>{"Old"}) {
      LogCapture quiet;
      std::string why;
      EXPECT_FALSE(ContentScenes::LoadSceneList(*engine, dir, {}, &why));
      EXPECT_TRUE(why.starts_with(Path("scenes/list.json"))) << why;
      // The outer log still holds the line from the first call, so this compares the two forms:
      // the logged one is why plus the words about the unchanged list.
      EXPECT_EQ(log.Count({why + "; the scene list is not changed"}), 1) << why << "\n" << log.All();
      EXPECT_EQ(quiet.Errors(), 0) << quiet.All();
    }
  }
}

}  // namespace
}  // namespace junk::test
