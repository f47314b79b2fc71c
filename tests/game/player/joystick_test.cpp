// The floating joystick driven by scripted mouse and finger input through the UI event
// system, and its steer-axis fallback.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/canvas.h"
#include "game/player/joystick.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Feeds scripted pointers, keys and stick values to the on-screen joystick and reads its fields
// after a counted number of frames. A press sets the anchor, downMousPos; the pointer's offset
// from it divided by the radius becomes Horizontal and Vertical, and a drag beyond the radius
// pulls the anchor along. While no pointer is down, the steer axis supplies the direction. The
// frame counts are matched to the scripts' times at 60 frames a second.
class JoystickTest : public EngineTest {
 protected:
  void SetUp() override {
    // Set before the panel is built, because the stick's radius comes from the screen width.
    E().Get<Input>().SetScreenSize(540, 960);
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    joy = Joystick_02::CreatePanel(canvas->transform());
    Frames(1);
  }
  ScriptedInput& Script() { return E().Get<ScriptedInput>().Play(); }
  Joystick_02* joy = nullptr;
  // Whole-number division on purpose: 540 / 7 is cut to 77 before it becomes a float.
  static constexpr float kRadius = 540 / 7;  // 77 px
};

TEST_F(JoystickTest, RadiusIsASeventhOfTheScreenWidthInWholePixels) {
  EXPECT_FLOAT_EQ(joy->screenSize, 77);
  EXPECT_FALSE(joy->pressed());
  EXPECT_EQ(joy->Direction, Vec2(0));
}

TEST_F(JoystickTest, DragWithinReachGivesAProportionalDirection) {
  // 38.5 is half of the 77 px radius, which gives 0.5 to the right and 0.5 down.
  Script().At(0).Press({200, 300}).Wait(0.05f).DragTo({200 + 38.5f, 300 - 38.5f}, 0.1f);
  Frames(12);
  ASSERT_TRUE(joy->pressed());
  EXPECT_EQ(joy->downMousPos, Vec3(200, 300, 0));
  EXPECT_NEAR(joy->Horizontal, 0.5f, 1e-4f);
  EXPECT_NEAR(joy->Vertical, -0.5f, 1e-4f);
  EXPECT_EQ(joy->Direction, Vec2(joy->Horizontal, joy->Vertical));
  // point runs from the pointer back to the anchor, here (-38.5, 38.5), so its signs are opposite
  // to Direction.
  EXPECT_EQ(joy->point, joy->downMousPos - joy->mousPos);
}

TEST_F(JoystickTest, AFarDragPullsTheAnchorAlongAndReleaseZeroesAtOnce) {
  Script().At(0).Press({100, 100}).Wait(0.05f).DragTo({400, 100}, 0.2f).Wait(0.1f).Release();
  // About 0.27 seconds: the drag ended at 0.25 and the release comes at 0.35.
  Frames(16);
  ASSERT_TRUE(joy->pressed());
  // The finger is 300 px from where it was pressed, so the anchor trails it at one radius: 400 -
  // 77 = 323.
  EXPECT_NEAR(joy->downMousPos.x, 400 - kRadius, 1e-3f);
  EXPECT_NEAR(joy->downMousPos.y, 100, 1e-3f);
  EXPECT_NEAR(joy->Horizontal, 1, 1e-4f);
  EXPECT_NEAR(glm::length(joy->Direction), 1, 1e-4f);
  // The visuals sit on the anchor and the finger.
  ASSERT_TRUE(joy->background && joy->handle);
  EXPECT_TRUE(joy->background->gameObject().activeSelf());
  // canvasPosition is in canvas units; the scale factor turns it into screen pixels, which the
  // script uses.
  EXPECT_NEAR(joy->handle->canvasPosition().x * joy->handle->canvas()->scaleFactor(), 400, 0.5f);

  Frames(8);  // the release frame
  EXPECT_FALSE(joy->pressed());
  EXPECT_EQ(joy->Direction, Vec2(0));
  // At rest both positions hold (1, 1, 1), not zero.
  EXPECT_EQ(joy->mousPos, Vec3(1, 1, 1));
  EXPECT_EQ(joy->downMousPos, Vec3(1, 1, 1));
  EXPECT_FALSE(joy->background->gameObject().activeSelf());
}

TEST_F(JoystickTest, FingerDragWorksLikeTheMouse) {
  Script().At(0).Finger(4).Press({300, 500}).Wait(0.05f).DragTo({300, 700}, 0.1f);
  Frames(10);
  EXPECT_NEAR(joy->Vertical, 1, 1e-4f);
  EXPECT_NEAR(joy->Horizontal, 0, 1e-4f);
}

TEST_F(JoystickTest, ASecondFingerDoesNotTakeTheStickOver) {
  // Drags exactly one radius: full deflection while the anchor stays at (100, 100).
  Script().At(0).Finger(1).Press({100, 100}).Wait(0.05f).DragTo({100 + kRadius, 100}, 0.1f);
  Script().At(0.05f).Finger(2).Press({400, 800}).DragTo({400, 600}, 0.1f).Release();
  Frames(15);
  EXPECT_EQ(joy->downMousPos, Vec3(100, 100, 0));
  EXPECT_NEAR(joy->Horizontal, 1, 1e-4f);
  EXPECT_TRUE(joy->pressed());  // the other finger's release leaves the stick held
}

TEST_F(JoystickTest, SteerAxisDrivesItWhileNoPointerIsDown) {
  auto& input = E().Get<Input>();
  input.QueueKey(Key::D, true);
  Frames(1);
  EXPECT_NEAR(joy->Horizontal, 1, 1e-4f);
  EXPECT_NEAR(joy->Vertical, 0, 1e-4f);
  input.QueueKey(Key::D, false);
  // The key is let go first, so that only the stick's -0.6 is left.
  input.SetStick({0, -0.6f});
  Frames(1);
  EXPECT_NEAR(joy->Vertical, -0.6f, 1e-4f);
  // A finger on the panel wins over the stick.
  Script().At(0).Press({200, 200}).Wait(0.05f).DragTo({200 - kRadius, 200}, 0.05f);
  Frames(6);
  EXPECT_NEAR(joy->Horizontal, -1, 1e-4f);
  EXPECT_NEAR(joy->Vertical, 0, 1e-4f);
  input.SetStick({0, 0});
  // With the fallback off, the held W must not count. The script never lifts its finger either, so
  // a zero direction shows that disabling dropped the hold.
  joy->useSteerFallback = false;
  input.QueueKey(Key::W, true);
  joy->gameObject().SetActive(false);  // a disabled stick lets go
  joy->gameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(joy->Direction, Vec2(0));
}

}  // namespace
}  // namespace junk::test
