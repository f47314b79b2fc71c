// Road map through the shipped RoadMap scene: the pieces shown for a level, the arrival show of
// the first visit, the car's drive to the next point and the next level's load, the saved
// piece and customer choices, and the HUD's road-map strip.
#include <gtest/gtest.h>

#include "engine/content/content_scenes.h"
#include "engine/store/prefs.h"
#include "engine/ui/canvas.h"
#include "game/levels/level_loader.h"
#include "game/levels/road_map.h"
#include "game/prefabs/road_map_prefabs.h"
#include "game/ui/road_map_ui.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

class RoadMap : public EngineTest {
 protected:
  void SetUp() override {
    ContentScenes::Install(E(), JUNK_CONTENT_DIR);
    ASSERT_TRUE(ContentScenes::LoadSceneList(E(), JUNK_CONTENT_DIR));
    prefabs::RegisterRoadMapPrefabs(E());
    // Level scenes stay empty here: only which one loads matters.
    for (int i = 1; i <= 9; ++i) E().scenes().RegisterBuilder("Level_" + std::to_string(i), [](Scene&) {});
    loader = E().Instantiate("LevelLoader")->GetComponent<LevelLoader>();
  }

  // Opens the road map as the game does with the level number `level` saved.
  RM_Manager* Visit(int level, bool first) {
    Prefs::SetInt("level", level);
    E().Get<GameStart>().firstRoadMap = first;
    loader->LoadRoadMap();
    E().StepSeconds(1.1f);  // black, switched, built
    RM_Manager* rm = E().FindObjectOfType<RM_Manager>();
    return rm;
  }
  bool Loaded(const std::string& name) { return E().scenes().GetSceneByName(name) != nullptr; }
  static std::string Name(const Ref<RM_LevelStageMap>& m) { return m ? m->gameObject().name() : "(none)"; }
  static Vec3 Stand(RM_LevelPoint* p) { return p->carStandPos->transform().position(); }

  LevelLoader* loader = nullptr;
};

TEST_F(RoadMap, FixedPiecesAndCarPlaceForEachStage) {
  struct Case {
    int savedLevel;
    bool first;
    int mapLevel, stage;
    const char* last;
    const char* current;
    float currentZ;
    const char* next;
    int carPoint;  // point of the current piece the car stands at
  };
  const Case cases[] = {
      {1, true, 1, 0, "RM_Piece_Empty", "RM_Piece_First", 0, "RM_PieceA_1", 0},
      {3, false, 2, 0, "RM_Piece_Empty", "RM_Piece_First", 0, "RM_PieceA_1", 1},
      {5, true, 5, 1, "RM_Piece_First", "RM_PieceA_1", 222, "RM_PieceB_2", 1},
      {8, false, 7, 2, "RM_PieceA_1", "RM_PieceB_2", 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.savedLevel);
    RM_Manager* rm = Visit(c.savedLevel, c.first);
    ASSERT_NE(rm, nullptr);
    EXPECT_EQ(rm->level, c.mapLevel);
    EXPECT_EQ(rm->stage, c.stage);
    EXPECT_EQ(Name(rm->lastStageMap), c.last);
    EXPECT_EQ(Name(rm->thisStageMap), c.current);
    ASSERT_TRUE(rm->thisStageMap);
    EXPECT_EQ(rm->thisStageMap->transform().position(), Vec3(111, 0, c.currentZ));
    if (c.next) {
      EXPECT_EQ(Name(rm->nextStageMap), c.next);
    }
    ASSERT_TRUE(rm->nextStageMap);
    EXPECT_EQ(rm->nextStageMap->transform().position(), Vec3(222, 0, 222));
    EXPECT_LT(Distance(rm->car->transform().position(), Stand(rm->thisStageMap->levelPoins[c.carPoint].Get())), 0.01f);
    E().StepSeconds(12.f);  // let it load its level before the next case
  }
}

