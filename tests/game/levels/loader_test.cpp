// Level loader: the fade curtain around each content-scene change, SceneChanged, unloading
// the previous content scene, the house path and the level number with its cycle.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/gfx/render_settings.h"
#include "engine/store/prefs.h"
#include "engine/ui/canvas.h"
#include "game/levels/level_loader.h"
#include "game/storage/frag_save.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Runs a real loader against stub scenes, each holding a single "content:" object, so that only
// the loader's own timing and bookkeeping are under test. A test asks for a scene, steps simulated
// time and then looks at three things: which scenes are up, how dark the curtain is, and which
// SceneChanged values the fixture gathered in `changed`. The failure cases further down build
// their own engine instead, since each one needs different broken scenes and run flags.
class Loader : public EngineTest {
 protected:
  void SetUp() override {
    std::vector<std::string> list{"Main"};
    for (int i = 1; i <= 9; ++i) list.push_back("Level_" + std::to_string(i));
    list.push_back("RoadMap");
    list.push_back("house");
    E().scenes().SetSceneList(list);
    // The builder takes `name` by copy because it runs long after this loop, when a test loads the
    // scene. Being in the list is not enough to load: each name needs its builder too.
    for (const std::string& name : list)
      E().scenes().RegisterBuilder(name, [this, name](Scene&) { Make("content:" + name); });
    loader = Make("LevelLoader")->AddComponent<LevelLoader>();
    changes = loader->SceneChanged.Subscribe([this](SceneType t) { changed.push_back(t); });
  }
  bool Loaded(const std::string& name) { return E().scenes().GetSceneByName(name) != nullptr; }
  // Reads as fully clear while no curtain exists, so tests can ask at any moment.
  float CurtainAlpha() { return loader->darkView ? loader->darkView->color.a : 0.f; }
  bool CurtainShown() { return loader->darkView && loader->darkView->gameObject().activeInHierarchy(); }
  // Steps until the curtain is gone again (at most `seconds`).
  void SettleFor(float seconds) { E().StepSeconds(seconds); }

  LevelLoader* loader = nullptr;
  std::vector<SceneType> changed;
  // Declared after `changed`, so it is destroyed before the vector its handler writes to.
  ScopedConnection changes;
};

TEST_F(Loader, FadeCoversTheSwitchAndClearsAfterTheSceneHasLoaded) {
  loader->LoadRoadMap();
  Frames(1);
  ASSERT_TRUE(CurtainShown());
  EXPECT_LT(CurtainAlpha(), 0.1f);
  // With the frame above this makes 30 frames, half of a one-second fade, hence an alpha near 0.5.
  // The tolerance of 0.06 allows for about three frames of drift.
  Frames(29);  // half a second in
  EXPECT_NEAR(CurtainAlpha(), 0.5f, 0.06f);
  EXPECT_FALSE(Loaded("RoadMap")) << "nothing switches before the screen is black";
  EXPECT_TRUE(changed.empty());

  // Brings the total to about 1.02 s. SceneChanged is already out at full black, before the new
  // scene is checked for.
  E().StepSeconds(0.52f);  // just past 1 s: black, the switch has begun
  EXPECT_FLOAT_EQ(CurtainAlpha(), 1.f);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], SceneType::roadMap);

  // Three frames of fading back can take off at most about 0.05, so the alpha must still be above
  // 0.9.
  Frames(3);  // the scene arrives on a later frame; the fade back starts then
  EXPECT_TRUE(Loaded("RoadMap"));
  EXPECT_GT(CurtainAlpha(), 0.9f);
  // The tolerance is wider here because the fade back began somewhere within the three frames
  // before. The 0.6 s that follow carry it past its full second.
  E().StepSeconds(0.5f);
  EXPECT_NEAR(CurtainAlpha(), 0.5f, 0.1f);
  E().StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(CurtainAlpha(), 0.f);
  EXPECT_FALSE(CurtainShown()) << "a clear curtain is hidden, so it never eats touches";
  EXPECT_EQ(loader->sceneType(), SceneType::roadMap);
  EXPECT_EQ(loader->sceneName(), "RoadMap");
}

