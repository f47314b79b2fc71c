// Scripted play: a mouse drag on the floating joystick walks the player in the dragged
// direction at its walking speed, and the follow camera keeps it in shot.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/canvas.h"
#include "game/player/joystick.h"
#include "tests/game/player/player_fixture.h"
#include "tests/game/player/rig_fixture.h"

namespace junk::test {
namespace {

class WalkTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    E().Get<Input>().SetScreenSize(540, 960);
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    joy = Joystick_02::CreatePanel(canvas->transform());
    rig = std::make_unique<Rig>(E());
    // What the coordinator does when the player becomes the actor.
    move->JoyStick = joy;
    rig->controller->SetTarget(player->CameraTarget());
    data->CanMove = true;
    Frames(2);
  }
  Vec3 Pos() { return player->transform().position(); }
  Vec3 CameraPos() { return rig->brain->transform().position(); }
  Joystick_02* joy = nullptr;
  std::unique_ptr<Rig> rig;
};

TEST_F(WalkTest, DragWalksThatWayAtFullSpeedWithTheCameraFollowing) {
  struct Case {
    const char* name;
    Vec2 drag;  // pixels from the press point, well past the stick's reach
    Vec3 heading;
  } cases[] = {
      {"right", {200, 0}, {1, 0, 0}},
      {"up the screen is forward", {0, 200}, {0, 0, 1}},
      {"down-left", {-150, -150}, glm::normalize(Vec3(-1, 0, -1))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec2 press{270, 400};
    E().Get<ScriptedInput>().Play().At(0).Press(press).Wait(0.05f).DragTo(press + c.drag, 0.1f).Wait(2.f).Release();
    E().StepSeconds(0.75f, 1.f / 60.f);  // the turn toward the drag has settled
    EXPECT_GT(glm::dot(player->transform().forward(), c.heading), 0.999f);
    EXPECT_NEAR(data->MoveCurrentSpeed, data->MoveDefaultSpeed(), 1e-3f);

    const Vec3 from = Pos();
    E().StepSeconds(1.f, 1.f / 60.f);
    const Vec3 step = Pos() - from;
    EXPECT_NEAR(glm::length(step), 13.f, 0.5f);  // a second at 13 m/s
    EXPECT_GT(glm::dot(glm::normalize(step), c.heading), 0.999f);
    EXPECT_NEAR(Pos().y, 0, 1e-4f);
    // The follow camera sits at the world offset from the player and looks at it.
    EXPECT_NEAR(Distance(CameraPos(), Pos() + rig->main->followOffset), 0, 0.3f);
    EXPECT_GT(glm::dot(rig->brain->transform().forward(), glm::normalize(Pos() - CameraPos())), 0.999f);

    E().StepSeconds(0.5f, 1.f / 60.f);  // released
    EXPECT_FALSE(joy->pressed());
    const Vec3 stop = Pos();
    Frames(10);
    EXPECT_NEAR(Distance(Pos(), stop), 0, 1e-3f);
    EXPECT_FLOAT_EQ(data->MoveCurrentSpeed, 0);
  }
}

TEST_F(WalkTest, ASmallDeflectionWalksSlowlyAndAScrapedPlayerWalksAtItsLowerSpeed) {
  const Vec2 press{270, 400};
  E().Get<ScriptedInput>().Play().At(0).Press(press).Wait(0.05f).DragTo(press + Vec2(38.5f, 0), 0.1f);
  E().StepSeconds(0.75f, 1.f / 60.f);
  Vec3 from = Pos();
  E().StepSeconds(0.5f, 1.f / 60.f);
  EXPECT_NEAR(glm::length(Pos() - from) / 0.5f, 13 * 0.5f, 0.3f);  // half the reach: half speed

  data->MovePower = 0;
  move->HandleSpeed(5);  // 13 - (5 + 4) = 4
  from = Pos();
  E().StepSeconds(0.25f, 1.f / 60.f);
  EXPECT_NEAR(glm::length(Pos() - from) / 0.25f, 4 * 0.5f, 0.3f);
}

TEST_F(WalkTest, StandsStillWhileMovingIsNotAllowed) {
  data->CanMove = false;
  const Vec3 from = Pos();
  const Quat facing = player->transform().rotation();
  E().Get<ScriptedInput>().Play().At(0).Press({270, 400}).Wait(0.05f).DragTo({470, 400}, 0.1f);
  E().StepSeconds(1.f, 1.f / 60.f);
  EXPECT_NEAR(Distance(Pos(), from), 0, 1e-4f);
  EXPECT_LT(Angle(player->transform().rotation(), facing), 0.01f);
  move->JoyStick.Reset();  // no joystick at all: the same
  data->CanMove = true;
  E().StepSeconds(0.5f, 1.f / 60.f);
  EXPECT_NEAR(Distance(Pos(), from), 0, 1e-4f);
}

TEST_F(WalkTest, KeyboardSteersWhenNoPointerIsDown) {
  auto& input = E().Get<Input>();
  input.QueueKey(Key::A, true);
  E().StepSeconds(0.75f, 1.f / 60.f);
  const Vec3 from = Pos();
  E().StepSeconds(0.5f, 1.f / 60.f);
  EXPECT_NEAR((Pos() - from).x / 0.5f, -13, 0.5f);
  input.QueueKey(Key::A, false);
}

}  // namespace
}  // namespace junk::test
