// What one scene entry may ask the level prefabs to build: counts and sizes past their bounds
// refuse the entry, naming the file, the entry and the bound, and build nothing of it; the
// rest of the scene loads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/content_scenes.h"
#include "engine/core/log.h"
#include "game/core/layers.h"
#include "game/prefabs/level_prefabs.h"
#include "game/storage/frag.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

using nlohmann::json;

// Builds prefab entries from small JSON documents and holds the reported errors and the number of
// new objects against the bounds. The fixture sets up the layers and level prefabs first, since an
// entry names its prefab by text. BuildOne wraps the entry in a two-object scene, and its error
// list and object count are what the tests judge. A refusal must give one exact error and leave
// the marker as the sole new object, while an accepted entry must give no error and more than one
// object.
class PrefabBounds : public EngineTest {
 protected:
  void SetUp() override {
    GameLayers::Install();
    prefabs::RegisterLevelPrefabs(E());
  }
  // Builds one entry of `prefab` with `params` (named "Probe") after a marker; the errors.
  std::vector<std::string> BuildOne(const std::string& prefab, const json& params, size_t* objects = nullptr) {
    // The marker comes first, so the tested entry has index 1, which is why refusals read
    // "objects[1]".
    json doc = {{"objects", json::array({{{"name", "Before"}},
                                         {{"prefab", prefab}, {"name", "Probe"}, {"params", params}}})}};
    Scene* s = E().scenes().CreateScene("Bounds");
    E().scenes().SetActiveScene(s);
    // Counted after the scene exists, so the difference below holds just what Build adds.
    const size_t before = E().ObjectCount();
    auto old = Log::SetSink([](LogLevel, const std::string&) {});
    ContentScenes::BuildReport r = ContentScenes::Build(E(), doc, "yard.json", "", nullptr);
    Log::SetSink(old);
    if (objects) *objects = E().ObjectCount() - before;
    return r.errors;
  }
};

TEST_F(PrefabBounds, CountsAndSizesPastTheirBoundsRefuseTheEntry) {
  // The 40 m car keeps its sides and fragSize within their own ranges, so the total must refuse
  // it: 40 / 0.2 is 200 plates along an edge, 40000 on a face, and 200000 is five such faces. The
  // baseId limit 2147479647 is the largest int less 4000, the most frags a car may have, so ids
  // counted up from it still fit.
  struct Case {
    const char* prefab;
    const char* params;
    const char* refusal;  // empty: builds
  } cases[] = {
      {"JunkCar", R"({"length": 5, "width": 2.4, "height": 1.2, "fragSize": 0.75})", ""},
      {"JunkCar", R"({"length": 10, "width": 3, "height": 2, "fragSize": 0.2, "cabin": true})", ""},
      {"JunkCar", R"({"length": 40, "width": 40, "height": 40, "fragSize": 0.2})",
       "a body of 40 x 40 x 40 m in plates of 0.2 m makes 200000 frags, more than the 4000 a junk car may have"},
      {"JunkCar", R"({"length": 1000000})", "length 1000000 lies outside 0.1 to 40"},
      {"JunkCar", R"({"width": -3})", "width -3 lies outside 0.1 to 40"},
      {"JunkCar", R"({"height": 1e300})", "height 1e+300 lies outside 0.1 to 40"},
      {"JunkCar", R"({"fragSize": 0})", "fragSize 0 lies outside 0.01 to 10"},
      {"JunkCar", R"({"baseId": 2147483000})", "baseId 2147483000 lies outside 0 to 2147479647"},
      {"Ground", R"({"size": [70, 1, 70], "patches": 24})", ""},
      {"Ground", R"({"patches": 100000000})", "patches 100000000 lies outside 0 to 1000"},
      {"Ground", R"({"size": [70, 1, 500000]})", "size 500000 lies outside 0.01 to 1000"},
      {"Frag", R"({"size": 0.5})", ""},
      {"Frag", R"({"size": 1000})", "size 1000 lies outside 0.01 to 10"},
      {"Junk", R"({"size": 1e5})", "size 100000 lies outside 0.01 to 40"},
      {"Merchant", R"({"prices": [5, 6, 7]})", ""},
      {"Merchant", R"({"label": "SELL HERE"})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefab) + " " + c.params);
    size_t made = 0;
    const std::vector<std::string> errors = BuildOne(c.prefab, json::parse(c.params), &made);
    // The streamed errors.front() runs when the check has failed, so an empty list is not read.
    if (!*c.refusal) {
      EXPECT_TRUE(errors.empty()) << errors.front();
      EXPECT_GT(made, 1u);
      continue;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              std::string("yard.json: objects[1]: prefab \"") + c.prefab + "\" (\"Probe\") refused: " + c.refusal);
    EXPECT_EQ(made, 1u) << "only the marker before it";
  }
}

TEST_F(PrefabBounds, LongListsAndTextsOfTheMerchantAreRefused) {
  json prices = json::array();
  for (int i = 0; i < 1001; ++i) prices.push_back(5);
  std::vector<std::string> errors = BuildOne("Merchant", {{"prices", prices}});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].ends_with("refused: prices lists 1001 entries, more than the 1000 allowed")) << errors[0];
  errors = BuildOne("Merchant", {{"label", std::string(300, 'x')}});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].ends_with("refused: label is 300 bytes long, more than the 256 allowed")) << errors[0];
}

// The crowded-yard benchmarks park ordinary cars around a yard: their bound leaves them alone.
TEST_F(PrefabBounds, ACrowdingWreckIsWithinTheBounds) {
  size_t made = 0;
  EXPECT_TRUE(BuildOne("JunkCar", {{"color", "#7a8a96"}}, &made).empty());
  // With just a colour given the car takes its default sizes; the count shows that it was really
  // built.
  EXPECT_GT(E().FindObjectsOfType<Frag>(true).size(), 50u);
}

}  // namespace
}  // namespace junk::test
