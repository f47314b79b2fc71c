// The camera rig's access point: targets, view priorities, zooms and the shake.
#include "game/player/camera_controller.h"

#include "engine/camera/framing.h"
#include "engine/tween/tween.h"
#include "game/services/analytics.h"

namespace junk {

void CameraController::Awake() {
  engine().SetSingle(this);
  cinemachineBrain = GetComponent<CameraBrain>();
  // The shots are authored for the portrait phone (540 x 960); other windows adapt the lens.
  engine().Get<CameraFraming>().referenceAspect = 540.f / 960.f;
  remoteConn_ = engine().Get<Analytics>().OnRemoteConfig(
      [this](const RemoteValues& v) { SetMainCameraDistForPlayer(v.CameraDistance()); });
}

void CameraController::OnDestroy() {
  if (GameObject* g = glide_.Get()) engine().Destroy(g);
}

void CameraController::SetTarget(Transform* target) {
  VirtualCamera* cam = mainVirtualCamera.Get();
  if (!cam) return;
  cam->binding = VirtualCamera::Binding::WorldSpace;
  cam->SetFollow(target);
  cam->SetLookAt(target);
}

void CameraController::MoveToTarget(Transform* target, float delay) {
  VirtualCamera* cam = mainVirtualCamera.Get();
  if (!cam || !target) return;
  // A second glide replaces the first one's stand-in.
  if (GameObject* old = glide_.Get()) {
    Tweens::Kill(old);
    engine().Destroy(old);
  }
  // The stand-in starts where the camera is looking now: the rig minus the follow offset.
  Vec3 from = transform().position() - cam->followOffset;
  GameObject* temp = engine().CreateObject("CameraGlideTarget");
  temp->transform().setPosition(from);
  glide_ = temp;
  SetTarget(&temp->transform());

  Ref<GameObject> targetObj = &target->gameObject();
  Ref<GameObject> tempRef = temp;
  Ref<CameraController> self = this;
  Tweens::Move(temp->transform(), target->position(), delay).OnComplete([self, targetObj, tempRef] {
    if (CameraController* c = self.Get()) {
      if (GameObject* t = targetObj.Get()) c->SetTarget(&t->transform());
    }
    if (GameObject* g = tempRef.Get()) g->engine().Destroy(g);
  });
}

void CameraController::ActivateVCamera(VirtualCamera* vCamera, bool _Activate, float _moveSpeed) {
  if (!vCamera) return;
  CameraBrain* brain = cinemachineBrain.Get();
  if (brain) brain->defaultBlend.time = _moveSpeed;
  vCamera->priority = _Activate ? kActivePriority : kInactivePriority;
  // Staged views are tweened by code in the frame; the follow shot tracks a physics body.
  if (brain)
    brain->updateMethod = _Activate ? CameraBrain::UpdateMethod::LateUpdate : CameraBrain::UpdateMethod::FixedUpdate;
}

void CameraController::CameraZoomUpgradeZone(bool _show) { ActivateVCamera(upgradeZoneCamera.Get(), _show, 0.5f); }

void CameraController::SetHouseIdleView(bool status) {
  if (VirtualCamera* cam = houseIdleCamera.Get()) cam->priority = status ? kActivePriority : kInactivePriority;
}

void CameraController::ChangeBrainUpdateMod(int _updateMetod) {
  CameraBrain* brain = cinemachineBrain.Get();
  if (!brain) return;
  if (_updateMetod == 0) brain->updateMethod = CameraBrain::UpdateMethod::FixedUpdate;
  if (_updateMetod == 1) brain->updateMethod = CameraBrain::UpdateMethod::LateUpdate;
}

Routine CameraController::Camera_Zoom(Vec3 vec, bool beckAnim, float delay, Ref<VirtualCamera> camera) {
  if (!camera) co_return;
  const Vec3 start = camera->followOffset;
  float t = 0;
  while (t < 1.f) {
    if (!camera) co_return;
    camera->followOffset = Lerp(start, vec, Clamp01(t));
    co_await endOfFrame();
    t += Time::deltaTime() * delay;
  }
  if (!camera) co_return;
  camera->followOffset = vec;
  if (!beckAnim) co_return;
  while (t > 0.f) {
    if (!camera) co_return;
    camera->followOffset = Lerp(vec, start, Clamp01(1.f - t));
    co_await endOfFrame();
    t -= Time::deltaTime();
  }
  // The way back ends on the starting offset, not a frame short of it.
  if (camera) camera->followOffset = start;
}

void CameraController::CameraZoom() {
  VirtualCamera* cam = mainVirtualCamera.Get();
  if (!cam) return;
  zoom_ = StartRoutine(Camera_Zoom(cam->followOffset * 0.4f, true, 0.35f, cam));
}

void CameraController::CameraZoomOut() {
  VirtualCamera* cam = mainVirtualCamera.Get();
  if (!cam) return;
  zoom_ = StartRoutine(Camera_Zoom(Vec3(0, 28.5f, -32.5f), false, 1.f, cam));
}

void CameraController::CameraUpgradeZoom() {
  VirtualCamera* cam = upgradeZoneCamera.Get();
  if (!cam) return;
  zoom_ = StartRoutine(Camera_Zoom(cam->followOffset * 1.2f, false, 2.f, cam));
}

void CameraController::Shake() {
  CameraBrain* brain = cinemachineBrain.Get();
  if (brain) brain->setEnabled(false);
  Ref<CameraBrain> b = brain;
  // The brain would put the camera straight back on its shot; it rests while the rig shakes.
  Tweens::ShakePosition(transform(), 0.4f, 0.2f, 2, 90, true).OnComplete([b] {
    if (CameraBrain* br = b.Get()) br->setEnabled(true);
  });
}

void CameraController::SetMainCameraDistForPlayer(float /*offset*/) {}

}  // namespace junk
