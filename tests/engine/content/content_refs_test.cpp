// References between the objects of a scene file: a factory asks for the object a param
// names, and gets it once the whole file is built (so later entries can be named), through
// '/' paths, inside includes and grids. A reference that names nothing is reported once and
// leaves the field unset while the rest of the scene loads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/content_scenes.h"
#include "tests/engine/store/scratch.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// What a "Pointer" entry's "target" param names, and its optional "marked" one (an object
// that must carry a Mark).
class Mark : public Component {};
class Pointer : public Component {
 public:
  Ref<GameObject> target;
  Ref<Mark> marked;
};

class ContentRefTest : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    engine = std::make_unique<Engine>();
    // The factory just asks for the links. The fields are filled in after the whole file is built,
    // so target and marked are still unset when this returns.
    engine->RegisterPrefab("Pointer", [this](Transform* parent, const nlohmann::json& params) {
      GameObject* go = engine->CreateObject("Pointer", parent);
      auto* p = go->AddComponent<Pointer>();
      ContentScenes::LinkObject(params, "target", *p, p->target);
      ContentScenes::LinkComponent(params, "marked", *p, p->marked, "Mark");
      return go;
    });
    engine->RegisterPrefab("Marked", [this](Transform* parent, const nlohmann::json&) {
      GameObject* go = engine->CreateObject("Marked", parent);
      go->AddComponent<Mark>();
      // This child comes from the factory and not from a file entry, which lets a test check that
      // a path such as Tag/Part reaches inside what a prefab made.
      engine->CreateObject("Part", &go->transform());
      return go;
    });
  }
  void TearDown() override {
    // The engine goes before the scratch folder, in the reverse order of SetUp.
    engine.reset();
    ScratchDir::TearDown();
  }
  // Builds `text` into a fresh scene as the content loader would, and returns its report.
  ContentScenes::BuildReport BuildText(const std::string& text) {
    // The counter gives repeated builds in one test scenes with different names. The new scene
    // must be made active, since PointerAt searches the active one and older scenes are not
    // unloaded.
    Scene* s = engine->scenes().CreateScene("Refs" + std::to_string(++scenes_));
    engine->scenes().SetActiveScene(s);
    return ContentScenes::Build(*engine, nlohmann::json::parse(text), "refs.json", dir);
  }
  // The Pointer component of the object at `path` (from a scene root).
  Pointer* PointerAt(const std::string& path) {
    // Splits at the first slash: Group/Inner looks for a root named Group and asks its transform
    // for Inner. Without a slash, find gives npos and substr returns the whole path, so the root
    // itself is meant.
    for (GameObject* root : engine->scenes().GetActiveScene()->GetRootGameObjects()) {
      size_t slash = path.find('/');
      if (root->name() != path.substr(0, slash)) continue;
      Transform* t = slash == std::string::npos ? &root->transform() : root->transform().Find(path.substr(slash + 1));
      // A root with the right name but without the child is passed over, so a later root of the
      // same name can still match. The result is null as well when the object found carries no
      // Pointer.
      if (t) return t->gameObject().GetComponent<Pointer>();
    }
    return nullptr;
  }
  // Gives an unset reference a printable text, so a failed link fails the comparison instead of
  // being dereferenced.
  static std::string NameOf(const Ref<GameObject>& g) { return g ? g->name() : "<unset>"; }

  std::unique_ptr<Engine> engine;
  int scenes_ = 0;
};

TEST_F(ContentRefTest, ReferencesReachLaterEntriesEarlierEntriesAndChildrenByPath) {
  LogCapture log;
  auto r = BuildText(R"({"objects": [
    {"prefab": "Pointer", "name": "Early", "params": {"target": {"ref": "Box/Lid/Hinge"}, "marked": {"ref": "Tag"}}},
    {"name": "Box", "children": [{"name": "Lid", "children": [{"name": "Hinge"}]}, {"name": "Hinge"}]},
    {"prefab": "Marked", "name": "Tag"},
    {"prefab": "Pointer", "name": "Late", "params": {"target": {"ref": "Early"}, "_why": "a comment key is fine"}},
    {"name": "Group", "children": [{"prefab": "Pointer", "name": "Inner", "params": {"target": {"ref": "Tag/Part"}}}]}
  ]})");
  EXPECT_TRUE(r.errors.empty()) << log.All();
  ASSERT_NE(PointerAt("Early"), nullptr);
  // Box comes after Early in the file, so this link works only if it is resolved after both exist.
  // Box has a Hinge of its own beside Lid, which the path must not pick.
  Ref<GameObject> hinge = PointerAt("Early")->target;
  ASSERT_TRUE(hinge);
  EXPECT_EQ(hinge->name(), "Hinge");
  EXPECT_EQ(hinge->transform().parent()->gameObject().name(), "Lid") << "the path's Hinge, not Box's own";
  EXPECT_TRUE(PointerAt("Early")->marked);
  EXPECT_EQ(NameOf(PointerAt("Late")->target), "Early");
  EXPECT_EQ(NameOf(PointerAt("Group/Inner")->target), "Part") << "a nested entry starts at the top of its file";
}

