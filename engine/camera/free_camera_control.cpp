// The debug free camera: gestures, keys and the mouse; opening it over the live shot.
#include "engine/camera/free_camera_control.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/camera/vesk_input.h"
#include "engine/core/time.h"

namespace junk {

FreeCameraControl* FreeCameraControl::Open(Engine& e, Transform* parent, GameObject* hudObject) {
  // Start on the live shot: around what it follows, from where it stands.
  Vec3 pivot{0, 0, 0};
  Vec3 offset{0, 15, -11};
  float fov = 50;
  Camera* cam = Camera::main();
  CameraBrain* brain = cam ? cam->GetComponent<CameraBrain>() : nullptr;
  VirtualCamera* live = brain ? brain->ActiveVirtualCamera() : nullptr;
  if (live && live->follow()) {
    pivot = live->follow()->position();
    offset = live->pose().position - pivot;
    fov = live->fieldOfView;
  } else if (cam) {
    pivot = cam->transform().position() + cam->transform().forward() * 15.f;
    offset = cam->transform().position() - pivot;
  }
  if (glm::length(offset) < 0.5f) offset = Vec3(0, 15, -11);

  GameObject* root = e.CreateObject("FreeCamera", parent);
  GameObject* rotator = e.CreateObject("Rotator", &root->transform());
  rotator->transform().setPosition(pivot);
  GameObject* view = e.CreateObject("FreeView", &root->transform());
  auto* v = view->AddComponent<VirtualCamera>();
  v->priority = kPriority;
  v->binding = VirtualCamera::Binding::LockToTarget;  // turning the rotator swings the camera round it
  v->followOffset = offset;
  v->fieldOfView = fov;
  v->SetFollow(&rotator->transform());
  v->SetLookAt(&rotator->transform());
  auto* control = root->AddComponent<FreeCameraControl>();
  control->myCamera = v;
  control->cameraRotator = rotator;
  control->hud = hudObject;
  return control;
}

void FreeCameraControl::Close(FreeCameraControl& camera) {
  // The view goes out at once, so the rig's shot is live in this very frame's camera step.
  if (VirtualCamera* v = camera.myCamera.Get()) v->setEnabled(false);
  camera.setEnabled(false);
  camera.engine().Destroy(&camera.gameObject());
}

void FreeCameraControl::Start() {
  go = engine().Find("GodButton");
  _cameraTransform = myCamera;
  if (VirtualCamera* v = _cameraTransform.Get()) _cameraDefaultPos = v->followOffset;
  _cameraInZoomPos = _cameraDefaultPos * _camZoomMax;
  _cameraOutZoomPos = _cameraDefaultPos / _camZoomMax;
}

void FreeCameraControl::Zoom(float dist) {
  _zoomT = Clamp01(_zoomT + dist);
  if (VirtualCamera* v = _cameraTransform.Get()) v->followOffset = glm::mix(_cameraInZoomPos, _cameraOutZoomPos, _zoomT);
}

void FreeCameraControl::ResetCamera() {
  if (GameObject* r = cameraRotator.Get()) r->transform().setEulerAngles(Vec3(0, 0, 0));
  if (VirtualCamera* v = _cameraTransform.Get()) v->followOffset = _cameraDefaultPos;
  _zoomT = 0.5f;
}

void FreeCameraControl::TurnBy(const Vec2& delta) {
  GameObject* r = cameraRotator.Get();
  if (!r) return;
  Vec3 e = r->transform().eulerAngles();
  e.x -= delta.y * _sensitivity * 500;
  e.y += delta.x * _sensitivity * 500;
  r->transform().setEulerAngles(e);
}

void FreeCameraControl::Rotate() {
  const Vec2 p = VeskInput::ViewportPointerPos();
  const Vec2 delta = p - _touch1NormPos;
  _touch1NormPos = p;
  TurnBy(delta);
}

void FreeCameraControl::CheckMove() {
  if (_rotateEnable) {
    Rotate();
    return;
  }
  const Vec2 p1 = VeskInput::ToViewport(VeskInput::GetTouch(0).position);
  const Vec2 p2 = VeskInput::ToViewport(VeskInput::GetTouch(1).position);
  // Spreading the fingers moves toward the out-zoom offset.
  Zoom(glm::distance(p1, p2) - glm::distance(_touch1NormPos, _touch2NormPos));
  _touch1NormPos = p1;
  _touch2NormPos = p2;
}

void FreeCameraControl::FlyWithKeys(float dt) {
  GameObject* r = cameraRotator.Get();
  if (!r) return;
  Vec3 move{0, 0, 0};
  if (Input::GetKey(Key::W)) move.z += 1;
  if (Input::GetKey(Key::S)) move.z -= 1;
  if (Input::GetKey(Key::D)) move.x += 1;
  if (Input::GetKey(Key::A)) move.x -= 1;
  if (Input::GetKey(Key::E)) move.y += 1;
  if (Input::GetKey(Key::Q)) move.y -= 1;
  if (move == Vec3(0, 0, 0)) return;
  // Over the ground the way the camera faces, whatever its pitch.
  const float yaw = r->transform().eulerAngles().y;
  const Vec3 along = Euler(0, yaw, 0) * Vec3(move.x, 0, move.z);
  const bool fast = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
  const float speed = flySpeed * (fast ? 3.f : 1.f) * dt;
  r->transform().setPosition(r->transform().position() + (along + Vec3(0, move.y, 0)) * speed);
}

void FreeCameraControl::Update() {
  Input& in = Input::Current();
  // Unscaled: the free camera also looks around a paused game.
  const float dt = Time::unscaledDeltaTime();
  if (in.key(Key::UpArrow)) Zoom(0.01f);
  if (in.key(Key::DownArrow)) Zoom(-0.01f);
  const int touches = VeskInput::TouchCount();
  if (touches == 2) {
    const Touch& second = VeskInput::GetTouch(1);
    if (second.phase == TouchPhase::Began) {
      _touch1NormPos = VeskInput::ToViewport(VeskInput::GetTouch(0).position);
      _touch2NormPos = VeskInput::ToViewport(second.position);
      _rotateEnable = glm::distance(_touch1NormPos, _touch2NormPos) < 0.3f;
    } else if (VeskInput::GetTouch(0).phase == TouchPhase::Moved && second.phase == TouchPhase::Moved) {
      CheckMove();
    }
  }
  if (touches == 0) _rotateEnable = false;
  if (touches == 4) ResetCamera();

  // The mouse: the right button turns, the wheel zooms.
  if (in.mouseButton(1)) TurnBy(VeskInput::ToViewport(in.mouseDelta()));
  if (in.scrollDelta().y != 0) Zoom(in.scrollDelta().y * 0.05f);
  FlyWithKeys(dt);

  if ((in.mouseButtonDown(0) && touches == 3) || in.keyDown(Key::K)) {
    switchCorou.Stop();
    switchCorou = StartRoutine(UISwitch());
  }
  if ((in.mouseButtonUp(0) && touches == 3) || in.keyUp(Key::K)) switchCorou.Stop();
}

Routine FreeCameraControl::UISwitch() {
  // A tap toggles only the debug button; held 2 s it also toggles the whole HUD.
  if (GameObject* b = go.Get()) {
    b->SetActive(!b->activeSelf());
    hidButton_ = !hidButton_;
  }
  co_await waitRealtime(2.f);
  if (GameObject* h = hud.Get()) {
    h->SetActive(!h->activeSelf());
    hidHud_ = !hidHud_;
  }
}

void FreeCameraControl::OnDisable() {
  // Leaving gives back what the gestures hid.
  switchCorou.Stop();
  if (GameObject* b = go.Get(); b && hidButton_) b->SetActive(!b->activeSelf());
  if (GameObject* h = hud.Get(); h && hidHud_) h->SetActive(!h->activeSelf());
  hidButton_ = hidHud_ = false;
}

}  // namespace junk
