// Walking speed under scraping (averaged slow-downs, floors, restore, boost) and the
// first-level hard-scrape call, through the headless frame loop.
#include <gtest/gtest.h>

#include "game/core/assets.h"
#include "game/core/layers.h"
#include "game/levels/level_loader.h"
#include "game/player/joystick.h"
#include "game/player/player_move.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

class PlayerMoveTest : public EngineTest {
 protected:
  void SetUp() override {
    GameLayers::Install();
    GameObject* go = Make("Player");
    move = PlayerMove::AddWalkingBody(*go);
    data = move->data;
    Frames(1);
  }
  PlayerMove* move = nullptr;
  PlayerData* data = nullptr;
};

TEST_F(PlayerMoveTest, StartsAtTheDefaultSpeedOnTheActorLayer) {
  EXPECT_EQ(data, &GameAssets::Get().playerData);
  EXPECT_FLOAT_EQ(data->MoveSpeed, data->MoveDefaultSpeed());
  EXPECT_EQ(move->gameObject().layer(), GameLayers::kActor);
  EXPECT_NE(move->GetComponent<CapsuleCollider>(), nullptr);
  ASSERT_NE(move->myRigitbody.Get(), nullptr);
}

TEST_F(PlayerMoveTest, SlowDownsWithinTheWindowAreAveragedLessThePower) {
  // Defaults: speed 13, every scrape takes at least 4 off, never below 0.6.
  struct Case {
    const char* name;
    float power;
    std::vector<float> minus;
    float expected;
  } cases[] = {
      {"one frag", 0, {2}, 13 - (2 + 4)},
      {"frag no harder than the power still slows", 3, {2}, 13 - 4},
      {"power exactly the slow-down", 2, {2}, 13 - 4},
      {"two frags average, not add", 0, {2, 6}, 13 - (4 + 4)},
      {"power taken off each frag", 1, {2, 6}, 13 - (3 + 4)},
      {"floor", 0, {30}, 0.6f},
      {"three with a soft one", 5, {2, 8, 11}, 13 - (3 + 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    move->decreaseSpeedValues.clear();
    data->MoveSpeed = data->MoveDefaultSpeed();
    data->MovePower = c.power;
    for (float m : c.minus) move->HandleSpeed(m);
    EXPECT_NEAR(data->MoveSpeed, c.expected, 1e-4f);
    EXPECT_EQ(move->decreaseSpeedValues.size(), c.minus.size());
  }
}

TEST_F(PlayerMoveTest, SlowDownLeavesTheAverageAfterThreeTenths) {
  data->MovePower = 0;
  move->HandleSpeed(6);
  EngineTest::engine->StepSeconds(0.2f, 1.f / 60.f);
  move->HandleSpeed(2);  // still inside the window: (6 + 2) / 2
  EXPECT_NEAR(data->MoveSpeed, 13 - (4 + 4), 1e-4f);
  EngineTest::engine->StepSeconds(0.15f, 1.f / 60.f);  // the 6 has expired, the 2 has not
  ASSERT_EQ(move->decreaseSpeedValues.size(), 1u);
  EXPECT_FLOAT_EQ(move->decreaseSpeedValues[0], 2);
  move->HandleSpeed(2);
  EXPECT_NEAR(data->MoveSpeed, 13 - (2 + 4), 1e-4f);
  EngineTest::engine->StepSeconds(0.4f, 1.f / 60.f);
  EXPECT_TRUE(move->decreaseSpeedValues.empty());
}

TEST_F(PlayerMoveTest, RestoreTakesOneSecondAlongTheCurve) {
  data->MovePower = 0;
  move->HandleSpeed(2);  // 7
  move->RestoreSpeed(1);
  EngineTest::engine->StepSeconds(0.5f, 1.f / 60.f);
  EXPECT_NEAR(data->MoveSpeed, 7 + 6 * 0.5f, 0.25f);  // linear curve: halfway
  EngineTest::engine->StepSeconds(0.4f, 1.f / 60.f);
  EXPECT_LT(data->MoveSpeed, 13);
  EngineTest::engine->StepSeconds(0.15f, 1.f / 60.f);
  EXPECT_FLOAT_EQ(data->MoveSpeed, 13);
}

TEST_F(PlayerMoveTest, RestoreFollowsAnAuthoredCurveAndAFasterRate) {
  // A curve that gives nothing back until half time, then everything.
  move->restoreSpeedCurve = AnimationCurve({{0, 0}, {0.5f, 0}, {0.51f, 1}, {1, 1}});
  data->MovePower = 0;
  move->HandleSpeed(2);
  move->RestoreSpeed(2);  // twice as fast: 0.5 s in all
  EngineTest::engine->StepSeconds(0.2f, 1.f / 60.f);
  EXPECT_NEAR(data->MoveSpeed, 7, 1e-3f);
  EngineTest::engine->StepSeconds(0.35f, 1.f / 60.f);
  EXPECT_FLOAT_EQ(data->MoveSpeed, 13);
}

TEST_F(PlayerMoveTest, ANewFragRestartsTheRestoreFromTheLowerSpeed) {
  data->MovePower = 0;
  move->HandleSpeed(2);
  move->RestoreSpeed(1);
  EngineTest::engine->StepSeconds(0.7f, 1.f / 60.f);
  move->HandleSpeed(2);  // the running restore stops here
  EXPECT_NEAR(data->MoveSpeed, 7, 1e-4f);
  move->RestoreSpeed(1);
  EngineTest::engine->StepSeconds(0.8f, 1.f / 60.f);
  EXPECT_LT(data->MoveSpeed, 13);  // a full second from the new frag, not from the first
  EngineTest::engine->StepSeconds(0.3f, 1.f / 60.f);
  EXPECT_FLOAT_EQ(data->MoveSpeed, 13);
}

TEST_F(PlayerMoveTest, BoostAddsAThirdAndRestoreTakesItBack) {
  move->BoostSpeed();
  EXPECT_NEAR(data->MoveSpeed, 13 + 13 / 3.f, 1e-4f);
  move->BoostSpeed();
  EXPECT_NEAR(data->MoveSpeed, 13 + 26 / 3.f, 1e-4f);  // boosters may stack past the default
  move->RestoreSpeed();
  EXPECT_FLOAT_EQ(data->MoveSpeed, 13);
}

TEST_F(PlayerMoveTest, HardScrapingRunsOnTheFirstLevelOnly) {
  struct Case {
    int level;
    float minus;
    bool runs;
  } cases[] = {{1, 2, true}, {1, 1, false}, {1, 0.5f, false}, {2, 2, false}, {9, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " minus " << c.minus);
    Engine::Current().Get<LevelFlow>().SetLevel(c.level);
    move->HandleSpeed(c.minus);
    EXPECT_EQ(move->hardScraping.Running(), c.runs);
    move->HandleSpeed(0.5f);  // a soft frag ends it
    EXPECT_FALSE(move->hardScraping.Running());
  }
}

TEST_F(PlayerMoveTest, HardScrapingCallsTheCarOnceAfterHalfASecond) {
  Engine::Current().Get<LevelFlow>().SetLevel(1);
  move->HandleSpeed(3);
  move->HandleSpeed(3);  // already running: not started twice
  ASSERT_TRUE(move->hardScraping.Running());
  move->RestoreSpeed(1);
  // The routine calls the car after 0.5 s and ends; only a short-lived one is left running.
  EngineTest::engine->StepSeconds(0.4f, 1.f / 60.f);
  EXPECT_TRUE(move->hardScraping.Running());
  EngineTest::engine->StepSeconds(0.2f, 1.f / 60.f);
  EXPECT_FALSE(move->hardScraping.Running());
}

TEST_F(PlayerMoveTest, LeavingMidRestoreDoesNotLeaveThePlayerSlow) {
  data->MovePower = 0;
  move->HandleSpeed(8);
  move->HandleSpeed(8);
  move->RestoreSpeed(1);
  Frames(3);
  move->gameObject().SetActive(false);  // the assist car is driven
  EXPECT_TRUE(move->decreaseSpeedValues.empty());
  EXPECT_FLOAT_EQ(data->MoveSpeed, 13);
  move->gameObject().SetActive(true);
  move->HandleSpeed(2);  // nothing stale in the average
  EXPECT_NEAR(data->MoveSpeed, 13 - (2 + 4), 1e-4f);
}

}  // namespace
}  // namespace junk::test