TEST_F(Loader, CurtainIsATopMostFullScreenImage) {
  loader->FadeIn();
  ASSERT_TRUE(loader->darkView);
  Canvas* canvas = loader->darkView->GetComponent<RectTransform>()->canvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_GT(canvas->sortingOrder, 1000);
  UIRect r = loader->darkView->GetComponent<RectTransform>()->canvasRect();
  EXPECT_NEAR(r.size().x, canvas->size().x, 0.5f);
  EXPECT_NEAR(r.size().y, canvas->size().y, 0.5f);
}

TEST_F(Loader, EachChangeUnloadsOnlyThePreviousContentScene) {
  loader->LoadRoadMap();
  // A whole change takes a second to black, a few frames to load and a second back, a little over
  // 2 s. Stepping 2.5 s therefore ends with the loader at rest, ready for the next request.
  SettleFor(2.5f);
  ASSERT_TRUE(Loaded("RoadMap"));
  EXPECT_TRUE(loader->darkView);

  loader->LoadLevel(3);
  SettleFor(2.5f);
  EXPECT_TRUE(Loaded("Level_3"));
  EXPECT_FALSE(Loaded("RoadMap"));
  EXPECT_EQ(loader->sceneType(), SceneType::level);

  loader->LoadRoadMap();
  SettleFor(2.5f);
  EXPECT_TRUE(Loaded("RoadMap"));
  EXPECT_FALSE(Loaded("Level_3"));
  EXPECT_TRUE(E().Find("LevelLoader")) << "the main scene's objects stay";
  EXPECT_EQ(changed, (std::vector<SceneType>{SceneType::roadMap, SceneType::level, SceneType::roadMap}));
}

TEST_F(Loader, ARunStartedOnAChosenLevelSkipsTheFirstRoadMap) {
  // The chosen level replaces the road map for one request only: the first call loads Level_4 and
  // reports a level, the second reaches the map.
  loader->startLevel = 4;
  loader->LoadRoadMap();
  SettleFor(2.5f);
  EXPECT_TRUE(Loaded("Level_4"));
  EXPECT_FALSE(Loaded("RoadMap"));
  EXPECT_EQ(changed, std::vector<SceneType>{SceneType::level});
  loader->LoadRoadMap();  // after that level the road map comes as usual
  SettleFor(2.5f);
  EXPECT_TRUE(Loaded("RoadMap"));
  EXPECT_FALSE(Loaded("Level_4"));
}

TEST_F(Loader, ShadowDistanceFollowsTheSceneKind) {
  loader->LoadRoadMap();
  EXPECT_FLOAT_EQ(E().Get<RenderSettings>().shadowDistance, 500.f);
  SettleFor(2.5f);
  loader->LoadLevel(1);
  // The level's shorter distance must arrive between 1.9 s and 2.1 s after the request, about when
  // the curtain has cleared. Until then the road map's 500 stays in force.
  E().StepSeconds(1.9f);
  EXPECT_FLOAT_EQ(E().Get<RenderSettings>().shadowDistance, 500.f);
  E().StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(E().Get<RenderSettings>().shadowDistance, 100.f);
}

TEST_F(Loader, UnknownSceneLiftsTheCurtainInsteadOfStayingBlack) {
  E().scenes().SetSceneList({"Main", "Level_1"});  // no road map in this build
  // Without this flag the missing map would count as the run's first, which stops the run instead
  // of moving on to a level.
  E().Get<GameStart>().roadMapShown = true;          // a later visit: the run goes on without it
  loader->LoadRoadMap();
  SettleFor(4.5f);  // the failed map, then the level straight away
  EXPECT_FALSE(CurtainShown());
  EXPECT_FALSE(loader->IsLoading());
}

