// The shipped levels come with their staged views and signs wired: the merchant's well-done
// shot (a shot placed in the level file and referred to by name), the truck's drive-off view,
// the exit zone's view and glow, and the upgrade zone's affordability sign. Each one is loaded
// through the real content and made to do its job.
#include <gtest/gtest.h>

#include "engine/camera/camera_rig.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "game/bootstrap.h"
#include "game/coordinator/game_manager.h"
#include "game/economy/merchant.h"
#include "game/economy/upgrade_zone.h"
#include "game/levels/truck.h"
#include "game/player/camera_controller.h"
#include "tests/engine/store/scratch.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

class LevelWiring : public EngineTest {
 protected:
  // Starts the real game in `level` and lets it settle there.
  void Start(int level) {
    GameConfig cfg;
    cfg.contentDir = JUNK_CONTENT_DIR;
    cfg.startLevel = level;
    InstallGame(E(), cfg);
    ASSERT_NE(E().scenes().LoadScene(kMainScene, LoadSceneMode::Single), nullptr);
    E().StepSeconds(3.f);
    ASSERT_NE(E().scenes().GetSceneByName("Level_" + std::to_string(level)), nullptr);
    merchant = E().FindObjectOfType<Merchant>(true);
    truck = E().FindObjectOfType<Truck>(true);
    exit = E().FindObjectOfType<NextLevelTrigger>(true);
    zone = E().FindObjectOfType<UpgradeZone>(true);
    ASSERT_TRUE(merchant && truck && exit && zone);
  }
  VirtualCamera* Live() {
    CameraBrain* brain = E().FindObjectOfType<CameraBrain>();
    return brain ? brain->ActiveVirtualCamera() : nullptr;
  }

  Merchant* merchant = nullptr;
  Truck* truck = nullptr;
  NextLevelTrigger* exit = nullptr;
  UpgradeZone* zone = nullptr;
};

TEST_F(LevelWiring, EveryShippedLevelHasItsViewsAndSignsSet) {
  for (int level = 1; level <= 9; ++level) {
    SCOPED_TRACE("Level_" + std::to_string(level));
    engine.reset();  // one game at a time
    engine = std::make_unique<Engine>();
    LogCapture log;
    Start(level);
    if (HasFatalFailure()) return;
    EXPECT_EQ(log.Errors(), 0) << log.All();

    VirtualCamera* shot = merchant->virtualCamera.Get();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->gameObject().name(), "WellDoneShot");
    EXPECT_EQ(shot->transform().parent(), nullptr) << "the level's own shot, placed beside the merchant";
    EXPECT_EQ(shot->follow(), &merchant->transform());
    ASSERT_NE(shot->lookAt(), nullptr);
    EXPECT_EQ(shot->lookAt()->gameObject().name(), "Customer");

    ASSERT_TRUE(truck->carShowCamera);
    EXPECT_TRUE(truck->carShowCamera->transform().IsChildOf(&truck->transform()));
    ASSERT_TRUE(exit->virtualCamera);
    EXPECT_TRUE(exit->aura);
    EXPECT_TRUE(exit->auraBot);
    EXPECT_TRUE(zone->notification);
    EXPECT_FALSE(zone->rends.empty());
    // Waiting views stay below the follow shot until the game switches them on.
    for (VirtualCamera* v : {shot, truck->carShowCamera.Get(), exit->virtualCamera.Get()})
      EXPECT_EQ(v->priority, CameraController::kInactivePriority) << v->gameObject().name();
    EXPECT_NE(Live(), shot);
  }
}

TEST_F(LevelWiring, TheWellDoneShotComesUpWhenTheLevelIsScrapedEnoughAndGoesAgain) {
  Start(1);
  VirtualCamera* shot = merchant->virtualCamera.Get();
  ASSERT_NE(shot, nullptr);
  EXPECT_NE(Live(), shot);
  GameManager::Instance()->flow().OnEnoughtFragScrap();
  EXPECT_EQ(shot->priority, CameraController::kActivePriority);
  // The exit opens at the same moment and presents itself first (the view switched on last
  // wins among equals); once its presentation is over the merchant's shot is what is seen.
  E().StepSeconds(4.2f);
  EXPECT_EQ(Live(), shot);
  E().StepSeconds(1.3f);
  EXPECT_EQ(shot->priority, CameraController::kInactivePriority);
  EXPECT_NE(Live(), shot);
}

TEST_F(LevelWiring, TheExitPresentsItselfWithItsViewAndGlow) {
  Start(1);
  truck->OpenNextLevelZone();
  E().StepSeconds(1.f);
  ASSERT_TRUE(exit->gameObject().activeInHierarchy());
  EXPECT_EQ(Live(), exit->virtualCamera.Get()) << "the zone's own view during the presentation";
  EXPECT_FALSE(exit->aura->activeSelf()) << "the glow grows in later";
  E().StepSeconds(1.5f);
  EXPECT_TRUE(exit->aura->activeSelf());
  E().StepSeconds(2.f);
  EXPECT_EQ(exit->virtualCamera->priority, CameraController::kInactivePriority);

  truck->EnterNextLevelTrigger();
  E().StepSeconds(0.2f);
  EXPECT_EQ(Live(), truck->carShowCamera.Get()) << "the truck's view as the level ends";
}

TEST_F(LevelWiring, TheUpgradeSignFollowsWhetherTheMoneyIsEnough) {
  Start(1);
  CanvasGroup* sign = zone->notification.Get();
  ASSERT_NE(sign, nullptr);
  for (bool enough : {true, false, true}) {
    GameManager::Instance()->shop().EnoughMoneyToUpgrade(enough);
    E().StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(sign->alpha, enough ? 1.f : 0.f) << enough;
  }
}

}  // namespace
}  // namespace junk::test
