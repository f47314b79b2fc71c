// Frag ids of the shipped levels: given as each level loads, never 0, never shared by two frags
// of any two levels, and the same in every run, since the frag file names frags by id. A frag
// file whose ids the level does not have (an older version's, another level's) is set aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "engine/content/content_scenes.h"
#include "game/core/layers.h"
#include "game/prefabs/level_prefabs.h"
#include "game/storage/frag.h"
#include "game/storage/frag_save.h"
#include "tests/engine/store/scratch.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// An engine with the level prefabs over the shipped content, as the game sets it up.
std::unique_ptr<Engine> ContentEngine() {
  auto e = std::make_unique<Engine>();
  GameLayers::Install();
  prefabs::RegisterLevelPrefabs(*e);
  ContentScenes::Install(*e, JUNK_CONTENT_DIR);
  EXPECT_TRUE(ContentScenes::LoadSceneList(*e, JUNK_CONTENT_DIR));
  return e;
}

// The ids of a level's frags, in hierarchy order.
std::vector<int32_t> LoadLevel(Engine& e, int level) {
  const std::string name = "Level_" + std::to_string(level);
  Scene* s = e.scenes().LoadScene(name, LoadSceneMode::Single);
  EXPECT_NE(s, nullptr) << name;
  std::vector<int32_t> ids;
  if (!s) return ids;
  for (GameObject* root : s->GetRootGameObjects())
    for (Frag* f : root->GetComponentsInChildren<Frag>(true)) ids.push_back(f->Id());
  e.StepFrames(1, 1.f / 60.f);
  return ids;
}

TEST(FragIds, ShippedLevelsGiveEveryFragItsOwnStableId) {
  std::map<int, std::vector<int32_t>> first, second;
  {
    auto e = ContentEngine();
    for (int level = 1; level <= 9; ++level) first[level] = LoadLevel(*e, level);
  }
  {
    auto e = ContentEngine();
    for (int level = 9; level >= 1; --level) second[level] = LoadLevel(*e, level);  // another order, another run
  }
  std::map<int32_t, int> owner;  // id -> level
  for (auto& [level, ids] : first) {
    SCOPED_TRACE("Level_" + std::to_string(level));
    EXPECT_GT(ids.size(), 100u);
    EXPECT_EQ(ids, second[level]) << "the same frag has the same id in every run";
    for (int32_t id : ids) {
      EXPECT_NE(id, 0);
      auto [it, fresh] = owner.emplace(id, level);
      EXPECT_TRUE(fresh) << "id " << id << " is used in Level_" << it->second << " too";
    }
  }
}

TEST(FragIds, IdsAreOutOfReachOfTheOldHandNumberedOnesAndBounded) {
  EXPECT_EQ(prefabs::FragIds::Id(1, 1), 1'010'000'001);
  EXPECT_EQ(prefabs::FragIds::Id(9, 1), 1'090'000'001);
  EXPECT_LT(prefabs::FragIds::Id(1, prefabs::FragIds::kPerScene - 1), prefabs::FragIds::Id(2, 1));
  EXPECT_EQ(prefabs::FragIds::Id(1, 0), 0);
  EXPECT_EQ(prefabs::FragIds::Id(1, prefabs::FragIds::kPerScene), 0) << "a place past the scene's block";
  EXPECT_EQ(prefabs::FragIds::Id(prefabs::FragIds::kMaxScene + 1, 1), 0);
  EXPECT_GT(prefabs::FragIds::Id(prefabs::FragIds::kMaxScene, prefabs::FragIds::kPerScene - 1), 0) << "no overflow";
  EXPECT_EQ(prefabs::FragIds::Id(-1, 1), 0) << "a scene outside the list";
}

// A frag file from before ids were derived names ids like 1001: laid over the new ids it would
// restore nothing, and laid over a future level it could move the wrong frags. It is set aside.
class SavedFrags : public ScratchDir {};

TEST_F(SavedFrags, AFileOfAnotherVersionIsSetAsideAndTheLevelStartsAsLaidOut) {
  struct Case {
    const char* name;
    bool oldIds;  // the file names ids of the old hand-numbered ranges
  } cases[] = {{"the level's own ids", false}, {"old ids", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto e = ContentEngine();
    FragSaveLoad::Open(dir);
    // This level's first frag, scraped and lying elsewhere.
    const int32_t id = c.oldIds ? 1001 : prefabs::FragIds::Id(1, 1);
    FragSaveLoad::SetRecords({FragSaveData(id, {1, 0, 1}, Quat(1, 0, 0, 0), FragSaveState::idle)});
    ASSERT_TRUE(FragSaveLoad::SaveData());
    FragSaveLoad::LoadData();
    ASSERT_EQ(FragSaveLoad::Records().size(), 1u);

    LogCapture log;
    LoadLevel(*e, 1);
    const bool setAside = log.Count({"frag file of another level or version", "names frag 1001"}) == 1;
    EXPECT_EQ(setAside, c.oldIds) << log.All();
    EXPECT_EQ(FragSaveLoad::Records().empty(), c.oldIds);
    int aside = 0;
    for (auto& f : std::filesystem::directory_iterator(dir))
      aside += f.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(aside, c.oldIds ? 1 : 0);
    EXPECT_EQ(log.Errors(), c.oldIds ? 1 : 0) << "one line: " << log.All();
  }
}

}  // namespace
}  // namespace junk::test
