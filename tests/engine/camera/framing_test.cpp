// The lens adapting to the window's shape: the authored shape keeps the authored lens, a taller
// one keeps the authored width in view, a wider one shows part of its extra width, and the
// brain applies it to the camera without touching the shots.
#include "engine/camera/framing.h"

#include <cmath>

#include "engine/camera/camera_rig.h"
#include "engine/input/input.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

constexpr float kPortrait = 540.f / 960.f;

// The horizontal field of view (degrees) of a vertical one on `aspect`.
float Horizontal(float vertical, float aspect) {
  return 2 * std::atan(std::tan(vertical * 0.5f * kDeg2Rad) * aspect) / kDeg2Rad;
}

class FramingTest : public EngineTest {
 protected:
  CameraFraming& Framing() { return E().Get<CameraFraming>(); }
};

TEST_F(FramingTest, LensFollowsTheWindowsShape) {
  Framing().referenceAspect = kPortrait;
  const float authored = 50;
  const float authoredWidth = Horizontal(authored, kPortrait);
  struct Case {
    float aspect;
    float wideKeep;
    float wideLift;
    const char* what;
  };
  const Case cases[] = {
      {kPortrait, 0.35f, 0.2f, "the authored shape"},
      {1080.f / 2340.f, 0.35f, 0.2f, "a taller phone"},
      {1280.f / 720.f, 0.35f, 0.f, "a landscape window keeping some width"},
      {1280.f / 720.f, 0.f, 0.f, "landscape keeping the height"},
      {1280.f / 720.f, 0.f, 0.2f, "landscape keeping the height and stepping back"},
      {1280.f / 720.f, 1.f, 0.f, "landscape keeping the width"},
      {1.f, 0.35f, 0.f, "a square window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Framing().wideKeep = c.wideKeep;
    Framing().wideLift = c.wideLift;
    const float v = Framing().FieldOfView(authored, c.aspect);
    const float h = Horizontal(v, c.aspect);
    if (c.aspect == kPortrait) {
      EXPECT_FLOAT_EQ(v, authored);
    } else if (c.aspect < kPortrait) {
      EXPECT_NEAR(h, authoredWidth, 0.01f) << "the authored width stays in view";
      EXPECT_GT(v, authored);
    } else if (c.wideKeep == 0 && c.wideLift == 0) {
      EXPECT_NEAR(v, authored, 0.01f);
    } else if (c.wideKeep == 0) {
      // The authored height and a little more: the camera seems a step further back.
      const float tanRatio = std::tan(v * 0.5f * kDeg2Rad) / std::tan(authored * 0.5f * kDeg2Rad);
      EXPECT_NEAR(tanRatio, 1 + c.wideLift * (1 - kPortrait / c.aspect), 1e-4f);
    } else if (c.wideKeep == 1) {
      EXPECT_NEAR(h, authoredWidth, 0.01f);
    } else {
      // Wider shows more width than authored, but less than the full height would give.
      EXPECT_LT(v, authored);
      EXPECT_GT(h, authoredWidth);
      EXPECT_LT(h, Horizontal(authored, c.aspect));
    }
  }
}

TEST_F(FramingTest, LandscapeByDefaultShowsMoreOfTheSceneNotLess) {
  // A lens narrowed for landscape shows the player and the stall and hardly anything around them.
  Framing().referenceAspect = kPortrait;
  const float authored = 50;
  const float v = Framing().FieldOfView(authored, 1280.f / 720.f);
  EXPECT_GE(v, authored) << "at least the authored height stays in view";
  EXPECT_LT(v, 70.f) << "but the lens is not opened into a fish-eye";
  EXPECT_GT(Horizontal(v, 1280.f / 720.f), 2.5f * Horizontal(authored, kPortrait)) << "the extra width shows";
}

TEST_F(FramingTest, OffByDefaultAndSafeForDegenerateShapes) {
  EXPECT_FLOAT_EQ(Framing().FieldOfView(50, 16.f / 9.f), 50) << "no reference aspect: as authored";
  Framing().referenceAspect = kPortrait;
  EXPECT_FLOAT_EQ(Framing().FieldOfView(50, 0), 50) << "a window of no height yet";
  const float tiny = Framing().FieldOfView(170, 0.01f);
  EXPECT_LE(tiny, 170.f);
  EXPECT_TRUE(std::isfinite(tiny));
}

TEST_F(FramingTest, TheBrainFramesTheCameraAndLeavesTheShotAsAuthored) {
  E().Get<Input>().SetScreenSize(1280, 720);
  Framing().referenceAspect = kPortrait;
  GameObject* go = Make("cam");
  Camera* cam = go->AddComponent<Camera>();
  CameraBrain* brain = go->AddComponent<CameraBrain>();
  auto* shot = Make("follow")->AddComponent<VirtualCamera>();
  shot->fieldOfView = 50;
  Frames(2);
  EXPECT_FLOAT_EQ(brain->output().fieldOfView, 50);
  EXPECT_FLOAT_EQ(shot->fieldOfView, 50);
  EXPECT_NEAR(cam->fieldOfView, Framing().FieldOfView(50, 1280.f / 720.f), 1e-4f);
  // Frame after frame it stays the framed value (it is never framed twice over).
  const float once = cam->fieldOfView;
  Frames(3);
  EXPECT_FLOAT_EQ(cam->fieldOfView, once);

  E().Get<Input>().SetScreenSize(540, 960);
  Frames(1);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 50) << "back at the authored shape";
}

}  // namespace
}  // namespace junk::test
