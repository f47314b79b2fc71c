// The pose layer. Sections: the rig (joint names, building, finding), the gait, and the
// per-frame pose (forward kinematics from the blend weights, then IK for goals).
#include "engine/anim/pose.h"

#include <cmath>

#include "engine/anim/two_bone_ik.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace junk {

// --- The rig ---------------------------------------------------------------------------
namespace {
constexpr const char* kJointNames[kHumanJointCount] = {
    "Pelvis", "Spine", "Head", "ShoulderL", "ElbowL", "HandL", "ShoulderR", "ElbowR",
    "HandR",  "HipL",  "KneeL", "FootL",    "HipR",   "KneeR", "FootR"};

void FindJoints(Transform& t, std::array<Ref<GameObject>, kHumanJointCount>& out) {
  for (Transform* c : t.children()) {
    for (int j = 0; j < kHumanJointCount; ++j)
      if (!out[j] && c->gameObject().name() == kJointNames[j]) out[j] = &c->gameObject();
    FindJoints(*c, out);
  }
}
}  // namespace

const char* HumanJointName(HumanJoint j) {
  const int i = static_cast<int>(j);
  return i >= 0 && i < kHumanJointCount ? kJointNames[i] : "";
}

HumanRig HumanRig::Build(Transform& root, const HumanProportions& p) {
  HumanRig rig;
  Engine& e = root.gameObject().engine();
  auto joint = [&](HumanJoint j, Transform* parent, Vec3 at) {
    GameObject* go = e.CreateObject(HumanJointName(j), parent);
    go->transform().setLocalPosition(at);
    rig.joints_[static_cast<int>(j)] = go;
    return &go->transform();
  };
  Transform* pelvis = joint(HumanJoint::Pelvis, &root, {0, p.hipHeight, 0});
  Transform* spine = joint(HumanJoint::Spine, pelvis, {0, p.spineRise, 0});
  joint(HumanJoint::Head, spine, {0, p.neckRise, 0});
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -1.f : 1.f;
    const int arm = side == 0 ? static_cast<int>(HumanJoint::ShoulderL) : static_cast<int>(HumanJoint::ShoulderR);
    Transform* shoulder = joint(static_cast<HumanJoint>(arm), spine, {x * p.shoulderWidth, p.shoulderRise, 0});
    Transform* elbow = joint(static_cast<HumanJoint>(arm + 1), shoulder, {0, -p.upperArm, 0});
    joint(static_cast<HumanJoint>(arm + 2), elbow, {0, -p.forearm, 0});
    const int leg = side == 0 ? static_cast<int>(HumanJoint::HipL) : static_cast<int>(HumanJoint::HipR);
    Transform* hip = joint(static_cast<HumanJoint>(leg), pelvis, {x * p.hipWidth, -0.02f, 0});
    Transform* knee = joint(static_cast<HumanJoint>(leg + 1), hip, {0, -p.thigh, 0});
    joint(static_cast<HumanJoint>(leg + 2), knee, {0, -p.shin, 0});
  }
  return rig;
}

HumanRig HumanRig::Find(Transform& root) {
  HumanRig rig;
  FindJoints(root, rig.joints_);
  return rig;
}

Transform* HumanRig::operator[](HumanJoint j) const {
  const int i = static_cast<int>(j);
  if (i < 0 || i >= kHumanJointCount) return nullptr;
  GameObject* go = joints_[i].Get();
  return go ? &go->transform() : nullptr;
}

bool HumanRig::complete() const {
  for (auto& j : joints_)
    if (!j) return false;
  return true;
}

// --- The gait --------------------------------------------------------------------------
Gait GaitForSpeed(float speed, float legLength) {
  Gait g;
  if (!(speed > 0) || !std::isfinite(speed) || !(legLength > 0)) return g;
  g.speed = speed;
  // A natural cycle lengthens with speed up to a long running stride.
  const float natural = std::min(legLength * (1.2f + 0.45f * speed), 2.8f * legLength);
  g.cadence = std::min(speed / natural, CharacterPose::kMaxCadence);
  g.stride = speed / g.cadence;
  // The hips swing far enough for a quarter of the natural cycle each side of upright.
  g.swingDegrees = std::asin(std::clamp(natural / (4.f * legLength), 0.f, 0.72f)) * kRad2Deg;
  return g;
}