TEST_F(RoadMap, FirstVisitShowsTheCarThenLoadsThePointsLevel) {
  RM_Manager* rm = Visit(5, true);
  ASSERT_NE(rm, nullptr);
  EXPECT_FALSE(E().Get<GameStart>().firstRoadMap);
  RM_LevelPoint* here = rm->thisStageMap->levelPoins[1].Get();
  EXPECT_EQ(rm->CurrentPoint(), here);
  EXPECT_EQ(here->level, 5);
  // Levels 4 of this piece is passed already; the current one is not.
  EXPECT_EQ(rm->thisStageMap->levelPoins[0]->passedNumber(), 4);
  EXPECT_FALSE(here->passed());

  E().StepSeconds(2.0f);
  EXPECT_EQ(loader->sceneType(), SceneType::roadMap) << "the show lasts 2.3 s";
  E().StepSeconds(0.4f);
  E().StepSeconds(1.2f);  // the level's fade
  EXPECT_EQ(loader->sceneName(), "Level_5");
  E().StepSeconds(1.5f);
  EXPECT_TRUE(Loaded("Level_5"));
  EXPECT_FALSE(Loaded("RoadMap"));
}

TEST_F(RoadMap, AfterAPassedLevelTheCarDrivesToTheNextPointAndItsLevelLoads) {
  struct Case {
    int savedLevel;  // the level to play next (the passed one plus 1)
    int nextPieceIndex;  // -1: the next point is on the current piece
    int nextPoint;
  };
  for (Case c : {Case{2, -1, 1}, Case{4, 0, 0}, Case{9, -1, 2}}) {
    SCOPED_TRACE(c.savedLevel);
    RM_Manager* rm = Visit(c.savedLevel, false);
    ASSERT_NE(rm, nullptr);
    RM_LevelPoint* passedPoint = rm->CurrentPoint();
    RM_LevelPoint* target = c.nextPieceIndex < 0 ? rm->thisStageMap->levelPoins[c.nextPoint].Get()
                                                 : rm->nextStageMap->levelPoins[c.nextPoint].Get();
    ASSERT_EQ(rm->NextPoint(), target);
    const Vec3 from = rm->car->transform().position();
    const int targetLevel = target->level;

    E().StepSeconds(3.0f);  // the overview, the clouds and the burst; the drive has begun
    EXPECT_TRUE(rm->car->driving());
    EXPECT_TRUE(target->arrowRoad->activeSelf()) << "the arrows of the road in are shown";
    const Vec3 midway = rm->car->transform().position();
    EXPECT_GT(Distance(midway, from), 0.5f);

    for (int k = 0; k < 120 && rm->car->driving(); ++k) E().StepSeconds(0.05f);
    EXPECT_FALSE(rm->car->driving());
    EXPECT_LT(Distance(rm->car->transform().position(), Stand(target)), 0.3f);
    EXPECT_EQ(passedPoint->passedNumber(), c.savedLevel - 1) << "the passed point shows its number";
    E().StepSeconds(0.3f);
    Transform& road = target->arrowRoad->transform();
    int arrowsLeft = 0;
    for (int i = 1; i < road.childCount(); ++i) arrowsLeft += road.GetChild(i)->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(arrowsLeft, 0) << "each arrow goes once the car has driven over it";

    E().StepSeconds(3.7f);  // the road map is gone now, with its points
    EXPECT_EQ(targetLevel, c.savedLevel);
    EXPECT_TRUE(Loaded("Level_" + std::to_string(targetLevel)));
    EXPECT_FALSE(Loaded("RoadMap"));
  }
}

// Back on the map at level 1 without a pass (map level 0): the car starts on the empty piece's
// last point, heads for the first point, and level 1 loads without the passed-point wait.
TEST_F(RoadMap, ReturningBeforeAnyPassStartsFromTheEmptyPiece) {
  RM_Manager* rm = Visit(1, false);
  ASSERT_NE(rm, nullptr);
  EXPECT_EQ(rm->level, 0);
  EXPECT_EQ(rm->CurrentPoint(), rm->lastStageMap->levelPoins[2].Get());
  EXPECT_EQ(rm->NextPoint(), rm->thisStageMap->levelPoins[0].Get());
  EXPECT_LT(Distance(rm->car->transform().position(), Stand(rm->CurrentPoint())), 0.01f);
  E().StepSeconds(6.f);
  EXPECT_TRUE(Loaded("Level_1"));
  EXPECT_FALSE(Loaded("RoadMap"));
}

