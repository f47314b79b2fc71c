// The debug free camera: taking over the live shot and giving it back, zoom and reset, the
// gestures that turn or zoom, the switch that hides the debug button and the HUD; and the
// touch readings it is built on.
#include <gtest/gtest.h>

#include "engine/camera/free_camera_control.h"
#include "engine/camera/vesk_input.h"
#include "tests/support/probe.h"

namespace junk {
namespace {

void ExpectVec(const Vec3& got, const Vec3& want, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

class FreeCameraTest : public test::EngineTest {
 protected:
  void SetUp() override {
    GameObject* rig = Make("CameraRig");
    GameObject* camGo = Make("MainCamera", &rig->transform());
    camGo->setTag("MainCamera");
    camGo->AddComponent<Camera>();
    brain = camGo->AddComponent<CameraBrain>();
    // With a cut the brain switches shots within the one frame the tests step after opening or
    // closing. A timed blend would leave the picture between two shots when they read it.
    brain->defaultBlend.style = CameraBlend::Style::Cut;
    actor = Make("Actor");
    actor->transform().setPosition({10, 0, 5});
    follow = Make("CM_Follow", &rig->transform())->AddComponent<VirtualCamera>();
    follow->followOffset = {0, 15, -11};
    follow->SetFollow(&actor->transform());
    follow->SetLookAt(&actor->transform());
    hud = Make("UI");
    button = Make("GodButton");
    // A width of 1000 makes 100 pixels a tenth of it, and a height twice the width tells viewport
    // units from short-side units.
    input().SetScreenSize(1000, 2000);
    // Steps once so the brain has a picture to read before a test opens the free camera: the actor
    // at (10, 0, 5) plus the offset (0, 15, -11) gives (10, 15, -6).
    Frames(1);
  }
  Input& input() { return E().Get<Input>(); }
  FreeCameraControl* Open() {
    FreeCameraControl* c = FreeCameraControl::Open(E(), nullptr, hud);
    Frames(1);
    return c;
  }
  Vec3 CameraPosition() { return brain->output().position; }

  CameraBrain* brain = nullptr;
  VirtualCamera* follow = nullptr;
  GameObject* actor = nullptr;
  GameObject* hud = nullptr;
  GameObject* button = nullptr;
};

TEST_F(FreeCameraTest, OpensOnTheLiveShotAndClosingGivesThePictureBack) {
  const Vec3 before = CameraPosition();
  ExpectVec(before, {10, 15, -6});
  FreeCameraControl* c = Open();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(brain->ActiveVirtualCamera(), c->myCamera.Get());
  ExpectVec(CameraPosition(), before);  // it starts where the picture was
  ExpectVec(c->cameraRotator->transform().position(), {10, 0, 5});
  // Open was given the HUD but not the button, so the control has found this object by itself.
  EXPECT_EQ(c->go.Get(), button);

  // Taken before Close, because c is not to be used afterwards; the Ref can still be asked whether
  // the object is gone.
  Ref<GameObject> freeObject = &c->gameObject();
  FreeCameraControl::Close(*c);
  Frames(1);
  EXPECT_FALSE(freeObject.Valid());
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  ExpectVec(CameraPosition(), before);
}

TEST_F(FreeCameraTest, KeysFlyOverTheGroundTheWayTheCameraFaces) {
  FreeCameraControl* c = Open();
  Transform& rot = c->cameraRotator->transform();
  rot.setEulerAngles({0, 90, 0});  // facing +X
  input().QueueKey(Key::W, true);
  Frames(30);  // half a second at 12 m/s
  input().QueueKey(Key::W, false);
  Frames(1);
  const Vec3 p = rot.position();
  // Half a second at 12 m/s is 6 m, so x should reach about 16; the bound of 15.5 leaves some
  // room. Height and z must not drift.
  EXPECT_GT(p.x, 10 + 5.5f);
  EXPECT_NEAR(p.y, 0, 1e-3f);
  EXPECT_NEAR(p.z, 5, 1e-2f);
}

TEST_F(FreeCameraTest, ResetRestoresTheDefaultButTheNextZoomStartsFromTheMiddle) {
  FreeCameraControl* c = Open();
  const Vec3 start = c->myCamera->followOffset;
  c->Zoom(0.3f);
  // Zoom moves a fraction that starts at 0.5, so 0.3 takes it to 0.8, where 0 is four times the
  // opening offset and 1 a quarter of it. That is 4 * 0.2 + 0.25 * 0.8 = 1 times the start.
  ExpectVec(c->myCamera->followOffset, glm::mix(start * 4.f, start / 4.f, 0.8f));
  c->cameraRotator->transform().setEulerAngles({20, 40, 0});
  c->ResetCamera();
  ExpectVec(c->myCamera->followOffset, start);
  ExpectVec(c->cameraRotator->transform().eulerAngles(), {0, 0, 0});
  c->Zoom(0);
  // Reset put the fraction back to 0.5 while the offset went to its default. Even a zoom of 0
  // recomputes the offset from the fraction: 4 * 0.5 + 0.25 * 0.5 = 2.125 times the start.
  ExpectVec(c->myCamera->followOffset, glm::mix(start * 4.f, start / 4.f, 0.5f));
  EXPECT_GT(glm::distance(c->myCamera->followOffset, start), 1.f);
  c->Zoom(5);  // clamped at the out offset
  ExpectVec(c->myCamera->followOffset, start / 4.f);
}

TEST_F(FreeCameraTest, TwoFingersCloseTogetherTurnAndFarApartZoom) {
  struct Case {
    const char* what;
    Vec2 first, second;  // pixels on a 1000 x 2000 screen
    bool turns;
  } cases[] = {
      {"close", {400, 1000}, {600, 1000}, true},  // 0.2 of the width apart
      {"apart", {100, 1000}, {900, 1000}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    FreeCameraControl* c = Open();
    const Vec3 offset = c->myCamera->followOffset;
    input().QueueTouch(1, TouchPhase::Began, k.first);
    Frames(1);
    input().QueueTouch(2, TouchPhase::Began, k.second);
    Frames(1);
    EXPECT_EQ(c->_rotateEnable, k.turns);
    // Both fingers move right by a tenth of the screen.
    input().QueueTouch(1, TouchPhase::Moved, k.first + Vec2(100, 0));
    input().QueueTouch(2, TouchPhase::Moved, k.second + Vec2(100, 0));
    Frames(1);
    const float yaw = c->cameraRotator->transform().eulerAngles().y;
    if (k.turns) {
      // 100 pixels of 1000 is 0.1, the same for both fingers, and the yaw is that share times the
      // sensitivity times 500.
      EXPECT_NEAR(yaw, 0.1f * c->_sensitivity * 500, 1e-2f);
    } else {
      EXPECT_NEAR(yaw, 0, 1e-3f);
      // The same spread: the zoom moved by 0, to the middle between the in and out offsets.
      ExpectVec(c->myCamera->followOffset, glm::mix(offset * 4.f, offset / 4.f, 0.5f));
    }
    input().QueueTouch(1, TouchPhase::Ended, k.first);
    input().QueueTouch(2, TouchPhase::Ended, k.second);
    Frames(3);
    EXPECT_FALSE(c->_rotateEnable);
    FreeCameraControl::Close(*c);
    Frames(1);
  }
}

TEST_F(FreeCameraTest, KTapHidesTheButtonAHoldAlsoTheHudAndClosingBringsBothBack) {
  FreeCameraControl* c = Open();
  input().QueueKey(Key::K, true);
  Frames(1);
  input().QueueKey(Key::K, false);
  Frames(1);
  EXPECT_FALSE(button->activeSelf());
  EXPECT_TRUE(hud->activeSelf());
  Frames(150);  // the tap's routine was stopped: the HUD stays
  EXPECT_TRUE(hud->activeSelf());

  input().QueueKey(Key::K, true);  // held past 2 s: the button comes back, the HUD goes
  Frames(130);
  // The press flips the button, hence it shows again after this second one; 130 frames are about
  // 2.17 s, just past the hold limit.
  EXPECT_TRUE(button->activeSelf());
  EXPECT_FALSE(hud->activeSelf());
  input().QueueKey(Key::K, false);
  Frames(1);
  input().QueueKey(Key::K, true);
  Frames(1);
  input().QueueKey(Key::K, false);
  Frames(1);
  EXPECT_FALSE(button->activeSelf());
  FreeCameraControl::Close(*c);
  Frames(1);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_TRUE(hud->activeSelf());
}

TEST_F(FreeCameraTest, TouchReadingsAreInPixelsViewportAndShortSideUnits) {
  EXPECT_FALSE(VeskInput::GetPointer());
  EXPECT_EQ(VeskInput::PointerPhase(), TouchPhase::Canceled);
  input().QueueTouch(3, TouchPhase::Began, {250, 500});
  Frames(1);
  EXPECT_TRUE(VeskInput::GetPointer());
  EXPECT_EQ(VeskInput::TouchCount(), 1);
  EXPECT_EQ(VeskInput::PointerPhase(), TouchPhase::Began);
  EXPECT_EQ(VeskInput::PointerPos(), Vec2(250, 500));
  // Viewport units divide x by the width and y by the height: 250 / 1000 and 500 / 2000. The
  // normalized ones below divide both by the shorter side, 1000, giving 0.25 and 0.5.
  EXPECT_EQ(VeskInput::ViewportPointerPos(), Vec2(0.25f, 0.25f));
  EXPECT_EQ(VeskInput::NormalizedPointerPos(), Vec2(0.25f, 0.5f));
}

}  // namespace
}  // namespace junk
