#include "game/player/look_at_camera.h"

#include "engine/gfx/text_mesh.h"

namespace junk {

void LookAtCamera::Apply(GameObject& root) {
  for (TextMesh* label : root.GetComponentsInChildren<TextMesh>(true)) {
    label->faceCamera = false;
    if (!label->GetComponent<LookAtCamera>()) label->gameObject().AddComponent<LookAtCamera>();
  }
}

void LookAtCamera::Start() { mainCamera = Camera::main(); }

// In LateUpdate, once whatever carries the label has moved. The camera itself moves after
// every LateUpdate, so the turn trails the camera by a frame: at follow-camera speeds that
// is far below a degree.
void LookAtCamera::LateUpdate() {
  if (!mainCamera) mainCamera = Camera::main();
  const Camera* cam = mainCamera.Get();
  if (!cam) return;
  const Vec3 sight = transform().position() - cam->transform().position();
  if (glm::dot(sight, sight) < 1e-8f) return;
  transform().setRotation(LookRotation(sight, Vec3s::up));
}

void MoveWithCamera::Start() {
  if (Camera* cam = Camera::main()) cameraTr = &cam->gameObject();
}

void MoveWithCamera::LateUpdate() {
  if (!cameraTr)
    if (Camera* cam = Camera::main()) cameraTr = &cam->gameObject();
  const GameObject* cam = cameraTr.Get();
  if (!cam) return;
  const Vec3 c = cam->transform().position();
  transform().setPosition(Vec3(c.x, transform().position().y, c.z));
}

}  // namespace junk