TEST_F(RoadMap, PieceKeysAdvanceWhenTheRoadLeavesThePiece) {
  // Leaving level 3's piece: the next piece becomes the current one, and a different one is drawn.
  for (int round = 0; round < 5; ++round) {
    Prefs::DeleteAll();
    RM_Manager* rm = Visit(4, false);
    ASSERT_NE(rm, nullptr);
    E().StepSeconds(3.f);
    EXPECT_EQ(Prefs::GetInt("RM_thisLocation", -1), 1);
    EXPECT_NE(Prefs::GetInt("RM_nextLocation", 1), 1);
    EXPECT_EQ(Prefs::GetInt("RM_lastLocation", -1), rm->thisLocationIndex);
    E().StepSeconds(9.f);
  }
  // Inside a piece the keys are kept.
  RM_Manager* rm = Visit(6, false);
  ASSERT_NE(rm, nullptr);
  Prefs::SetInt("RM_nextLocation", 77);
  E().StepSeconds(3.f);
  EXPECT_EQ(Prefs::GetInt("RM_nextLocation", -1), rm->nextLocationIndex);
  EXPECT_EQ(Prefs::GetInt("RM_thisLocation", -1), rm->thisLocationIndex);
}

TEST_F(RoadMap, StageTwoDrawsTheFirstRandomPieceOnceAndKeepsIt) {
  RM_Manager* rm = Visit(7, true);
  ASSERT_NE(rm, nullptr);
  const int drawn = rm->nextLocationIndex;
  EXPECT_GE(drawn, 0);
  EXPECT_LT(drawn, 2) << "the last entry ends the fixed road and is never drawn here";
  EXPECT_EQ(Prefs::GetInt("RM_nextLocation", -1), drawn);
  E().StepSeconds(6.f);
  rm = Visit(9, false);  // level 8 passed: the saved piece is shown again
  ASSERT_NE(rm, nullptr);
  EXPECT_EQ(rm->nextLocationIndex, drawn);
  EXPECT_EQ(Name(rm->nextStageMap), "RM_PieceA_" + std::to_string(drawn));
}

TEST_F(RoadMap, RandomModeFromLevelTenUsesTheSavedPieces) {
  Prefs::SetInt("RM_lastLocation", 0);
  Prefs::SetInt("RM_thisLocation", 1);
  Prefs::SetInt("RM_nextLocation", 0);
  RM_Manager* rm = Visit(11, false);  // level 10 passed
  ASSERT_NE(rm, nullptr);
  EXPECT_EQ(rm->level, 10);
  EXPECT_EQ(rm->stage, 3);
  EXPECT_EQ(rm->lastLocationIndex, 2) << "level 10 comes from the piece that ended the fixed road";
  EXPECT_EQ(Name(rm->lastStageMap), "RM_PieceB_2");
  EXPECT_EQ(Name(rm->thisStageMap), "RM_PieceA_1");
  EXPECT_EQ(rm->thisStageMap->transform().position(), Vec3(111, 0, 222));
  EXPECT_EQ(Name(rm->nextStageMap), "RM_PieceB_0");
  // Levels 7-9 on the previous piece are shown passed, level 10 on the current one.
  EXPECT_EQ(rm->lastStageMap->levelPoins[2]->passedNumber(), 9);
  EXPECT_EQ(rm->thisStageMap->levelPoins[0]->passedNumber(), 0);
  ASSERT_NE(rm->NextPoint(), nullptr);
  const int next = rm->NextPoint()->level;
  E().StepSeconds(12.f);
  EXPECT_TRUE(Loaded("Level_" + std::to_string(next))) << "an authored scene plays level 11";
}

TEST_F(RoadMap, CorruptPieceKeysFallBackToValidPieces) {
  Prefs::SetInt("RM_lastLocation", -4);
  Prefs::SetInt("RM_thisLocation", 99);
  Prefs::SetInt("RM_nextLocation", 3);
  RM_Manager* rm = Visit(14, false);
  ASSERT_NE(rm, nullptr);
  EXPECT_TRUE(rm->lastStageMap);
  EXPECT_TRUE(rm->thisStageMap);
  EXPECT_TRUE(rm->nextStageMap);
}

