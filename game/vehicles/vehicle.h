// The driving base of the game's vehicles: a rigid body pushed along its forward axis, damped
// every physics step, and turned toward the joystick's direction seen from the camera at a
// turn rate that eases up to its maximum.
#pragma once
#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace junk {

/// The steps of the driving model, apart from any body so they can be checked on their own.
namespace VehicleMath {
/// The joystick's direction `input` (x right, z up the screen) seen from a camera whose heading
/// is `cameraYawDeg` degrees about the world up axis.
Vec3 CameraRelative(const Vec3& input, float cameraYawDeg);
/// The turn rate after one step of `dt`: it approaches `maxRate` by a share of dt x `lerpSpeed`.
float EaseRate(float rate, float maxRate, float lerpSpeed, float dt);
/// `forward` turned about the up axis toward `target` by at most `maxRadians`, its length kept.
/// A target with no horizontal part leaves it as it is.
Vec3 TurnToward(const Vec3& forward, const Vec3& target, float maxRadians);
/// The velocity after one step: pushed by forward x moveSpeed x speedInput x dt, then damped by
/// `slowDown` (clamped to 0..1), then limited to `maxSpeed` on the ground plane.
Vec3 Drive(const Vec3& velocity, const Vec3& forward, float moveSpeed, float speedInput, float slowDown, float dt,
           float maxSpeed);
}  // namespace VehicleMath

class Vehicle : public Component {
 public:
  /// The vehicle's body; the one on this object when left unset.
  Ref<Rigidbody> rBody;
  /// Drive force factor.
  float moveSpeed = 100.f;
  /// Fraction of the velocity removed each physics step.
  float slowDownSpeed = 0.15f;
  /// Maximum turn rate (radians per second).
  float maxRotationStep = 8.f;
  /// How fast the turn rate approaches its maximum.
  float rotationStepLerpSpeed = 10.f;
  /// Current turn rate (radians per second).
  float rotationStep = 0.f;
  /// Steering is relative to this placement's heading (the main camera, taken at start).
  Transform* cameraTrans = nullptr;
  /// Highest speed on the ground plane (m/s): a vehicle at top speed moves less than a fence's
  /// thickness per physics step, so it never passes through one.
  float maxSpeed = 14.f;

  /// Steers and drives from `input` (x right, z up the screen; length 0..1).
  virtual void UpdateState(const Vec3& input);
  void Move(float speedInput, float slowDown);
  void Steer(const Vec3& inputVector);

  void Awake() override;
  void Start() override;
};

}  // namespace junk
