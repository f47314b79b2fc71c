// Camera projections and the rig: live-camera choice, blends, follow offsets, update moment, shake.
#include "engine/camera/camera.h"

#include "engine/camera/camera_rig.h"
#include "engine/input/input.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public EngineTest {
 protected:
  Camera* MakeCamera(Vec3 pos, Vec3 euler = {0, 0, 0}) {
    E().Get<Input>().SetScreenSize(540, 960);
    GameObject* go = Make("cam");
    go->transform().setPosition(pos);
    go->transform().setEulerAngles(euler);
    return go->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip) {
  Camera* cam = MakeCamera({1, 2, 3}, {20, 30, 0});
  for (Vec3 s : {Vec3(270, 480, 10), Vec3(0, 0, 1), Vec3(540, 960, 50), Vec3(100, 800, 0.5f)}) {
    Vec3 world = cam->ScreenToWorldPoint(s);
    ExpectNear(cam->WorldToScreenPoint(world), s, 2e-2f);
  }
  cam->orthographic = true;
  Vec3 world = cam->ScreenToWorldPoint({400, 100, 7});
  ExpectNear(cam->WorldToScreenPoint(world), {400, 100, 7}, 2e-2f);
}

TEST_F(CameraTest, ProjectionFollowsTheAxesOfTheWorld) {
  Camera* cam = MakeCamera({0, 0, 0});
  // Straight ahead is the centre; right and up stay right and up (no mirroring).
  ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {270, 480, 10});
  Vec3 right = cam->WorldToScreenPoint({1, 0, 10});
  Vec3 up = cam->WorldToScreenPoint({0, 1, 10});
  EXPECT_GT(right.x, 270);
  EXPECT_NEAR(right.y, 480, 1e-3f);
  EXPECT_GT(up.y, 480);
  // The top edge of the screen is at half the vertical field of view.
  float top = 10 * std::tan(30 * kDeg2Rad);
  EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 10}).y, 960, 0.05f);
  // A point behind the camera has negative depth.
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0);
  // The view matrix puts a point in front of the camera on OpenGL's -Z.
  Vec4 eye = cam->viewMatrix() * Vec4(0, 0, 10, 1);
  EXPECT_NEAR(eye.z, -10, 1e-4f);
  // A yawed camera looks along its own forward.
  cam->transform().setEulerAngles({0, 90, 0});
  ExpectNear(cam->WorldToScreenPoint({10, 0, 0}), {270, 480, 10});
  CameraRay ray = cam->ScreenPointToRay({270, 480});
  ExpectNear(ray.direction, {1, 0, 0});
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
  Camera* a = MakeCamera({0, 0, 0});
  Camera* b = MakeCamera({0, 0, 0});
  EXPECT_EQ(Camera::main(), a);
  b->gameObject().setTag("MainCamera");
  EXPECT_EQ(Camera::main(), b);
  b->setEnabled(false);
  EXPECT_EQ(Camera::main(), a);
  a->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

class RigTest : public EngineTest {
 protected:
  void SetUp() override {
    GameObject* go = Make("MainCamera");
    go->setTag("MainCamera");
    cam = go->AddComponent<Camera>();
    brain = go->AddComponent<CameraBrain>();
    events = brain->cameraActivated.Subscribe([this](VirtualCamera* in, VirtualCamera* out) {
      log.push_back(Name(in) + "<-" + Name(out));
    });
  }
  static std::string Name(VirtualCamera* v) { return v ? v->gameObject().name() : "none"; }
  VirtualCamera* MakeVcam(const std::string& name, int priority, Vec3 pos, float fov = 60) {
    GameObject* go = Make(name);
    go->transform().setPosition(pos);
    auto* v = go->AddComponent<VirtualCamera>();
    v->priority = priority;
    v->fieldOfView = fov;
    return v;
  }
  Camera* cam = nullptr;
  CameraBrain* brain = nullptr;
  ScopedConnection events;
  std::vector<std::string> log;
};

TEST_F(RigTest, HighestPriorityIsLiveAndSwitchesAreAnnounced) {
  VirtualCamera* follow = MakeVcam("follow", 10, {0, 5, -10});
  VirtualCamera* shop = MakeVcam("shop", 9, {3, 3, 3});
  brain->defaultBlend.style = CameraBlend::Style::Cut;
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), follow);
  ExpectNear(cam->transform().position(), {0, 5, -10});  // the first shot is a cut
  shop->priority = 11;
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), shop);
  ExpectNear(cam->transform().position(), {3, 3, 3});
  shop->priority = 9;
  Frames(1);
  follow->gameObject().SetActive(false);
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), shop);  // a lower priority is live when alone
  E().Destroy(&shop->gameObject());
  Frames(2);
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"follow<-none", "shop<-follow", "follow<-shop", "shop<-follow", "none<-shop"}));
}

TEST_F(RigTest, TieGoesToTheMostRecentlyActivated) {
  VirtualCamera* a = MakeVcam("a", 10, {0, 0, 0});
  VirtualCamera* b = MakeVcam("b", 10, {1, 0, 0});
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
  a->setEnabled(false);
  a->setEnabled(true);
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);
  b->gameObject().SetActive(false);
  b->gameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
}

