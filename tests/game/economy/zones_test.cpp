// The upgrade zone and the speed-booster strip with the real player walking in and out.
#include <gtest/gtest.h>

#include "engine/gfx/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "game/coordinator/game_manager.h"
#include "game/economy/speed_booster.h"
#include "game/economy/upgrade_zone.h"
#include "game/ui/ui.h"
#include "tests/game/player/player_fixture.h"
#include "tests/game/player/rig_fixture.h"

namespace junk::test {
namespace {

class ZonesTest : public PlayerTest {
 protected:
  static constexpr Vec3 kZonePos{20, 0, 0};
  static constexpr Vec3 kAway{0, 0, 0};

  // A static trigger box on the zone layer, with `T` on it.
  template <typename T> T* MakeZone(const std::function<void(T&)>& author = {}) {
    T* zone = nullptr;
    E().Batch([&] {
      GameObject* go = Make("Zone");
      go->setLayer(GameLayers::kZone);
      go->transform().setPosition(kZonePos);
      auto* box = go->AddComponent<BoxCollider>();
      box->setSize({3, 3, 3});
      box->setIsTrigger(true);
      zone = go->AddComponent<T>();
      if (author) author(*zone);
    });
    return zone;
  }
  void Walk(Vec3 to) {
    player->transform().setPosition(to);
    Frames(3);
  }
  float Boosted() const { return data->MoveDefaultSpeed() * (1.f + 1.f / 3.f); }
};

TEST_F(ZonesTest, UpgradeZoneTurnsTheCameraOnceForEachEntry) {
  Rig rig(E());
  Make("HUD")->AddComponent<UI>();
  // A second collider on the character: both cross the edge in the same step.
  player->gameObject().AddComponent<SphereCollider>()->setRadius(0.4f);
  MakeZone<UpgradeZone>();
  Frames(2);
  ASSERT_EQ(rig.upgrade->priority, CameraController::kInactivePriority);

  Walk(kZonePos);
  EXPECT_EQ(rig.upgrade->priority, CameraController::kActivePriority);
  // The shop's close hands the view back; standing on in the zone must not take it again.
  rig.upgrade->priority = CameraController::kInactivePriority;
  Frames(30);
  EXPECT_EQ(rig.upgrade->priority, CameraController::kInactivePriority);

  Walk(kAway);
  EXPECT_EQ(rig.upgrade->priority, CameraController::kInactivePriority);
  Walk(kZonePos);
  EXPECT_EQ(rig.upgrade->priority, CameraController::kActivePriority);
}

TEST_F(ZonesTest, UpgradeZoneIgnoresAnythingButThePlayer) {
  Rig rig(E());
  MakeZone<UpgradeZone>();
  // A "Player"-tagged ball without a Player, and the player's own untagged trunk arriving.
  GameObject* ball = Make("Ball");
  ball->setTag("Player");
  ball->transform().setPosition({40, 0, 0});
  ball->AddComponent<Rigidbody>()->setIsKinematic(true);
  ball->AddComponent<SphereCollider>()->setRadius(0.5f);
  Frames(2);
  ball->transform().setPosition(kZonePos);
  trunk->transform().setPosition(kZonePos);
  Frames(3);
  EXPECT_EQ(rig.upgrade->priority, CameraController::kInactivePriority);
}

TEST_F(ZonesTest, UpgradeZoneOpensTheShopOnEntryAndClosesItOnExit) {
  Rig rig(E());
  UI* ui = Make("HUD")->AddComponent<UI>();
  int opened = 0, closed = 0;
  ScopedConnection a = ui->OnOpenShop.Subscribe([&] { ++opened; });
  ScopedConnection b = ui->OnCloseShop.Subscribe([&] { ++closed; });
  MakeZone<UpgradeZone>();
  Frames(2);
  Walk(kZonePos);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 0);
  Frames(30);
  EXPECT_EQ(opened, 1);
  Walk(kAway);
  EXPECT_EQ(closed, 1);
  Walk(kZonePos);
  EXPECT_EQ(opened, 2);
}

TEST_F(ZonesTest, UpgradeZoneSignFollowsTheAffordabilityAndMarksFadeIn) {
  GameObject* gmObj = Make("GameManager");
  GameManager* gm = gmObj->AddComponent<GameManager>();
  GameObject* sign = Make("Sign");
  auto* group = sign->AddComponent<CanvasGroup>();
  group->alpha = 0;
  auto* mark = Make("Mark")->AddComponent<SpriteRenderer>();
  UpgradeZone* zone = MakeZone<UpgradeZone>([&](UpgradeZone& z) {
    z.notification = group;
    z.rends.emplace_back(mark);
  });
  ASSERT_NE(zone, nullptr);
  EXPECT_NEAR(mark->color.a, 0.f, 1e-4f);  // the marks start faded out...
  Frames(40);
  EXPECT_NEAR(mark->color.a, 1.f, 1e-4f);  // ...and are in after half a second

  gm->shop().EnoughMoneyToUpgrade(true);
  Frames(15);
  EXPECT_GT(group->alpha, 0.2f);
  EXPECT_LT(group->alpha, 0.9f);
  Frames(25);
  EXPECT_NEAR(group->alpha, 1.f, 1e-4f);
  gm->shop().EnoughMoneyToUpgrade(false);
  Frames(40);
  EXPECT_NEAR(group->alpha, 0.f, 1e-4f);
}

TEST_F(ZonesTest, SpeedBoosterBoostsOnAnEmptyTrunkOrAfterItsSend) {
  struct Case {
    const char* name;
    bool loaded;     // frags in the trunk on arrival
    bool sendFirst;  // the trunk finishes a send before the player leaves
    float whileInside;
  };
  const float def = data->MoveDefaultSpeed();
  const float boosted = Boosted();
  const Case cases[] = {
      {"empty trunk", false, false, boosted},
      {"loaded, send finished inside", true, true, boosted},
      {"loaded, left before the send", true, false, def},
  };
  SpeedBoosterTrigger* strip = MakeZone<SpeedBoosterTrigger>();
  Frag* frag = MakeFrag({60, 0, 0}, 1);
  Frames(2);
  for (const Case& c : cases) {
    trunk->PopFrags();
    if (c.loaded) trunk->AddFrag(frag);
    data->MoveSpeed = def;

    Walk(kZonePos);
    EXPECT_FLOAT_EQ(data->MoveSpeed, c.loaded ? def : boosted) << c.name;
    EXPECT_EQ(strip->isSubscribeBoost, c.loaded) << c.name;
    if (c.sendFirst) trunk->OnDropFinish();
    EXPECT_FLOAT_EQ(data->MoveSpeed, c.whileInside) << c.name;

    Walk(kAway);
    EXPECT_FLOAT_EQ(data->MoveSpeed, def) << c.name;
    EXPECT_FALSE(strip->isSubscribeBoost) << c.name;
    // A send finishing after the player left gives no boost.
    trunk->OnDropFinish();
    EXPECT_FLOAT_EQ(data->MoveSpeed, def) << c.name;
  }
}

TEST_F(ZonesTest, SpeedBoosterBoostsOncePerVisitWhateverCrossesTheEdge) {
  // The push sphere tagged too: two of the character's colliders arrive together.
  Transform* push = player->transform().Find("Push");
  ASSERT_NE(push, nullptr);
  push->gameObject().setTag("Player");
  MakeZone<SpeedBoosterTrigger>();
  Frames(2);
  const float def = data->MoveDefaultSpeed();
  data->MoveSpeed = def;
  Walk(kZonePos);
  EXPECT_FLOAT_EQ(data->MoveSpeed, Boosted());
  Walk(kAway);
  EXPECT_FLOAT_EQ(data->MoveSpeed, def);
  Walk(kZonePos);
  EXPECT_FLOAT_EQ(data->MoveSpeed, Boosted());
}

}  // namespace
}  // namespace junk::test
