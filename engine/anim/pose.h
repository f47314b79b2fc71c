// The pose layer: a jointed human body posed in code every frame from what its animation
// controller says (the walking speed, whether it carries or scrapes, the IK goals).
//
// A body is a hierarchy of joint objects with fixed names (HumanRig); meshes hang under the
// joints. CharacterPose reads the controller after its update and turns the joints: a walk
// cycle whose stride and rate follow the speed, idle breathing, the carry and scrape poses,
// then two-bone IK for hands and feet that have goals. Any character built on a HumanRig can
// use it (the player, the merchant, the customers).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"

namespace junk {

enum class HumanJoint {
  Pelvis, Spine, Head,
  ShoulderL, ElbowL, HandL,
  ShoulderR, ElbowR, HandR,
  HipL, KneeL, FootL,
  HipR, KneeR, FootR,
  Count
};
inline constexpr int kHumanJointCount = static_cast<int>(HumanJoint::Count);

/// The name of a joint's object ("Pelvis", "ElbowL" ...).
const char* HumanJointName(HumanJoint j);

/// Bone lengths and offsets, in metres at scale 1.
struct HumanProportions {
  float hipHeight = 0.80f;    // pelvis above the ground
  float hipWidth = 0.12f;     // each hip from the middle
  float thigh = 0.37f;
  float shin = 0.35f;
  float spineRise = 0.08f;    // spine joint above the pelvis
  float shoulderRise = 0.40f; // shoulders above the spine joint
  float shoulderWidth = 0.26f;
  float upperArm = 0.27f;
  float forearm = 0.24f;
  float neckRise = 0.50f;     // head joint above the spine joint

  float legLength() const { return thigh + shin; }
};

/// The joints of one body. Joints are found by name, so a copied body finds its own.
class HumanRig {
 public:
  /// Makes the joints under `root` (all at rest, facing +Z).
  static HumanRig Build(Transform& root, const HumanProportions& p = {});
  /// Finds the joints below `root` by name; the missing ones stay empty.
  static HumanRig Find(Transform& root);

  Transform* operator[](HumanJoint j) const;
  bool complete() const;

 private:
  std::array<Ref<GameObject>, kHumanJointCount> joints_{};
};

/// How a walk at one speed steps: the distance of one cycle (two steps) and the cycles per
/// second. The feet keep pace with the ground up to a brisk run; faster, the cadence holds
/// and the stride lengthens.
struct Gait {
  float speed = 0;        // metres per second
  float stride = 0;       // metres per cycle
  float cadence = 0;      // cycles per second
  float swingDegrees = 0; // hip swing each side of upright
};
Gait GaitForSpeed(float speed, float legLength);

class CharacterPose : public Copyable<CharacterPose> {
 public:
  /// The most cycles per second (a cartoon sprint).
  static constexpr float kMaxCadence = 2.4f;

  // Authored.
  /// The controller read each frame; the one on this object or a parent when left empty. Without
  /// one the body only breathes.
  Ref<Animator> anim;
  /// Float parameter holding the walking speed, and what one unit of it is in metres per second.
  std::string speedParameter = "walkSpeed";
  float metresPerUnit = 1.f;
  /// Bool parameters of the carry and scrape poses.
  std::string carryParameter = "carrying";
  std::string scrapeParameter = "scraping";
  /// States that walk at `stateWalkSpeed` when the speed parameter is 0 (a character that is
  /// only told to walk).
  std::vector<std::string> walkStates = {"Walk", "Walking"};
  float stateWalkSpeed = 1.4f;
  HumanProportions proportions;

  /// The walk of the last frame.
  const Gait& gait() const { return gait_; }
  /// Position in the walk cycle, 0..1.
  float phase() const { return phase_; }
  /// Blend weights of the last frame, 0..1.
  float walkWeight() const { return walk_; }
  float carryWeight() const { return carry_; }
  float scrapeWeight() const { return scrape_; }
  const HumanRig& rig() const { return rig_; }

  /// Poses the joints for `dt` seconds more (LateUpdate calls it with the frame's time).
  void Pose(float dt);

  void Awake() override;
  void LateUpdate() override;

 private:
  struct Rest {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
  };
  void Turn(HumanJoint j, float pitch, float yaw, float roll);
  void PlaceLimb(HumanJoint upper, HumanJoint lower, HumanJoint end, IKGoal goal, const Vec3& bendLocal);

  HumanRig rig_;
  std::array<Rest, kHumanJointCount> rest_{};
  Gait gait_;
  float phase_ = 0, breath_ = 0, walk_ = 0, carry_ = 0, scrape_ = 0;
};

}  // namespace junk