TEST_F(ContentRefTest, ABadReferenceIsReportedOnceAndLeavesTheFieldUnset) {
  struct Case {
    const char* name;
    std::string params;   // the Pointer entry's params
    std::string message;  // the one error line ends with it
  } cases[] = {
      {"missing name", R"({"target": {"ref": "Nowhere"}})",
       R"(objects[0].params.target: reference "Nowhere" names no object of the scene; left unset)"},
      {"missing child", R"({"target": {"ref": "Box/Nope"}})",
       R"(objects[0].params.target: reference "Box/Nope" names no object of the scene; left unset)"},
      {"a child is not a top-level name", R"({"target": {"ref": "Inside"}})",
       R"(objects[0].params.target: reference "Inside" names no object of the scene; left unset)"},
      {"wrong kind of object", R"({"marked": {"ref": "Box"}})",
       R"(objects[0].params.marked: reference "Box" names an object without a Mark; left unset)"},
      {"a plain name", R"({"target": "Box"})", R"(objects[0].params.target: must be a reference {"ref": "name or path"})"},
      {"not a string", R"({"target": {"ref": 5}})", R"(objects[0].params.target: must be a reference {"ref": "name or path"})"},
      {"an extra key", R"({"target": {"ref": "Box", "from": "here"}})",
       R"(objects[0].params.target: must be a reference {"ref": "name or path"})"},
      {"empty", R"({"target": {"ref": ""}})", R"(objects[0].params.target: reference "" is not a name or a path of names)"},
      {"only a slash", R"({"target": {"ref": "/"}})", R"(reference "/" is not a name or a path of names)"},
      {"empty part", R"({"target": {"ref": "Box//Inside"}})", R"(reference "Box//Inside" is not a name or a path of names)"},
      {"trailing slash", R"({"target": {"ref": "Box/"}})", R"(reference "Box/" is not a name or a path of names)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    // Three grid copies meet the same entry: one line, three objects, none of them linked.
    auto r = BuildText(R"({"objects": [
      {"prefab": "Pointer", "name": "P", "grid": {"count": 3, "step": [1, 0, 0]}, "params": )" + c.params + R"(},
      {"name": "Box", "children": [{"name": "Inside"}]},
      {"name": "After"}]})");
    ASSERT_EQ(r.errors.size(), 1u) << log.All();
    EXPECT_TRUE(r.errors[0].starts_with("refs.json: ")) << r.errors[0];
    EXPECT_TRUE(r.errors[0].ends_with(c.message)) << r.errors[0] << "\nwanted: " << c.message;
    EXPECT_EQ(log.Errors(), 1) << log.All();
    // Three copies of P, then Box, Inside and After: a failed link does not take its object away.
    EXPECT_EQ(r.objects, 6u) << "the scene still loads";
    for (const char* copy : {"P (0)", "P (1)", "P (2)"}) {
      ASSERT_NE(PointerAt(copy), nullptr) << copy;
      EXPECT_FALSE(PointerAt(copy)->target) << copy;
      // The cases set either target or marked, so both are checked; the one not mentioned in the
      // params has to stay unset too.
      EXPECT_FALSE(PointerAt(copy)->marked) << copy;
    }
  }
}