// --- The pose --------------------------------------------------------------------------
void CharacterPose::Awake() {
  // A copied character finds its own joints and controller.
  rig_ = HumanRig::Find(transform());
  for (int j = 0; j < kHumanJointCount; ++j)
    if (Transform* t = rig_[static_cast<HumanJoint>(j)]) rest_[j] = {t->localPosition(), t->localRotation()};
  Animator* a = anim.Get();
  if (!a || !transform().IsChildOf(&a->transform())) {
    a = GetComponent<Animator>();
    if (!a) a = GetComponentInParent<Animator>();
    anim = a;
  }
}

void CharacterPose::LateUpdate() { Pose(Time::deltaTime()); }

void CharacterPose::Turn(HumanJoint j, float pitch, float yaw, float roll) {
  if (Transform* t = rig_[j]) t->setLocalRotation(rest_[static_cast<int>(j)].rotation * Euler(pitch, yaw, roll));
}

void CharacterPose::PlaceLimb(HumanJoint upper, HumanJoint lower, HumanJoint end, IKGoal goal, const Vec3& bendLocal) {
  Animator* a = anim.Get();
  if (!a) return;
  const std::optional<Vec3> at = a->IKPosition(goal);
  if (!at) return;
  Transform *u = rig_[upper], *l = rig_[lower], *e = rig_[end];
  Transform* body = rig_[HumanJoint::Spine];
  if (!u || !l || !e || !body) return;
  const Vec3 hint = u->position() + body->rotation() * bendLocal;
  ApplyTwoBoneIK(*u, *l, *e, *at, hint);
}

