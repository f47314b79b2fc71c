// Crowded yards for the frame-cost benchmarks: with a frag scale every shipped level carries that
// many times its frags, the extra wrecks stand outside the fence (the yard plays as before), and
// frag ids stay non-zero and distinct across every level, as saved frag states are keyed by id.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/content/content_scenes.h"
#include "game/core/layers.h"
#include "game/prefabs/level_prefabs.h"
#include "game/storage/frag.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// What the shipped levels hold when built at one frag scale.
struct Yards {
  std::map<int, size_t> frags;  // level number -> frags
  std::set<int> ids;
  size_t total = 0;
  bool zeroId = false;
  int extraInsideFence = 0;  // frags of the extra wrecks standing in the yard
};

Yards BuildLevels(int scale) {
  Engine e;
  GameLayers::Install();
  if (scale > 1) e.Get<prefabs::FragScale>().factor = scale;
  prefabs::RegisterLevelPrefabs(e);
  ContentScenes::Install(e, JUNK_CONTENT_DIR);
  EXPECT_TRUE(ContentScenes::LoadSceneList(e, JUNK_CONTENT_DIR));
  Yards y;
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
    GameObject* slab = e.Find("Ground/Slab");
    GameObject* extra = e.Find("Ground/ExtraWrecks");
    if (!slab || !extra) continue;
    const float half = std::max(slab->transform().localScale().x, slab->transform().localScale().z) / 2;
    for (Frag* f : extra->GetComponentsInChildren<Frag>(true)) {
      const Vec3 at = f->transform().position();
      y.extraInsideFence += std::max(std::abs(at.x), std::abs(at.z)) < half;
    }
  }
  return y;
}

TEST(FragScale, LevelsCarryThatManyTimesTheirFragsOutsideTheFenceWithDistinctIds) {
  constexpr int kScale = 16;
  const Yards plain = BuildLevels(1);
  ASSERT_EQ(plain.frags.size(), 9u);
  const Yards crowded = BuildLevels(kScale);
  for (auto [level, n] : plain.frags) {
    // Whole wrecks are added until the count is reached, so it overshoots by less than one.
    const double ratio = static_cast<double>(crowded.frags.at(level)) / static_cast<double>(n);
    EXPECT_GE(ratio, kScale) << "level " << level;
    EXPECT_LT(ratio, kScale + 0.5) << "level " << level;
  }
  EXPECT_EQ(crowded.extraInsideFence, 0);
  EXPECT_FALSE(crowded.zeroId);
  EXPECT_EQ(crowded.ids.size(), crowded.total) << "some frag ids are used twice";
}

}  // namespace
}  // namespace junk::test
