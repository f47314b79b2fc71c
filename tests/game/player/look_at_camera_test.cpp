// Signs that turn to the camera and objects that stay under it.
#include <gtest/gtest.h>

#include "engine/gfx/text_mesh.h"
#include "game/player/look_at_camera.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Checks a component that turns its object along the line of sight from the camera, and one that
// keeps its object at the camera's x and z. Neither is handed the camera; the fixture only tags
// one as MainCamera and the tests move or destroy it between frames. Results are read after a
// step, because the work is done during the frame.
class LookAtCameraTest : public EngineTest {
 protected:
  void SetUp() override {
    GameObject* go = Make("MainCamera");
    go->setTag("MainCamera");
    cam = go->AddComponent<Camera>();
    cam->transform().setPosition({0, 10, -10});
  }
  Camera* cam = nullptr;
};

TEST_F(LookAtCameraTest, ASignFacesTheCameraReadablyWhereverTheCameraGoes) {
  GameObject* sign = Make("sign");
  sign->transform().setPosition({4, 2, 6});
  sign->AddComponent<LookAtCamera>();
  // The three places lie in front of the sign, beside it, and high up behind it.
  for (Vec3 at : {Vec3(0, 10, -10), Vec3(20, 5, 6), Vec3(-3, 30, 40)}) {
    cam->transform().setPosition(at);
    Frames(1);
    const Vec3 sight = glm::normalize(sign->transform().position() - at);
    // Forward along the line of sight: the label's +X reads left to right on screen.
    EXPECT_GT(glm::dot(sign->transform().forward(), sight), 0.999f) << at.x << "," << at.y << "," << at.z;
    // For a sight along +Z, up cross sight is +X, the viewer's right. This fails for a camera
    // straight above the sign, which none of the three places is.
    const Vec3 camRight = glm::normalize(glm::cross(Vec3(0, 1, 0), sight));
    EXPECT_GT(glm::dot(sign->transform().right(), camRight), 0.99f);
  }
}

TEST_F(LookAtCameraTest, ApplyTurnsEveryLabelUnderTheRootIncludingHiddenOnes) {
  GameObject* root = Make("sign root");
  GameObject* shown = Make("label", &root->transform());
  shown->AddComponent<TextMesh>();
  GameObject* hidden = Make("hidden", &root->transform());
  hidden->AddComponent<TextMesh>();
  // Hidden before Apply runs, so a search that skips inactive objects would miss it.
  hidden->SetActive(false);
  Make("no label", &root->transform());
  LookAtCamera::Apply(*root);
  LookAtCamera::Apply(*root);  // twice: still one each
  for (GameObject* go : {shown, hidden}) {
    // The label's own turning is switched off, so that only LookAtCamera turns it.
    EXPECT_FALSE(go->GetComponent<TextMesh>()->faceCamera);
    EXPECT_EQ(go->GetComponents<LookAtCamera>().size(), 1u);
  }
  // Two in total: neither the root nor the child without a label got one.
  EXPECT_EQ(root->GetComponentsInChildren<LookAtCamera>(true).size(), 2u);
}

TEST_F(LookAtCameraTest, MoveWithCameraTakesTheCamerasGroundPositionAndKeepsItsHeight) {
  GameObject* shadow = Make("shadow");
  shadow->transform().setPosition({1, 0.5f, 1});
  shadow->AddComponent<MoveWithCamera>();
  Frames(1);
  // x and z are the camera's 0 and -10, while y stays at 0.5 instead of rising to 10.
  EXPECT_EQ(shadow->transform().position(), Vec3(0, 0.5f, -10));
  cam->transform().setPosition({7, 3, 2});
  Frames(1);
  EXPECT_EQ(shadow->transform().position(), Vec3(7, 0.5f, 2));
  E().Destroy(&cam->gameObject());
  Frames(2);  // no camera: it stays where it was
  EXPECT_EQ(shadow->transform().position(), Vec3(7, 0.5f, 2));
}

}  // namespace
}  // namespace junk::test