void CharacterPose::Pose(float dt) {
  if (!rig_.complete()) return;
  dt = std::clamp(std::isfinite(dt) ? dt : 0.f, 0.f, 0.1f);

  // What the controller says.
  float speed = 0;
  bool carrying = false, scraping = false;
  if (Animator* a = anim.Get()) {
    speed = a->GetFloat(speedParameter) * metresPerUnit;
    if (!(speed > 0) && std::find(walkStates.begin(), walkStates.end(), a->currentState()) != walkStates.end())
      speed = stateWalkSpeed;
    carrying = a->GetBool(carryParameter);
    scraping = a->GetBool(scrapeParameter);
  }
  if (!std::isfinite(speed) || speed < 0) speed = 0;
  gait_ = GaitForSpeed(speed, proportions.legLength());

  // Blend weights come and go in about a sixth of a second, so a stop or a grab is not a snap.
  constexpr float kBlendRate = 6.f;
  walk_ = MoveTowards(walk_, Clamp01(speed), kBlendRate * dt);
  carry_ = MoveTowards(carry_, carrying ? 1.f : 0.f, kBlendRate * dt);
  scrape_ = MoveTowards(scrape_, scraping ? 1.f : 0.f, kBlendRate * dt);
  phase_ = std::fmod(phase_ + gait_.cadence * dt, 1.f);
  breath_ = std::fmod(breath_ + dt / 3.2f, 1.f);

  const float s = std::sin(2 * kPi * phase_), c = std::cos(2 * kPi * phase_);
  const float breathe = std::sin(2 * kPi * breath_);
  const float still = 1.f - walk_;
  const float run = InverseLerp(2.f, 9.f, speed);
  const float w = walk_;
  const float swing = gait_.swingDegrees * w;
  const float hands = std::max(carry_, scrape_);  // arms busy: no swinging

  // Legs: the hips swing opposite, the knee bends on the forward swing, the foot stays level.
  const float knee = 18.f + 45.f * run;
  const float hipL = -swing * s, hipR = swing * s;
  const float kneeL = (4.f + knee * std::max(0.f, c)) * w, kneeR = (4.f + knee * std::max(0.f, -c)) * w;
  Turn(HumanJoint::HipL, hipL, 0, -1.5f);
  Turn(HumanJoint::HipR, hipR, 0, 1.5f);
  Turn(HumanJoint::KneeL, kneeL, 0, 0);
  Turn(HumanJoint::KneeR, kneeR, 0, 0);
  Turn(HumanJoint::FootL, -(hipL + kneeL) * 0.8f, 0, 0);
  Turn(HumanJoint::FootR, -(hipR + kneeR) * 0.8f, 0, 0);

  // The pelvis drops while the legs are apart and turns with the hips; at rest it breathes.
  const float bob = (0.02f + 0.05f * run) * w;
  if (Transform* pelvis = rig_[HumanJoint::Pelvis])
    pelvis->setLocalPosition(rest_[static_cast<int>(HumanJoint::Pelvis)].position + Vec3(0, -bob * std::fabs(s), 0));
  Turn(HumanJoint::Pelvis, 0, 6.f * s * w, 0);

  // The spine leans into speed and work, leans back a little under a load, and twists back
  // against the hips; the head keeps looking ahead.
  const float lean = (3.f + 9.f * run) * w + 16.f * scrape_ - 4.f * carry_ * (1 - scrape_) + 1.8f * breathe * still;
  Turn(HumanJoint::Spine, lean, -8.f * s * w * (1 - hands), 0);
  if (Transform* spine = rig_[HumanJoint::Spine])
    spine->setLocalPosition(rest_[static_cast<int>(HumanJoint::Spine)].position + Vec3(0, 0.006f * breathe * still, 0));
  Turn(HumanJoint::Head, -0.7f * lean + 1.5f * breathe * still, 0, 0);

  // Arms: swing against the legs when free, forward under the load, down to the handle when
  // scraping (the IK below then puts the hands on their goals).
  const float armSwing = (0.8f * gait_.swingDegrees + 8.f) * w;
  const float carryPitch = -72.f, scrapePitch = -48.f;
  auto arm = [&](HumanJoint shoulder, HumanJoint elbow, float side, float swingSign) {
    float pitch = armSwing * s * swingSign;
    pitch = Lerp(pitch, carryPitch, carry_);
    pitch = Lerp(pitch, scrapePitch, scrape_);
    const float rollOut = (7.f + 2.f * breathe * still) * side;
    const float roll = Lerp(rollOut, -9.f * side, hands);
    float bend = -8.f - (10.f + 22.f * run) * w;
    bend = Lerp(bend, -38.f, hands);
    Turn(shoulder, pitch, 0, roll);
    Turn(elbow, bend, 0, 0);
  };
  arm(HumanJoint::ShoulderL, HumanJoint::ElbowL, -1.f, 1.f);
  arm(HumanJoint::ShoulderR, HumanJoint::ElbowR, 1.f, -1.f);

  // Goals: the body first, then hands (elbows out and down) and feet (knees forward).
  Animator* a = anim.Get();
  if (!a) return;
  if (const std::optional<Vec3> body = a->BodyPosition())
    if (std::isfinite(body->x) && std::isfinite(body->y) && std::isfinite(body->z))
      if (Transform* pelvis = rig_[HumanJoint::Pelvis]) pelvis->setPosition(*body);
  PlaceLimb(HumanJoint::ShoulderL, HumanJoint::ElbowL, HumanJoint::HandL, IKGoal::LeftHand, {-0.5f, -0.6f, -0.4f});
  PlaceLimb(HumanJoint::ShoulderR, HumanJoint::ElbowR, HumanJoint::HandR, IKGoal::RightHand, {0.5f, -0.6f, -0.4f});
  PlaceLimb(HumanJoint::HipL, HumanJoint::KneeL, HumanJoint::FootL, IKGoal::LeftFoot, {0, 0, 1});
  PlaceLimb(HumanJoint::HipR, HumanJoint::KneeR, HumanJoint::FootR, IKGoal::RightFoot, {0, 0, 1});
}

}  // namespace junk
