// The upgrade zone's closer view in the running game: it follows the player and shows them in
// the upper half of the screen, over the shop's panel, whatever the window's shape.
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/camera/camera_rig.h"
#include "engine/input/input.h"
#include "game/bootstrap.h"
#include "game/coordinator/game_manager.h"
#include "game/player/camera_controller.h"
#include "game/player/player.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

class ShopViewTest : public EngineTest {};

TEST_F(ShopViewTest, TheUpgradeZonesViewShowsTheShopperAboveThePanel) {
  GameConfig cfg;
  cfg.contentDir = JUNK_CONTENT_DIR;
  cfg.startLevel = 2;
  InstallGame(E(), cfg);
  ASSERT_NE(E().scenes().LoadScene(kMainScene, LoadSceneMode::Single), nullptr);
  E().StepSeconds(2.f);
  CameraController* controller = CameraController::Instance();
  ASSERT_NE(controller, nullptr);
  VirtualCamera* zone = controller->upgradeZoneCamera.Get();
  ASSERT_NE(zone, nullptr);
  GameManager* gm = GameManager::Instance();
  ASSERT_TRUE(gm && gm->player.Get());
  Transform& shopper = gm->player.Get()->transform();
  EXPECT_EQ(zone->follow(), &shopper);

  controller->CameraZoomUpgradeZone(true);
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{540, 960}, Case{1280, 720}}) {
    SCOPED_TRACE(c.width);
    E().Get<Input>().SetScreenSize(c.width, c.height);
    E().StepSeconds(1.5f);  // the blend into the view is over
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vec3 feet = cam->WorldToScreenPoint(shopper.position());
    const Vec3 head = cam->WorldToScreenPoint(shopper.position() + Vec3(0, 1.8f, 0));
    EXPECT_GT(feet.y, 0.55f * static_cast<float>(c.height)) << "the shopper's feet are under the panel";
    EXPECT_LT(head.y, 0.9f * static_cast<float>(c.height)) << "no room above for the confetti";
    EXPECT_GT(feet.x, 0.3f * static_cast<float>(c.width));
    EXPECT_LT(feet.x, 0.7f * static_cast<float>(c.width));
  }
}

}  // namespace
}  // namespace junk::test