// The customer at a point stays the same from the visit that sends the car there (its level is
// the one played, and the merchant reads "customer_this") to the visit after it is passed.
TEST_F(RoadMap, CustomersSurviveFromOneVisitToTheNext) {
  Prefs::SetInt("customer_last", 0);
  Prefs::SetInt("customer_this", 1);
  Prefs::SetInt("customer_next", 2);
  RM_Manager* rm = Visit(1, true);
  ASSERT_NE(rm, nullptr);
  EXPECT_EQ(rm->CurrentPoint()->customerIndex, 1) << "the first point shows customer_this";
  E().StepSeconds(3.f);
  EXPECT_EQ(Prefs::GetInt("customer_this", -1), rm->CurrentPoint()->customerIndex);

  for (int level = 2; level <= 9; ++level) {
    SCOPED_TRACE(level);
    E().StepSeconds(3.f);
    const int playedCustomer = Prefs::GetInt("customer_this", -1);
    const int nextCustomer = Prefs::GetInt("customer_next", -1);
    rm = Visit(level, false);
    ASSERT_NE(rm, nullptr);
    EXPECT_EQ(rm->CurrentPoint()->customerIndex, playedCustomer) << "the passed point keeps its customer";
    ASSERT_NE(rm->NextPoint(), nullptr);
    const int waiting = rm->NextPoint()->customerIndex;
    const int passedAt = rm->CurrentPoint()->customerIndex;
    EXPECT_EQ(waiting, nextCustomer) << "the waiting customer was the saved next one";
    E().StepSeconds(9.f);
    EXPECT_EQ(Prefs::GetInt("customer_this", -1), waiting) << "the merchant of the level is the customer the car drove to";
    EXPECT_EQ(Prefs::GetInt("customer_last", -1), passedAt);
  }
}

TEST_F(RoadMap, EveryShownPointHasACustomer) {
  RM_Manager* rm = Visit(5, false);  // level 4 passed: the whole current piece is in play
  ASSERT_NE(rm, nullptr);
  for (int i = 0; i < 3; ++i) {
    RM_LevelPoint* p = rm->thisStageMap->levelPoins[i].Get();
    EXPECT_EQ(p->GetCustomerPos()->childCount(), 1) << i;
    EXPECT_GE(p->customerIndex, 0);
    EXPECT_LT(p->customerIndex, 4);
  }
}

class RoadMapStrip : public EngineTest {
 protected:
  RoadMapUI* Make() {
    GameObject* go = EngineTest::Make("RoadMapUI");
    auto* ui = go->AddComponent<RoadMapUI>();
    ui->levelText = EngineTest::Make("Text", &go->transform())->AddComponent<Text>();
    ui->progressLine = EngineTest::Make("Line", &go->transform())->AddComponent<Image>();
    ui->levelImage_0 = EngineTest::Make("Icon0", &go->transform())->AddComponent<Image>();
    ui->levelImage_1 = EngineTest::Make("Icon1", &go->transform())->AddComponent<Image>();
    for (int i = 0; i < 4; ++i) {
      ui->levelPoints.push_back(EngineTest::Make("Point", &go->transform())->AddComponent<Image>());
      ui->pointCheckMark.push_back(EngineTest::Make("Check", &go->transform()));
    }
    ui->newStageLvls = {1, 4, 7, 10};
    ui->levelSprits = {"stage_a", "stage_b", "stage_c", "stage_d"};
    ui->SetMaxLevel(9);
    return ui;
  }
};

TEST_F(RoadMapStrip, ShowsTheLevelsPlaceInItsStage) {
  struct Case {
    int level;
    int count;
    const char* icon0;
    const char* icon1;
  };
  for (Case c : {Case{1, 0, "stage_a", "stage_b"}, Case{3, 2, "stage_a", "stage_b"}, Case{5, 1, "stage_b", "stage_c"},
                 Case{9, 2, "stage_c", "stage_d"}, Case{12, 2, "stage_a", "stage_b"}, Case{18, 2, "stage_c", "stage_d"}}) {
    SCOPED_TRACE(c.level);
    RoadMapUI* ui = Make();
    ui->ShowProgress(c.level);
    EXPECT_EQ(ui->levelText->text, std::to_string(c.level));
    EXPECT_EQ(ui->levelCount, c.count);
    EXPECT_EQ(ui->levelImage_0->sprite, c.icon0);
    EXPECT_EQ(ui->levelImage_1->sprite, c.icon1);
    EXPECT_FLOAT_EQ(ui->progressLine->fillAmount, c.count / 4.f + 0.15f);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(ui->pointCheckMark[i]->activeSelf(), i < c.count) << i;
      const Color want = i < c.count ? ui->completeLvlColor : i == c.count ? ui->thisLvlColor : ui->enableLvlColor;
      EXPECT_EQ(ui->levelPoints[i]->color, want) << i;
    }
  }
}

TEST_F(RoadMapStrip, AStageTableThatStartsTooLateKeepsTheCount) {
  RoadMapUI* ui = Make();
  ui->newStageLvls = {2, 5, 8};
  ui->levelCount = 1;
  ui->ShowProgress(1);
  EXPECT_EQ(ui->levelCount, 1);
  EXPECT_EQ(ui->levelText->text, "1");
}

}  // namespace
}  // namespace junk::test