// A scene that cannot be loaded never leaves the player idling in an empty world: a later one is
// stood in for or skipped; the run's first yard or road map, and a stand-in that fails too, stop
// the run with the reason.
TEST(LoaderFailures, AStandInWhereTheRunCanGoOnElseTheRunStops) {
  struct Case {
    const char* name;
    std::vector<std::string> broken;  // listed, but they cannot be built
    bool later;                       // a yard and a road map were played before
    int level;                        // the level asked for; 0: the road map
    const char* loaded;               // the content scene up at the end ("": none)
    const char* fault;                // in the reason the run stopped for ("": it goes on)
  } cases[] = {
      {"a later level", {"Level_4"}, true, 4, "Level_1", ""},
      {"a later road map", {"RoadMap"}, true, 0, "Level_2", ""},
      {"the first yard", {"Level_4"}, false, 4, "", "\"Level_4\" could not be loaded; the run cannot start"},
      {"the first road map", {"RoadMap"}, false, 0, "", "\"RoadMap\" could not be loaded; the run cannot start"},
      {"a later level and its stand-in", {"Level_4", "Level_1"}, true, 4, "",
       "\"Level_4\" cannot be played (scene \"Level_4\" could not be loaded), nor \"Level_1\""},
      {"the stand-in itself", {"Level_1"}, true, 1, "", "\"Level_1\" could not be loaded; there is no yard left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    std::vector<std::string> list{"Main"};
    for (int i = 1; i <= 9; ++i) list.push_back("Level_" + std::to_string(i));
    list.push_back("RoadMap");
    engine.scenes().SetSceneList(list);
    for (const std::string& name : list)
      if (std::find(c.broken.begin(), c.broken.end(), name) == c.broken.end())
        engine.scenes().RegisterBuilder(name, [&engine, name](Scene&) { engine.CreateObject("content:" + name); });
    Prefs::SetInt("level", 2);
    GameStart& run = engine.Get<GameStart>();
    run.yardPlayed = run.roadMapShown = c.later;
    auto* loader = engine.CreateObject("LevelLoader")->AddComponent<LevelLoader>();
    // Silences the expected load errors. Keep fatal assertions out of the stretch up to the
    // restore: their early return would leave the silent sink in place for later tests.
    auto old = Log::SetSink([](LogLevel, const std::string&) {});
    if (c.level)
      loader->LoadLevel(c.level);
    else
      loader->LoadRoadMap();
    engine.StepSeconds(6.f);
    Log::SetSink(old);
    // Joins the names of all scenes still up, so a leftover scene beside the expected one fails
    // the comparison as well.
    std::string up;
    for (int i = 0; i < engine.scenes().sceneCount(); ++i)
      if (Scene* s = engine.scenes().GetSceneAt(i); s->name() != "Untitled") up += s->name();
    EXPECT_EQ(up, c.loaded);
    if (*c.fault) {
      EXPECT_NE(run.fault.find(c.fault), std::string::npos) << run.fault;
      EXPECT_TRUE(engine.quitRequested());
    } else {
      EXPECT_EQ(run.fault, "");
      EXPECT_FALSE(engine.quitRequested());
      EXPECT_FALSE(loader->darkView->gameObject().activeSelf()) << "the curtain lifts over the stand-in";
    }
  }
}

TEST_F(Loader, HouseRoundTripKeepsTheLevelPathAndRaisesNoSceneChanged) {
  Prefs::SetInt("level", 2);
  loader->LoadLevel(2);
  SettleFor(2.5f);
  // Drops the event from loading Level_2, so the final check covers the house trip alone.
  changed.clear();
  int houseLoaded = 0;
  ScopedConnection c = loader->OnHouseScenLoaded.Subscribe([&] { ++houseLoaded; });

  loader->LoadHouseScene(true);
  SettleFor(2.5f);
  EXPECT_TRUE(Loaded("house"));
  EXPECT_FALSE(Loaded("Level_2"));
  EXPECT_TRUE(Engine::Current().Get<LevelFlow>().IsInHouseScene());
  EXPECT_EQ(houseLoaded, 1);
  EXPECT_EQ(loader->sceneType(), SceneType::level);
  // While the house is up, the loader still names the level as its scene, which is how the way
  // back finds Level_2.
  EXPECT_EQ(loader->sceneName(), "Level_2");

  loader->LoadHouseScene(false);
  SettleFor(2.5f);
  EXPECT_TRUE(Loaded("Level_2"));
  EXPECT_FALSE(Loaded("house"));
  // The default of -1 tells a stored 0 from a value that was never written.
  EXPECT_EQ(Prefs::GetInt("isInHouseScene", -1), 0);
  // The event fires on the way in and again on the way back, hence two.
  EXPECT_EQ(houseLoaded, 2);
  EXPECT_TRUE(changed.empty());
  EXPECT_FALSE(CurtainShown());
}

TEST_F(Loader, LevelNumberStartsAtOneAndCountsPassedLevels) {
  EXPECT_EQ(Engine::Current().Get<LevelFlow>().Level(), 1);
  EXPECT_FALSE(Engine::Current().Get<LevelFlow>().IsLevelCycleEnded());
  // Puts one record in, so that finding none after the level is passed proves they were cleared.
  FragSaveLoad::AddData(FragSaveData(7, Vec3(1), Quat(1, 0, 0, 0), FragSaveState::idle));
  loader->LevelPassed();
  EXPECT_TRUE(FragSaveLoad::Records().empty()) << "the finished level's frag states are dropped";
  // Eight more after the first pass: 1 + 1 + 8 gives level 10, the first one past the nine scenes.
  for (int i = 0; i < 8; ++i) loader->LevelPassed();
  EXPECT_EQ(Engine::Current().Get<LevelFlow>().Level(), 10);
  EXPECT_EQ(Prefs::GetInt("level", 0), 10);
  EXPECT_TRUE(Engine::Current().Get<LevelFlow>().IsLevelCycleEnded());
}

TEST_F(Loader, LevelsPastTheAuthoredOnesPlayInTheCycle) {
  struct Case {
    int level;
    int sceneNumber;
  };
  // The nine scenes repeat as (level - 1) % 9 + 1: 12 gives 11 % 9 + 1 = 3, and 18 gives 17 % 9 +
  // 1 = 9. Level 0 would come out as 0 by that formula, so it needs its own lower bound to reach
  // 1.
  for (Case c : {Case{1, 1}, Case{3, 3}, Case{9, 9}, Case{10, 1}, Case{12, 3}, Case{18, 9}, Case{19, 1},
                 Case{100, 1}, Case{0, 1}}) {
    EXPECT_EQ(LevelLoader::CycleSceneNumber(c.level), c.sceneNumber) << c.level;
    EXPECT_EQ(LevelLoader::LevelSceneName(c.level), "Level_" + std::to_string(c.sceneNumber)) << c.level;
  }
}

TEST_F(Loader, LoadLevelPastTheCycleLoadsItsAuthoredScene) {
  loader->LoadLevel(12);
  SettleFor(2.5f);
  EXPECT_TRUE(Loaded("Level_3"));
  EXPECT_FALSE(CurtainShown());
}

TEST_F(Loader, AnAuthoredSceneForALaterLevelIsUsedAsItIs) {
  // Extends a copy of the current list, since the list is set as a whole. With its own scene
  // present, level 12 no longer maps to Level_3.
  std::vector<std::string> list = E().scenes().sceneList();
  list.push_back("Level_12");
  E().scenes().SetSceneList(list);
  E().scenes().RegisterBuilder("Level_12", [](Scene&) {});
  EXPECT_EQ(LevelLoader::LevelSceneName(12), "Level_12");
}

}  // namespace
}  // namespace junk::test
