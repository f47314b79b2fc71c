// The shipped level files: they load without errors, and every frag id is non-zero and
// distinct across all levels (saved frag states are keyed by id).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/content/content_scenes.h"
#include "engine/core/log.h"
#include "game/core/layers.h"
#include "game/prefabs/level_prefabs.h"
#include "game/scraping/scrape_frag_manager.h"
#include "game/storage/frag.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Loads the shipped level files through the real scene loader and inspects the frags and objects
// that result. SetUp registers the prefabs before the scenes that name them, then swaps the log
// sink, so an error line logged during a test fails it. LevelFiles finds levels by file name, so a
// new Level_ file is covered by the id test without an edit here.
class ShippedContent : public EngineTest {
 protected:
  void SetUp() override {
    GameLayers::Install();
    prefabs::RegisterLevelPrefabs(E());
    ContentScenes::Install(E(), JUNK_CONTENT_DIR);
    ASSERT_TRUE(ContentScenes::LoadSceneList(E(), JUNK_CONTENT_DIR));
    errors = 0;
    old = Log::SetSink([this](LogLevel l, const std::string& line) {
      if (l == LogLevel::Error) {
        ++errors;
        ADD_FAILURE() << line;
      }
    });
  }
  void TearDown() override {
    // The sink captures this fixture, so it is taken off before the fixture goes away.
    Log::SetSink(old);
    EngineTest::TearDown();
  }
  std::vector<std::string> LevelFiles() const {
    std::vector<std::string> names;
    for (auto& f : std::filesystem::directory_iterator(std::string(JUNK_CONTENT_DIR) + "/scenes")) {
      std::string n = f.path().stem().string();
      // rfind with start 0 can match at the front alone, making this a prefix test.
      if (n.rfind("Level_", 0) == 0) names.push_back(n);
    }
    return names;
  }
  int errors = 0;
  Log::Sink old;
};

TEST_F(ShippedContent, EveryFragIdIsNonZeroAndDistinctAcrossLevels) {
  // Declared outside the loop so that an id reused by a later level collides with the earlier one;
  // insert then returns false in second.
  std::set<int> ids;
  size_t frags = 0;
  std::vector<std::string> levels = LevelFiles();
  ASSERT_FALSE(levels.empty());
  for (const std::string& name : levels) {
    Scene* s = E().scenes().LoadScene(name, LoadSceneMode::Single);
    ASSERT_NE(s, nullptr) << name;
    auto found = E().FindObjectsOfType<Frag>(true);
    EXPECT_GT(found.size(), 0u) << name;
    for (Frag* f : found) {
      EXPECT_NE(f->Id(), 0) << name << ": a frag without an id";
      EXPECT_TRUE(ids.insert(f->Id()).second) << name << ": frag id " << f->Id() << " is used twice";
    }
    frags += found.size();
  }
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(ids.size(), frags);
}

TEST_F(ShippedContent, FirstLevelHasItsCarsAndPlaces) {
  ASSERT_NE(E().scenes().LoadScene("Level_1", LoadSceneMode::Single), nullptr);
  auto cars = E().FindObjectsOfType<ScrapeFragManager>();
  EXPECT_GE(cars.size(), 4u);
  bool anyNoMoney = false, anyRound = false;
  size_t frags = 0;
  for (auto* c : cars) {
    // One car of the kind anywhere in the level is enough to set the flag.
    anyNoMoney |= !c->giveMoney;
    anyRound |= c->scrapeType == FragScrapeType::Round;
    frags += c->frags.size();
  }
  EXPECT_TRUE(anyNoMoney);
  EXPECT_TRUE(anyRound);
  EXPECT_GE(frags, 200u);
  EXPECT_LE(frags, 1000u);
  for (const char* name : {"Truck", "Merchant", "Truck/UpgradeZonePos", "Truck/PlayerStartPos"}) EXPECT_NE(E().Find(name), nullptr) << name;
}

}  // namespace
}  // namespace junk::test