TEST_F(RigTest, BlendEasesPositionRotationAndFieldOfView) {
  MakeVcam("from", 10, {0, 0, 0}, 40);
  VirtualCamera* to = MakeVcam("to", 9, {10, 0, 0}, 80);
  to->transform().setEulerAngles({0, 90, 0});
  brain->defaultBlend = {CameraBlend::Style::EaseInOut, 1.f};
  Frames(1);
  to->priority = 20;
  Frames(1);  // the switch frame still shows the old pose
  EXPECT_TRUE(brain->IsBlending());
  ExpectNear(cam->transform().position(), {0, 0, 0});
  Frames(15);  // 0.25 s: ease-in-out weight 0.15625
  EXPECT_NEAR(cam->transform().position().x, 1.5625f, 1e-3f);
  Frames(15);  // mid-point
  EXPECT_NEAR(cam->transform().position().x, 5.f, 1e-3f);
  EXPECT_NEAR(cam->fieldOfView, 60.f, 1e-3f);
  EXPECT_NEAR(Angle(cam->transform().rotation(), Euler(0, 45, 0)), 0.f, 0.05f);
  EXPECT_NEAR(brain->BlendProgress(), 0.5f, 1e-3f);
  Frames(30);
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(cam->transform().position(), {10, 0, 0});
  EXPECT_NEAR(cam->fieldOfView, 80.f, 1e-4f);
}

TEST_F(RigTest, BlendOverridesAndInterruptedBlends) {
  VirtualCamera* a = MakeVcam("a", 10, {0, 0, 0});
  VirtualCamera* b = MakeVcam("b", 9, {10, 0, 0});
  brain->defaultBlend = {CameraBlend::Style::Linear, 1.f};
  brain->customBlends.push_back({"b", "*", {CameraBlend::Style::Cut, 0}});
  Frames(1);
  b->priority = 20;
  Frames(31);  // linear: half way
  EXPECT_NEAR(cam->transform().position().x, 5.f, 1e-3f);
  b->priority = 0;  // back to a mid-blend: b -> a is a cut by the override
  Frames(1);
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(cam->transform().position(), {0, 0, 0});
}

TEST_F(RigTest, FollowOffsetStaysInWorldSpaceUnlessLocked) {
  GameObject* target = Make("player");
  target->transform().setPosition({5, 0, 5});
  target->transform().setEulerAngles({0, 90, 0});
  VirtualCamera* v = MakeVcam("follow", 10, {0, 0, 0});
  v->SetFollow(&target->transform());
  v->SetLookAt(&target->transform());
  v->followOffset = {0, 10, -10};
  Frames(1);
  ExpectNear(cam->transform().position(), {5, 10, -5});
  ExpectNear(cam->transform().forward(), glm::normalize(Vec3(0, -1, 1)));
  v->binding = VirtualCamera::Binding::LockToTarget;
  Frames(1);
  ExpectNear(cam->transform().position(), {-5, 10, 5});  // the offset turned with the target
  E().Destroy(target);
  Frames(2);  // a vanished target leaves the camera where it was
  ExpectNear(cam->transform().position(), {-5, 10, 5});
}

TEST_F(RigTest, DampingClosesTheGapGradually) {
  GameObject* target = Make("player");
  VirtualCamera* v = MakeVcam("follow", 10, {0, 0, 0});
  v->SetFollow(&target->transform());
  v->followOffset = {0, 0, 0};
  v->positionDamping = 0.5f;
  Frames(1);
  ExpectNear(cam->transform().position(), {0, 0, 0});  // the first update snaps
  target->transform().setPosition({10, 0, 0});
  Frames(30);  // one time constant: 1 - 1/e of the way
  EXPECT_NEAR(cam->transform().position().x, 10 * (1 - std::exp(-1.f)), 0.01f);
}

// Moves its object by +1 in x in Update.
class Mover : public Component {
 public:
  void Update() override { transform().Translate({1, 0, 0}, true); }
};

TEST_F(RigTest, UpdateMethodChoosesWhichStepMovesTheCamera) {
  GameObject* target = Make("player");
  target->AddComponent<Mover>();
  VirtualCamera* v = MakeVcam("follow", 10, {0, 0, 0});
  v->SetFollow(&target->transform());
  v->followOffset = {0, 0, 0};
  Frames(3);  // LateUpdate: the camera sees this frame's move
  EXPECT_NEAR(cam->transform().position().x, target->transform().position().x, 1e-4f);

  brain->updateMethod = CameraBrain::UpdateMethod::FixedUpdate;
  // Fixed steps run before Update, so the camera is one move behind after a frame with a
  // fixed step and two behind after a frame without one (fixed 0.02 s, frame 1/60 s).
  int framesWithoutStep = 0;
  for (int i = 0; i < 12; ++i) {
    Frames(1);
    float lag = target->transform().position().x - cam->transform().position().x;
    EXPECT_TRUE(std::fabs(lag - 1) < 1e-4f || std::fabs(lag - 2) < 1e-4f) << "lag " << lag;
    framesWithoutStep += std::fabs(lag - 2) < 1e-4f;
  }
  EXPECT_GE(framesWithoutStep, 1);
}

TEST_F(RigTest, ShakeAddsADecayingOffsetAndEnds) {
  MakeVcam("still", 10, {0, 0, 0});
  Frames(1);
  brain->Shake({0.4f, 0.2f, 1, 20, 0});
  float biggest = 0;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    biggest = std::max(biggest, glm::length(cam->transform().position()));
    EXPECT_LE(glm::length(cam->transform().position()), 0.4f * std::sqrt(3.f) + 1e-4f);
  }
  EXPECT_GT(biggest, 0.05f);
  Frames(5);  // past 0.2 s
  EXPECT_FALSE(brain->shake().active());
  ExpectNear(cam->transform().position(), {0, 0, 0}, 1e-6f);
  brain->Shake({0.f, 0.f, 1, 20, 0});  // nothing to shake
  EXPECT_FALSE(brain->shake().active());
}

}  // namespace
}  // namespace junk::test
