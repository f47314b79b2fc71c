// The camera rig: virtual cameras that each describe a shot (follow a target at an offset,
// look at a target), and the brain on the real camera that picks the live shot by priority
// and blends between shots.
//
//   VirtualCamera   priority, follow target + offset, look-at target, damping, field of view
//   CameraBrain     on the Camera's object: picks the live virtual camera, blends, shakes
//   CameraShake     impulses (amplitude, duration, decay) the brain adds on top of the pose
//   CameraRig       the system (Order 200) that steps every brain in the chosen frame step
//
// Who moves the camera when: the brains are stepped by CameraRig, a system with Order 200,
// so the camera moves after every component's LateUpdate (updateMethod LateUpdate, the
// default) or after each fixed step's physics (updateMethod FixedUpdate, for targets moved
// by physics). Either way it sees the targets' final pose for that step.
//
// Choosing the live camera: the active (enabled, in an active object) virtual camera with
// the highest priority; among equal priorities the one activated (OnEnable) most recently.
// When the live camera changes, the brain blends from the pose it showed at that moment to
// the new camera's pose over the blend's time, eased in and out; a blend interrupted by
// another change starts from wherever the camera was.
#pragma once
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/event.h"

namespace junk {

/// Position, rotation and field of view of a shot.
struct CameraPose {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;
};

class VirtualCamera : public Component {
 public:
  enum class Binding { WorldSpace, LockToTarget };

  /// Higher wins. Changing it takes effect in the brain's next step.
  int priority = 10;
  /// Offset from the follow target: world axes (WorldSpace) or the target's own axes.
  Vec3 followOffset{0, 5, -10};
  Binding binding = Binding::WorldSpace;
  /// Seconds to close most of the gap to the wanted position (0: none); about 95 % in 3x this.
  float positionDamping = 0;
  /// The same for turning toward the look-at target.
  float rotationDamping = 0;
  float fieldOfView = 60;

  /// Follows `target` (null: stays where its own transform is). The handle is weak.
  void SetFollow(Transform* target);
  /// Looks at `target` (null: keeps its own transform's rotation). The handle is weak.
  void SetLookAt(Transform* target);
  Transform* follow() const;
  Transform* lookAt() const;

  /// The shot's pose this step. Writes it to the virtual camera's own transform too, so
  /// game code can read where the shot is. `dt` feeds the damping.
  CameraPose UpdatePose(float dt);
  /// The last pose UpdatePose produced (its transform's pose before the first update).
  CameraPose pose() const;
  /// Increases every time the camera is activated; the tie-break between equal priorities.
  uint64_t activationSerial() const { return activation_; }
  /// The next update jumps to the wanted pose instead of damping toward it.
  void SnapNextUpdate() { snap_ = true; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<GameObject> follow_, lookAt_;
  uint64_t activation_ = 0;
  bool snap_ = true;
  bool hasPose_ = false;
  CameraPose pose_;
};

/// How a switch between two cameras looks.
struct CameraBlend {
  enum class Style { Cut, EaseInOut, Linear };
  Style style = Style::EaseInOut;
  float time = 2;
  /// Blend weight of the incoming camera at fraction `t` (0..1) of the blend time.
  float Weight(float t) const;
};

/// One shake impulse: a random wobble whose strength falls from `amplitude` to 0 over
/// `duration` seconds. decay 1 fades linearly, higher fades faster, 0 holds full strength.
struct ShakeImpulse {
  float amplitude = 0.4f;   // world units of position offset
  float duration = 0.2f;    // seconds
  float decay = 1;
  float frequency = 20;     // wobbles per second
  float rotationDegrees = 0;
};

/// The sum of the running impulses. Deterministic: phases come from the engine's generator.
class CameraShake {
 public:
  /// Starts an impulse; non-positive durations or amplitudes are ignored.
  void Add(const ShakeImpulse& impulse, Rng& rng);
  /// Advances the impulses by `dt` and drops the finished ones.
  void Step(float dt);
  /// The position offset now.
  Vec3 PositionOffset() const;
  /// The rotation offset now.
  Quat RotationOffset() const;
  bool active() const { return !running_.empty(); }
  void Clear() { running_.clear(); }

 private:
  struct Running {
    ShakeImpulse impulse;
    float elapsed = 0;
    Vec3 phase{0, 0, 0};
  };
  float Strength(const Running& r) const;
  std::vector<Running> running_;
};

class CameraBrain : public Component {
 public:
  enum class UpdateMethod { FixedUpdate, LateUpdate };

  /// Which frame step moves the camera (see the file comment).
  UpdateMethod updateMethod = UpdateMethod::LateUpdate;
  CameraBlend defaultBlend;
  /// A blend for one pair of cameras, by the names of their objects; "*" matches any.
  struct BlendOverride {
    std::string from, to;
    CameraBlend blend;
  };
  /// The first matching entry wins; otherwise defaultBlend.
  std::vector<BlendOverride> customBlends;
  /// When false the brain leaves the camera alone (the game may move it by other means).
  bool driveCamera = true;

  /// Raised when the live camera changes: (incoming, outgoing); either may be null.
  Event<VirtualCamera*, VirtualCamera*> cameraActivated;

  /// The live virtual camera, or null when no virtual camera is active.
  VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
  /// True while a blend runs.
  bool IsBlending() const { return blending_; }
  /// Fraction of the running blend that is done (1 when not blending).
  float BlendProgress() const;
  /// The pose the brain gave the camera in its last step (shake included).
  const CameraPose& output() const { return output_; }
  /// Adds a shake on top of whatever shot is live.
  void Shake(const ShakeImpulse& impulse);
  CameraShake& shake() { return shake_; }

  /// One step of the brain: pick, blend, shake, write the camera. Called by CameraRig.
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  VirtualCamera* PickLive() const;
  CameraBlend BlendFor(const VirtualCamera* from, const VirtualCamera* to) const;

  Ref<VirtualCamera> live_;
  bool blending_ = false;
  float blendElapsed_ = 0;
  CameraBlend blend_;
  CameraPose blendFrom_;
  CameraPose unshaken_;
  CameraPose output_;
  bool hasOutput_ = false;
  CameraShake shake_;
};

/// Steps every enabled brain in the fixed step or after LateUpdate (Order 200).
class CameraRig : public EngineSystem {
 public:
  explicit CameraRig(Engine& e) : EngineSystem(e) {}
  int Order() const override { return 200; }
  void FixedStep() override;
  void LateUpdate() override;

  /// Brains register themselves while enabled.
  void Add(CameraBrain* b);
  void Remove(CameraBrain* b);

 private:
  std::vector<CameraBrain*> brains_;
};

}  // namespace junk
