// Camera matrices and point conversions.
#include "engine/camera/camera.h"

#include "engine/core/active_set.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/input.h"

namespace junk {

Camera* Camera::main() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : e->Get<ActiveSet<Camera>>().items()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() { ActiveSet<Camera>::Add(this); }
void Camera::OnDisable() { ActiveSet<Camera>::Remove(this); }

Vec2 Camera::pixelSize() const {
  if (const Input* in = engine().Find<Input>())
    return {static_cast<float>(in->screen().width), static_cast<float>(in->screen().height)};
  ScreenInfo defaults;
  return {static_cast<float>(defaults.width), static_cast<float>(defaults.height)};
}

float Camera::aspect() const {
  if (aspectOverride > 0) return aspectOverride;
  Vec2 px = pixelSize();
  return px.y > 0 ? px.x / px.y : 1.f;
}

Mat4 Camera::viewMatrix() const {
  // Our camera looks along +Z; OpenGL's eye looks along -Z. Flip z after the inverse pose.
  Mat4 pose = glm::translate(Mat4(1.f), transform().position()) * glm::mat4_cast(transform().rotation());
  Mat4 flip = glm::scale(Mat4(1.f), Vec3(1, 1, -1));
  return flip * glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const {
  float n = std::max(1e-4f, nearClipPlane);
  float f = std::max(n + 1e-3f, farClipPlane);
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, n, f);
  }
  float fov = std::clamp(fieldOfView, 1e-2f, 179.f);
  return glm::perspective(fov * kDeg2Rad, aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec4 eye = viewMatrix() * Vec4(world, 1);
  Vec4 clip = projectionMatrix() * eye;
  float depth = -eye.z;  // distance along forward
  // A point behind a perspective camera has w < 0; dividing by |w| would mirror it, so the
  // plain division is kept and callers check z < 0.
  Vec3 ndc = clip.w != 0 ? Vec3(clip) / clip.w : Vec3(clip);
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 v = WorldToViewportPoint(world);
  Vec2 px = pixelSize();
  return {v.x * px.x, v.y * px.y, v.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  Vec2 px = pixelSize();
  Vec2 ndc(px.x > 0 ? screen.x / px.x * 2 - 1 : 0, px.y > 0 ? screen.y / px.y * 2 - 1 : 0);
  Vec3 eye;
  if (orthographic) {
    eye = Vec3(ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, screen.z);
  } else {
    float t = std::tan(std::clamp(fieldOfView, 1e-2f, 179.f) * kDeg2Rad * 0.5f);
    eye = Vec3(ndc.x * t * aspect() * screen.z, ndc.y * t * screen.z, screen.z);
  }
  // eye is in our camera frame (z forward), so the pose maps it straight to the world.
  return transform().position() + transform().rotation() * eye;
}

CameraRay Camera::ScreenPointToRay(Vec2 screen) const {
  float n = std::max(1e-4f, nearClipPlane);
  Vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, n});
  if (orthographic) return {nearPoint, transform().forward()};
  Vec3 farPoint = ScreenToWorldPoint({screen.x, screen.y, n + 1.f});
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace junk
