// Crowded yards for the frame-cost benchmarks: with a frag scale the shipped levels carry about
// that many times their frags, and the ids stay non-zero and distinct across every level, as
// saved frag states are keyed by id.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/content/content_scenes.h"
#include "game/core/layers.h"
#include "game/prefabs/level_prefabs.h"
#include "game/storage/frag.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Frag count and ids of each shipped level, built at `scale`.
struct Yard {
  std::map<int, size_t> frags;  // level number -> frags
  std::set<int> ids;
  size_t total = 0;
  bool zeroId = false;
};

Yard BuildLevels(int scale) {
  Engine e;
  GameLayers::Install();
  e.Get<prefabs::FragScale>().factor = scale;
  prefabs::RegisterLevelPrefabs(e);
  ContentScenes::Install(e, JUNK_CONTENT_DIR);
  EXPECT_TRUE(ContentScenes::LoadSceneList(e, JUNK_CONTENT_DIR));
  Yard y;
  for (int level = 1; level <= 9; ++level) {
    std::string name = "Level_" + std::to_string(level);
    if (!e.scenes().LoadScene(name, LoadSceneMode::Single)) {
      ADD_FAILURE() << name << " did not load";
      continue;
    }
    // One frame lets the new frags start: freeing thousands of frags that never started (the
    // next level's load) is needlessly slow.
    e.StepFrames(1, 1.f / 60.f);
    auto found = e.FindObjectsOfType<Frag>(true);
    y.frags[level] = found.size();
    y.total += found.size();
    for (Frag* f : found) {
      y.zeroId |= f->Id() == 0;
      y.ids.insert(f->Id());
    }
  }
  return y;
}

TEST(FragScale, LevelsCarryAboutThatManyTimesTheirFragsWithDistinctIds) {
  const Yard plain = BuildLevels(1);
  ASSERT_EQ(plain.frags.size(), 9u);
  for (int scale : {4, 16}) {
    const Yard crowded = BuildLevels(scale);
    for (auto [level, n] : plain.frags) {
      const double ratio = static_cast<double>(crowded.frags.at(level)) / static_cast<double>(n);
      EXPECT_GT(ratio, 0.75 * scale) << "level " << level << " at x" << scale;
      EXPECT_LT(ratio, 1.3 * scale) << "level " << level << " at x" << scale;
    }
    EXPECT_FALSE(crowded.zeroId) << "x" << scale;
    EXPECT_EQ(crowded.ids.size(), crowded.total) << "x" << scale << ": some frag ids are used twice";
  }
}

}  // namespace
}  // namespace junk::test
