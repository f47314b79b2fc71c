// The loader and the road map inside the real game: the main scene with the loader in place of
// the start-up level entry, the run beginning on the road map, the first level loaded from it,
// and a passed level leading over the road map to the next one.
#include <gtest/gtest.h>

#include "engine/store/prefs.h"
#include "engine/ui/canvas.h"
#include "game/bootstrap.h"
#include "game/coordinator/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/road_map.h"
#include "game/player/player.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

class LoaderInGame : public EngineTest {
 protected:
  void SetUp() override {
    GameConfig cfg;
    cfg.contentDir = JUNK_CONTENT_DIR;
    InstallGame(E(), cfg);
    ASSERT_NE(E().scenes().LoadScene(kMainScene, LoadSceneMode::Single), nullptr);
    loader = LevelLoader::Instance();
    ASSERT_NE(loader, nullptr);
  }
  bool Loaded(const std::string& name) { return E().scenes().GetSceneByName(name) != nullptr; }
  bool PlayerShown() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->player && gm->player->gameObject().activeSelf();
  }
  LevelLoader* loader = nullptr;
};

TEST_F(LoaderInGame, ARunBeginsOnTheRoadMapAndGoesOnLevelByLevel) {
  E().StepSeconds(1.5f);
  ASSERT_TRUE(Loaded("RoadMap")) << "the coordinator opens the road map at start";
  EXPECT_FALSE(PlayerShown()) << "the walker is hidden on the map";

  E().StepSeconds(4.f);
  EXPECT_TRUE(Loaded("Level_1"));
  EXPECT_FALSE(Loaded("RoadMap"));
  EXPECT_TRUE(PlayerShown());
  EXPECT_FALSE(loader->darkView->gameObject().activeSelf());
  const int merchantCustomer = Prefs::GetInt("customer_this", -1);
  EXPECT_GE(merchantCustomer, 0);

  // Level 1 done: over the map to level 2.
  loader->LevelPassed();
  loader->LoadRoadMap();
  E().StepSeconds(1.5f);
  ASSERT_TRUE(Loaded("RoadMap"));
  EXPECT_FALSE(Loaded("Level_1"));
  RM_Manager* rm = RM_Manager::Instance();
  ASSERT_NE(rm, nullptr);
  EXPECT_EQ(rm->level, 1);
  EXPECT_EQ(rm->CurrentPoint()->customerIndex, merchantCustomer) << "level 1's customer still stands at its point";

  E().StepSeconds(10.f);
  EXPECT_TRUE(Loaded("Level_2"));
  EXPECT_FALSE(Loaded("RoadMap"));
  EXPECT_TRUE(PlayerShown());
  EXPECT_EQ(Engine::Current().Get<LevelFlow>().Level(), 2);
}

TEST(LoaderStart, AChosenStartLevelIsSetAndPlayedFirst) {
  Engine engine;
  GameConfig cfg;
  cfg.contentDir = JUNK_CONTENT_DIR;
  cfg.startLevel = 3;
  InstallGame(engine, cfg);
  ASSERT_NE(engine.scenes().LoadScene(kMainScene, LoadSceneMode::Single), nullptr);
  EXPECT_EQ(Engine::Current().Get<LevelFlow>().Level(), 3);
  engine.StepSeconds(2.5f, 1.f / 60.f);
  EXPECT_NE(engine.scenes().GetSceneByName("Level_3"), nullptr);
  EXPECT_EQ(engine.scenes().GetSceneByName("RoadMap"), nullptr);
}

}  // namespace
}  // namespace junk::test
