// The driving model shared by the game's vehicles.
#include "game/vehicles/vehicle.h"

#include <cmath>

#include "engine/camera/camera.h"

namespace junk {

namespace VehicleMath {

// Turns a joystick vector into motion of a rigid body. UpdateState rotates the input by the
// camera's yaw for Steer but gives Move only its length, so the push runs along the heading the
// vehicle has before that call's turn. The math functions keep no state; what carries over between
// calls is the body's own motion and rotationStep. At yaw 90 an input of (0, 0, 1) becomes (1, 0,
// 0).
Vec3 CameraRelative(const Vec3& input, float cameraYawDeg) {
  return glm::angleAxis(cameraYawDeg * kDeg2Rad, Vec3(0, 1, 0)) * input;
}

// Clamp01 keeps a long step from overshooting maxRate. With rate 0, maxRate 8, lerpSpeed 10 and dt
// 0.02 the share is 0.2, giving 1.6, then 2.88.
float EaseRate(float rate, float maxRate, float lerpSpeed, float dt) {
  return rate + (maxRate - rate) * Clamp01(dt * lerpSpeed);
}

Vec3 TurnToward(const Vec3& forward, const Vec3& target, float maxRadians) {
  const Vec2 from(forward.x, forward.z);
  const Vec2 to(target.x, target.z);
  const float fromLen = glm::length(from);
  if (glm::length(to) < 1e-6f || fromLen < 1e-6f) return forward;
  const float a = std::atan2(from.x, from.y);  // heading about +y, 0 along +z
  // Two headings can differ by almost a full circle, so the difference is wrapped to take the
  // short way: from 170 to -170 degrees it is -340, which becomes 20.
  float diff = std::atan2(to.x, to.y) - a;
  while (diff > kPi) diff -= 2 * kPi;
  while (diff < -kPi) diff += 2 * kPi;
  const float step = std::clamp(diff, -std::max(maxRadians, 0.f), std::max(maxRadians, 0.f));
  const float h = a + step;
  return Vec3(std::sin(h) * fromLen, forward.y, std::cos(h) * fromLen);
}

Vec3 Drive(const Vec3& velocity, const Vec3& forward, float moveSpeed, float speedInput, float slowDown, float dt,
           float maxSpeed) {
  Vec3 v = (velocity + forward * (moveSpeed * speedInput * dt)) * (1.f - Clamp01(slowDown));
  const float flat = std::sqrt(v.x * v.x + v.z * v.z);
  // A negative maxSpeed switches the limit off. y is not scaled, so the limit leaves falling speed
  // alone.
  if (maxSpeed >= 0 && flat > maxSpeed) {
    const float k = maxSpeed / flat;
    v.x *= k;
    v.z *= k;
  }
  return v;
}

}  // namespace VehicleMath

void Vehicle::Awake() {
  if (!rBody) rBody = GetComponent<Rigidbody>();
}

void Vehicle::Start() {
  if (!cameraTrans)
    if (Camera* cam = Camera::main()) cameraTrans = &cam->transform();
}

void Vehicle::UpdateState(const Vec3& input) {
  const float yaw = cameraTrans ? cameraTrans->localEulerAngles().y : 0.f;
  const Vec3 steering = VehicleMath::CameraRelative(input, yaw);
  Move(glm::length(input), slowDownSpeed);
  Steer(steering);
}

void Vehicle::Move(float speedInput, float slowDown) {
  Rigidbody* body = rBody.Get();
  if (!body || body->isKinematic()) return;
  const Vec3 v = VehicleMath::Drive(body->velocity(), transform().forward(), moveSpeed, speedInput, slowDown,
                                    Time::deltaTime(), maxSpeed);
  body->setVelocity(v);
  // The heading is set by Steer, so spin picked up from contacts is cleared.
  body->setAngularVelocity(Vec3(0, 0, 0));
}

void Vehicle::Steer(const Vec3& inputVector) {
  rotationStep = VehicleMath::EaseRate(rotationStep, maxRotationStep, rotationStepLerpSpeed, Time::deltaTime());
  const Vec3 forward = VehicleMath::TurnToward(transform().forward(), inputVector, Time::deltaTime() * rotationStep);
  const Vec3 flat(forward.x, 0, forward.z);
  if (glm::length(flat) < 1e-6f) return;
  const Quat rot = LookRotation(flat, Vec3(0, 1, 0));
  if (Rigidbody* body = rBody.Get(); body && !body->isKinematic())
    body->setRotation(rot);
  else
    transform().setRotation(rot);
}

}  // namespace junk