// An included file's references stay inside it, so each inclusion names its own objects; "/"
// reaches out to the including file; the including file names included objects by path.
TEST_F(ContentRefTest, IncludesAndGridsResolveSensibly) {
  // Pole has no slash and is looked up within this file, while /Tag starts from the file that
  // includes it. PostA and PostB hold one Pole each, so a lookup by bare name across the whole
  // scene could not tell them apart.
  Write("scenes/Props/Post.json", R"({"objects": [
    {"prefab": "Pointer", "name": "Sign", "params": {"target": {"ref": "Pole"}, "marked": {"ref": "/Tag"}}},
    {"name": "Pole"}]})");
  LogCapture log;
  // The J delimiter is needed because the text contains Row (2) followed by a quote, and a closing
  // bracket with a quote would end a plain raw string.
  auto r = BuildText(R"J({"objects": [
    {"include": "Props/Post", "name": "PostA"},
    {"include": "Props/Post", "name": "PostB"},
    {"prefab": "Marked", "name": "Tag"},
    {"prefab": "Pointer", "name": "ToB", "params": {"target": {"ref": "PostB/Pole"}}},
    {"name": "Row", "grid": {"count": 3, "step": [2, 0, 0]}},
    {"prefab": "Pointer", "name": "ToRow", "params": {"target": {"ref": "Row (2)"}}},
    {"prefab": "Pointer", "name": "Copy", "grid": {"count": 2, "step": [0, 0, 1]}, "params": {"target": {"ref": "Tag"}}}
  ]})J");
  EXPECT_TRUE(r.errors.empty()) << log.All();
  for (const char* post : {"PostA", "PostB"}) {
    SCOPED_TRACE(post);
    Pointer* sign = PointerAt(std::string(post) + "/Sign");
    ASSERT_NE(sign, nullptr);
    ASSERT_TRUE(sign->target);
    EXPECT_EQ(sign->target->transform().parent()->gameObject().name(), post) << "its own inclusion's pole";
    EXPECT_TRUE(sign->marked) << "\"/Tag\" is the including file's Tag";
  }
  EXPECT_EQ(PointerAt("ToB")->target->transform().parent()->gameObject().name(), "PostB");
  ASSERT_TRUE(PointerAt("ToRow")->target);
  // Copy 2 of the grid stands at 2 * 2 = 4 along x; copies 0 and 1 are at 0 and 2, so the position
  // proves which one was linked.
  EXPECT_FLOAT_EQ(PointerAt("ToRow")->target->transform().position().x, 4.f);
  EXPECT_EQ(NameOf(PointerAt("Copy (0)")->target), "Tag");
  EXPECT_EQ(NameOf(PointerAt("Copy (1)")->target), "Tag") << "every copy of a grid is linked";

  // Inside an include, a name of the including file needs the "/".
  Write("scenes/Props/Lost.json", R"({"objects": [{"prefab": "Pointer", "params": {"target": {"ref": "Tag"}}}]})");
  LogCapture log2;
  auto r2 = BuildText(R"({"objects": [{"prefab": "Marked", "name": "Tag"},
                                      {"include": "Props/Lost"}, {"include": "Props/Lost"}]})");
  // Lost.json is included twice but its bad entry is reported once. The message counts entries
  // within Lost.json, hence objects[0], although the includes are entries 1 and 2 of the outer
  // file.
  ASSERT_EQ(r2.errors.size(), 1u) << log2.All();
  EXPECT_NE(r2.errors[0].find("Lost.json: objects[0].params.target: reference \"Tag\" names no object"),
            std::string::npos)
      << r2.errors[0];
}

TEST_F(ContentRefTest, OutsideASceneFileAReferenceIsReportedAndLeftUnset) {
  LogCapture log;
  // Instantiate runs the factory with no Build around it, so there is no file in which to look the
  // name up. The object is still made, with the field unset.
  GameObject* go = engine->Instantiate("Pointer", nlohmann::json::parse(R"({"target": {"ref": "Anything"}})"));
  ASSERT_NE(go, nullptr);
  EXPECT_FALSE(go->GetComponent<Pointer>()->target);
  EXPECT_EQ(log.Count({"params.target: a reference is resolved only while a scene file is built"}), 1) << log.All();
  // Without the key there is nothing to say.
  engine->Instantiate("Pointer", nlohmann::json::object());
  // The count still covers the first call, so 1 means that the second, without a target, added no
  // error.
  EXPECT_EQ(log.Errors(), 1) << log.All();
}

TEST_F(ContentRefTest, TheReferenceBudgetBoundsAFile) {
  ContentScenes::Limits limits;
  // Ten copies ask for one link each. The first four are granted and the fifth goes over the
  // limit, which gives a single error line for the six left unset.
  limits.maxLinks = 4;
  Scene* s = engine->scenes().CreateScene("Budget");
  engine->scenes().SetActiveScene(s);
  LogCapture log;
  auto r = ContentScenes::Build(*engine, nlohmann::json::parse(R"({"objects": [
      {"prefab": "Pointer", "name": "P", "grid": {"count": 10, "step": [1, 0, 0]}, "params": {"target": {"ref": "T"}}},
      {"name": "T"}]})"),
                                "many.json", dir, nullptr, limits);
  ASSERT_EQ(r.errors.size(), 1u) << log.All();
  EXPECT_TRUE(r.errors[0].ends_with("objects[0].params.target: more than 4 references; the rest are left unset"))
      << r.errors[0];
  int linked = 0;
  // Counts the links granted; T is a root as well but has no Pointer and is passed over.
  for (GameObject* g : s->GetRootGameObjects())
    if (auto* p = g->GetComponent<Pointer>(); p && p->target) ++linked;
  EXPECT_EQ(linked, 4);
}

}  // namespace
}  // namespace junk::test
