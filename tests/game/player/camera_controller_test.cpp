// The camera controller over the engine's rig: targets, view priorities, update moment,
// target glides, offset zooms and the shake.
#include <gtest/gtest.h>

#include "engine/camera/framing.h"
#include "engine/input/input.h"
#include "tests/game/player/rig_fixture.h"

namespace junk::test {
namespace {

// Works the camera controller on a ready-made rig and checks which virtual camera is live, where
// the real camera stands and when timed moves end. The controller changes targets, offsets and
// priorities on the virtual cameras; the brain picks the live one and moves the real camera, so
// positions are read only after frames have been stepped. The target stands at (5, 0, 3) and the
// main view's offset is (0, 20, -20), which puts the camera at (5, 20, -17). Time passes only
// through Frames and StepSeconds, so durations can be checked to within a few frames.
class CameraControllerTest : public EngineTest {
 protected:
  void SetUp() override {
    rig = std::make_unique<Rig>(E());
    target = Make("Target");
    target->transform().setPosition({5, 0, 3});
  }
  Vec3 CameraPos() { return rig->brain->transform().position(); }
  std::unique_ptr<Rig> rig;
  GameObject* target = nullptr;
};

TEST_F(CameraControllerTest, IsTheSingleInstanceAndTakesTheBrain) {
  EXPECT_EQ(CameraController::Instance(), rig->controller);
  EXPECT_EQ(rig->controller->cinemachineBrain.Get(), rig->brain);
}

// The follow shot is authored for the portrait phone: a landscape window keeps its height in
// view and opens the lens a little, so the extra width shows more of the yard, while the
// shot's offset and field of view stay as authored.
TEST_F(CameraControllerTest, LandscapeWindowsWidenTheLensNotTheShot) {
  // Set here so that the 50 expected below does not depend on the rig's own value.
  rig->main->fieldOfView = 50;
  rig->controller->SetTarget(&target->transform());
  Camera* cam = rig->brain->GetComponent<Camera>();
  struct Case {
    int width, height;
    bool wider;
  };
  // Portrait comes first as the reference, where the lens must be exactly the authored one; 1280
  // by 720 then has to open it.
  for (const Case c : {Case{540, 960, false}, Case{1280, 720, true}}) {
    SCOPED_TRACE(c.width);
    E().Get<Input>().SetScreenSize(c.width, c.height);
    Frames(2);
    // cam is the real camera, whose lens may open; the virtual camera checked below must keep its
    // 50.
    if (c.wider) EXPECT_GT(cam->fieldOfView, 50.f);
    else EXPECT_FLOAT_EQ(cam->fieldOfView, 50.f);
    EXPECT_FLOAT_EQ(rig->main->fieldOfView, 50.f);
    EXPECT_NEAR(Distance(CameraPos(), Vec3(5, 20, -17)), 0, 1e-3f) << "the follow offset stays";
  }
}

TEST_F(CameraControllerTest, SetTargetFollowsAndLooksAtWithAWorldOffset) {
  // Starts from the other binding, so that the change to WorldSpace is SetTarget's doing. An
  // offset locked to the target would swing round with its 90 degree turn and move the camera off
  // x = 5.
  rig->main->binding = VirtualCamera::Binding::LockToTarget;
  target->transform().setEulerAngles({0, 90, 0});  // a turned target must not turn the offset
  rig->controller->SetTarget(&target->transform());
  EXPECT_EQ(rig->main->binding, VirtualCamera::Binding::WorldSpace);
  EXPECT_EQ(rig->main->follow(), &target->transform());
  EXPECT_EQ(rig->main->lookAt(), &target->transform());
  Frames(2);
  EXPECT_NEAR(Distance(CameraPos(), Vec3(5, 20, -17)), 0, 1e-3f);
  // Looking at the target: its direction from the camera is the camera's forward.
  Vec3 toTarget = glm::normalize(Vec3(5, 0, 3) - CameraPos());
  // A dot product above 0.999 means the two directions are less than about 2.6 degrees apart.
  EXPECT_GT(glm::dot(rig->brain->transform().forward(), toTarget), 0.999f);
}

TEST_F(CameraControllerTest, ActivatingAViewSetsPriorityBlendAndUpdateMoment) {
  // An activated view gets priority 11 and a released one 9; the next test shows that this places
  // it above and below the main view. The blend time and the update moment are set on the brain,
  // so they hold for whichever view comes next.
  struct Case {
    bool activate;
    float blend;
    int priority;
    CameraBrain::UpdateMethod method;
  } cases[] = {{true, 0.5f, 11, CameraBrain::UpdateMethod::LateUpdate},
               {false, 1.5f, 9, CameraBrain::UpdateMethod::FixedUpdate}};
  for (const Case& c : cases) {
    rig->controller->ActivateVCamera(rig->upgrade, c.activate, c.blend);
    EXPECT_EQ(rig->upgrade->priority, c.priority);
    EXPECT_FLOAT_EQ(rig->brain->defaultBlend.time, c.blend);
    EXPECT_EQ(rig->brain->updateMethod, c.method);
  }
  // The blend time stays at the 1.5 of the last case instead of becoming 3.
  rig->controller->ActivateVCamera(nullptr, true, 3);  // a missing view changes nothing
  EXPECT_FLOAT_EQ(rig->brain->defaultBlend.time, 1.5f);
}

TEST_F(CameraControllerTest, UpgradeZoneAndHouseViewsTakeOverTheLiveShot) {
  rig->controller->SetTarget(&target->transform());
  rig->upgrade->SetFollow(&target->transform());
  Frames(2);
  EXPECT_EQ(rig->brain->ActiveVirtualCamera(), rig->main);
  rig->controller->CameraZoomUpgradeZone(true);
  // One frame is enough although the blend lasts half a second: the active view is the one being
  // blended to.
  Frames(1);
  EXPECT_EQ(rig->brain->ActiveVirtualCamera(), rig->upgrade);
  EXPECT_FLOAT_EQ(rig->brain->defaultBlend.time, 0.5f);
  rig->controller->CameraZoomUpgradeZone(false);
  // Called with no frame after the upgrade view's release: the house view, at 11, must win over
  // the upgrade view, now at 9.
  rig->controller->SetHouseIdleView(true);
  EXPECT_EQ(rig->house->priority, 11);
  Frames(1);
  EXPECT_EQ(rig->brain->ActiveVirtualCamera(), rig->house);
  rig->controller->SetHouseIdleView(false);
  EXPECT_EQ(rig->house->priority, 9);
  Frames(1);
  EXPECT_EQ(rig->brain->ActiveVirtualCamera(), rig->main);
}

TEST_F(CameraControllerTest, BrainUpdateModeTakesZeroAndOneOnly) {
  using M = CameraBrain::UpdateMethod;
  struct Case {
    M before;
    int mode;
    // Modes 0 and 1 start from the opposite method so that the change shows. Mode 2 is tried from
    // both methods and -1 from one, and neither may alter anything.
    M after;
  } cases[] = {{M::LateUpdate, 0, M::FixedUpdate}, {M::FixedUpdate, 1, M::LateUpdate}, {M::FixedUpdate, 2, M::FixedUpdate},
               {M::LateUpdate, 2, M::LateUpdate},  {M::LateUpdate, -1, M::LateUpdate}};
  for (const Case& c : cases) {
    rig->brain->updateMethod = c.before;
    rig->controller->ChangeBrainUpdateMod(c.mode);
    EXPECT_EQ(rig->brain->updateMethod, c.after) << "mode " << c.mode;
  }
}

TEST_F(CameraControllerTest, MoveToTargetGlidesAStandInThenFollowsTheTarget) {
  GameObject* start = Make("Start");
  start->transform().setPosition({-10, 0, 0});
  // Gives the camera something to look at first; the glide has to begin from there, at x = -10.
  rig->controller->SetTarget(&start->transform());
  Frames(2);
  rig->controller->MoveToTarget(&target->transform(), 2);
  Transform* glide = rig->main->follow();
  ASSERT_NE(glide, nullptr);
  EXPECT_NE(glide, &target->transform());
  EXPECT_NEAR(Distance(glide->position(), Vec3(-10, 0, 0)), 0, 1e-3f);  // from where the camera looked
  // A Ref reads as empty once its object is destroyed, where the plain pointer would dangle.
  Ref<GameObject> glideObj = &glide->gameObject();
  E().StepSeconds(1.f, 1.f / 60.f);
  EXPECT_EQ(rig->main->follow(), glide);
  EXPECT_GT(glide->position().x, -10);
  EXPECT_LT(glide->position().x, 5);
  // 2.1 seconds in all, just past the end of the glide.
  E().StepSeconds(1.1f, 1.f / 60.f);
  EXPECT_EQ(rig->main->follow(), &target->transform());
  EXPECT_EQ(rig->main->lookAt(), &target->transform());
  EXPECT_FALSE(glideObj);  // the stand-in is gone
}

TEST_F(CameraControllerTest, ASecondGlideReplacesTheFirstStandIn) {
  rig->controller->MoveToTarget(&target->transform(), 2);
  Ref<GameObject> first = &rig->main->follow()->gameObject();
  // The first glide is a sixth of a second into its two seconds when the second one starts.
  Frames(10);
  GameObject* other = Make("Other");
  rig->controller->MoveToTarget(&other->transform(), 0.5f);
  Frames(2);
  EXPECT_FALSE(first);
  // Long enough to pass the moment the first glide would have ended, about 1.8 seconds from its
  // replacement; a leftover ending would switch the view back to the first target.
  E().StepSeconds(2.5f, 1.f / 60.f);
  EXPECT_EQ(rig->main->follow(), &other->transform());  // the old glide's end did not win
}

TEST_F(CameraControllerTest, ZoomGoesInAndComesBackAboutASecondLater) {
  const Vec3 start = rig->main->followOffset;
  const Vec3 in = start * 0.4f;
  rig->controller->CameraZoom();
  // Frame by frame: when does it reach the zoomed offset, and when is it back?
  float reached = -1, back = -1, t = 0;
  // Six seconds at most; the whole zoom should need about 3.9.
  for (int i = 0; i < 60 * 6 && back < 0; ++i) {
    Frames(1);
    t += 1.f / 60.f;
    if (reached < 0 && Distance(rig->main->followOffset, in) < 1e-4f) reached = t;
    // Counts only after the zoomed offset was reached, because the offset also equals start before
    // the zoom has moved it.
    if (reached >= 0 && Distance(rig->main->followOffset, start) < 1e-4f) back = t;
  }
  ASSERT_GT(reached, 0);
  // 1 / 0.35 is about 2.86 seconds, and the tolerance is three frames.
  EXPECT_NEAR(reached, 1 / 0.35f, 0.05f);  // the way in takes 1/0.35 s
  ASSERT_GT(back, 0);
  // Measured from arriving to being fully back, so waiting and returning together take one second.
  EXPECT_NEAR(back - reached, 1.f, 0.05f);
}

TEST_F(CameraControllerTest, ZoomOutAndUpgradeZoomSettleOnTheirOffsets) {
  rig->controller->CameraZoomOut();
  E().StepSeconds(1.05f, 1.f / 60.f);
  // Compared without a tolerance: the zoom has to land on its offset, not just come near it.
  EXPECT_EQ(rig->main->followOffset, Vec3(0, 28.5f, -32.5f));
  const Vec3 up = rig->upgrade->followOffset;
  rig->controller->CameraUpgradeZoom();
  // Not there after 0.3 seconds but exactly there after 0.6, so the change is spread over time.
  E().StepSeconds(0.3f, 1.f / 60.f);
  EXPECT_NE(rig->upgrade->followOffset, up * 1.2f);
  E().StepSeconds(0.3f, 1.f / 60.f);
  EXPECT_EQ(rig->upgrade->followOffset, up * 1.2f);
  // CameraZoom would have returned by now; this zoom must stay.
  E().StepSeconds(1.5f, 1.f / 60.f);
  EXPECT_EQ(rig->upgrade->followOffset, up * 1.2f);  // no way back
}

TEST_F(CameraControllerTest, ShakeRestsTheBrainAndGivesTheCameraBack) {
  rig->controller->SetTarget(&target->transform());
  // Lets the camera settle, since its position is the one it must come back to.
  Frames(3);
  const Vec3 before = CameraPos();
  rig->controller->Shake();
  // The brain stops at once; if it kept running it would put the camera back on its shot during
  // the shake.
  EXPECT_FALSE(rig->brain->enabled());
  E().StepSeconds(0.1f, 1.f / 60.f);
  EXPECT_FALSE(rig->brain->enabled());
  // 0.3 seconds since the start: by now the shake is over and the brain runs again.
  E().StepSeconds(0.2f, 1.f / 60.f);
  EXPECT_TRUE(rig->brain->enabled());
  // The brain needs to run again to bring the camera from wherever the shake left it to the shot.
  Frames(2);
  EXPECT_NEAR(Distance(CameraPos(), before), 0, 1e-3f);
}

}  // namespace
}  // namespace junk::test
