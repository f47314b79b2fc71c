// Virtual cameras, the brain that picks and blends them, shake impulses and the rig system.
#include "engine/camera/camera_rig.h"

#include "engine/camera/framing.h"
#include "engine/core/active_set.h"

#include <algorithm>
#include <cmath>

namespace junk {

namespace {
// Shared by all virtual cameras and raised before use, so serials start at 1 and no two
// activations get the same one.
uint64_t g_activationCounter = 0;

// The fraction of the remaining gap closed in `dt` with time constant `tau`.
float DampFactor(float dt, float tau) {
  if (tau <= 0 || dt <= 0) return 1.f;
  // Exponential decay makes the result independent of the step size: with tau 0.5, one step of 0.5
  // s closes 1 - e^-1, about 63 %, and two steps of 0.25 s close the same share.
  return 1.f - std::exp(-dt / tau);
}

CameraPose Mix(const CameraPose& a, const CameraPose& b, float w) {
  return {Lerp(a.position, b.position, w), glm::slerp(a.rotation, b.rotation, w), Lerp(a.fieldOfView, b.fieldOfView, w)};
}

bool NameMatches(const std::string& pattern, const VirtualCamera* cam) {
  // The wildcard also accepts a null camera; a named pattern never does.
  if (pattern == "*") return true;
  return cam && cam->gameObject().name() == pattern;
}
}  // namespace

// VirtualCamera --------------------------------------------------------------------------------
void VirtualCamera::SetFollow(Transform* target) { follow_ = target ? &target->gameObject() : nullptr; }
void VirtualCamera::SetLookAt(Transform* target) { lookAt_ = target ? &target->gameObject() : nullptr; }
Transform* VirtualCamera::follow() const { return follow_ ? &follow_->transform() : nullptr; }
Transform* VirtualCamera::lookAt() const { return lookAt_ ? &lookAt_->transform() : nullptr; }

void VirtualCamera::OnEnable() {
  // Enabling again takes a fresh serial, so a re-enabled camera wins ties against others of its
  // priority.
  activation_ = ++g_activationCounter;
  snap_ = true;  // its last pose is stale: do not damp from it
  ActiveSet<VirtualCamera>::Add(this);
}

void VirtualCamera::OnDisable() { ActiveSet<VirtualCamera>::Remove(this); }

CameraPose VirtualCamera::pose() const {
  if (hasPose_) return pose_;
  return {transform().position(), transform().rotation(), fieldOfView};
}

CameraPose VirtualCamera::UpdatePose(float dt) {
  const bool snap = snap_ || !hasPose_;
  snap_ = false;
  // Read before pose_ is overwritten below; damping starts from this pose.
  CameraPose prev = pose();

  Vec3 wanted = transform().position();
  if (Transform* f = follow())
    wanted = f->position() + (binding == Binding::WorldSpace ? followOffset : f->rotation() * followOffset);
  // Position is settled before rotation, so the look-at direction is taken from where the camera
  // really stands, not from where it is heading.
  Vec3 pos = snap ? wanted : Lerp(prev.position, wanted, DampFactor(dt, positionDamping));

  Quat rot = transform().rotation();
  if (Transform* l = lookAt()) {
    Vec3 dir = l->position() - pos;
    // With the target practically at the camera there is no direction to look in, so the
    // transform's rotation is kept.
    if (glm::dot(dir, dir) > 1e-10f) rot = LookRotation(dir);
  }
  if (!snap) rot = glm::slerp(prev.rotation, rot, DampFactor(dt, rotationDamping));

  pose_ = {pos, rot, fieldOfView};
  hasPose_ = true;
  // Without a follow target, the position written here is what the next update reads back as
  // wanted, so the shot stays put.
  transform().SetPositionAndRotation(pos, rot);
  return pose_;
}

// CameraBlend and CameraShake ----------------------------------------------------------------------
float CameraBlend::Weight(float t) const {
  if (style == Style::Cut || time <= 0) return 1.f;
  t = Clamp01(t);
  if (style == Style::Linear) return t;
  // Smoothstep: flat at both ends, so the blend starts and stops gently; t = 0.25 gives 0.0625 *
  // 2.5, about 0.16.
  return t * t * (3.f - 2.f * t);
}

void CameraShake::Add(const ShakeImpulse& impulse, Rng& rng) {
  // Rejecting non-positive durations here keeps the division in Strength valid.
  if (impulse.duration <= 0 || (impulse.amplitude <= 0 && impulse.rotationDegrees <= 0)) return;
  // Each axis gets its own phase, so impulses started together do not wobble in step. Braced
  // initialisation draws the three numbers left to right, which keeps the sequence repeatable.
  Running r{impulse, 0, {rng.Range(0.f, 2 * kPi), rng.Range(0.f, 2 * kPi), rng.Range(0.f, 2 * kPi)}};
  running_.push_back(r);
}

void CameraShake::Step(float dt) {
  for (auto& r : running_) r.elapsed += std::max(0.f, dt);
  std::erase_if(running_, [](const Running& r) { return r.elapsed >= r.impulse.duration; });
}

float CameraShake::Strength(const Running& r) const {
  float left = 1.f - r.elapsed / r.impulse.duration;
  if (left <= 0) return 0;
  // Halfway through, decay 1 leaves 0.5 and decay 2 leaves 0.25.
  return r.impulse.decay <= 0 ? 1.f : std::pow(left, r.impulse.decay);
}

Vec3 CameraShake::PositionOffset() const {
  Vec3 sum(0, 0, 0);
  for (const auto& r : running_) {
    float w = 2 * kPi * r.impulse.frequency * r.elapsed;
    float s = r.impulse.amplitude * Strength(r);
    // Three slightly different rates so the wobble does not trace a line.
    sum += s * Vec3(std::sin(w + r.phase.x), std::sin(w * 1.31f + r.phase.y), std::sin(w * 0.77f + r.phase.z));
  }
  // Impulses add up without a cap, so overlapping shakes can exceed any single amplitude.
  return sum;
}

Quat CameraShake::RotationOffset() const {
  Vec3 e(0, 0, 0);
  for (const auto& r : running_) {
    float w = 2 * kPi * r.impulse.frequency * r.elapsed;
    float s = r.impulse.rotationDegrees * Strength(r);
    // Reuses the position phases at other rates; the third angle stays 0.
    e += s * Vec3(std::sin(w * 1.13f + r.phase.z), std::sin(w * 0.89f + r.phase.x), 0.f);
  }
  return Euler(e);
}

// CameraFraming ------------------------------------------------------------------------------------
float CameraFraming::FieldOfView(float fieldOfView, float aspect) const {
  if (referenceAspect <= 0 || aspect <= 0 || std::fabs(aspect - referenceAspect) < 1e-4f) return fieldOfView;
  // Work on the half-height of the view at unit distance, tan(fov / 2).
  const float half = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  const float ratio = referenceAspect / aspect;  // above 1: narrower than authored
  // On a narrower screen the full ratio is applied, which keeps the width: authored for 0.5 and
  // shown at 0.4, the half-height grows by 1.25, and 1.25 * 0.4 is 0.5 again.
  const float k = ratio > 1 ? 1.f : std::clamp(wideKeep, 0.f, 1.f);
  // At three times the authored aspect the ratio is 1/3, so a wideLift of 0.2 scales the
  // half-height by 1 + 0.2 * 2/3, about 1.13.
  const float lift = ratio > 1 ? 1.f : 1.f + std::max(wideLift, 0.f) * (1.f - ratio);
  const float framed = 2 * std::atan(half * std::pow(ratio, k) * lift) / kDeg2Rad;
  return std::clamp(framed, 1.f, 170.f);
}

// CameraBrain --------------------------------------------------------------------------------------
void CameraBrain::OnEnable() { engine().Get<CameraRig>().Add(this); }

void CameraBrain::OnDisable() {
  if (CameraRig* rig = engine().Find<CameraRig>()) rig->Remove(this);
}

void CameraBrain::Shake(const ShakeImpulse& impulse) { shake_.Add(impulse, engine().rng()); }

float CameraBrain::BlendProgress() const {
  if (!blending_ || blend_.time <= 0) return 1.f;
  return Clamp01(blendElapsed_ / blend_.time);
}

VirtualCamera* CameraBrain::PickLive() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : engine().Get<ActiveSet<VirtualCamera>>().items()) {
    if (!v->isActiveAndEnabled()) continue;
    // Serials differ between activated cameras, so the result does not depend on the order of the
    // set.
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->activationSerial() > best->activationSerial()))
      best = v;
  }
  return best;
}

CameraBlend CameraBrain::BlendFor(const VirtualCamera* from, const VirtualCamera* to) const {
  for (const auto& o : customBlends)
    if (NameMatches(o.from, from) && NameMatches(o.to, to)) return o.blend;
  return defaultBlend;
}

void CameraBrain::Step(float dt) {
  // Until the first step has run, the pose comes from the object itself, so with no virtual camera
  // active the view stays where it was placed.
  if (!hasOutput_) {
    unshaken_ = {transform().position(), transform().rotation(), 60};
    if (const Camera* cam = GetComponent<Camera>()) unshaken_.fieldOfView = cam->fieldOfView;
  }
  // Advanced before the pick, so a blend that begins in this step starts at 0 and first shows the
  // old pose.
  if (blending_) blendElapsed_ += dt;

  VirtualCamera* prev = live_.Get();
  VirtualCamera* next = PickLive();
  if (next != prev) {
    // The very first shot, or a switch to nothing, is a cut; otherwise blend from where
    // the camera is now (mid-blend included).
    blend_ = (hasOutput_ && next) ? BlendFor(prev, next) : CameraBlend{CameraBlend::Style::Cut, 0};
    // The pose without shake, frozen: taking output_ would bake the current wobble into the blend
    // and then add shake again.
    blendFrom_ = unshaken_;
    blending_ = blend_.style != CameraBlend::Style::Cut && blend_.time > 0;
    blendElapsed_ = 0;
    live_ = next;
    // A camera that was not live has not been updated by this brain, so damping from its old pose
    // would drag the blend's target.
    if (next) next->SnapNextUpdate();
    // Raised once the blend state is complete, so handlers already see the new live camera and
    // IsBlending.
    cameraActivated(next, prev);
    next = live_.Get();  // a handler may have destroyed it
  }

  if (next) {
    CameraPose target = next->UpdatePose(dt);
    // A second of 1/60 s frames sums to a hair under 1 in floats: end the blend on its frame.
    if (blending_ && blendElapsed_ >= blend_.time - 1e-4f) blending_ = false;
    unshaken_ = blending_ ? Mix(blendFrom_, target, blend_.Weight(blendElapsed_ / blend_.time)) : target;
  } else {
    // unshaken_ is left alone, so the view holds its last pose while no camera is live.
    blending_ = false;
  }
  hasOutput_ = true;

  shake_.Step(dt);
  output_ = unshaken_;
  output_.position += shake_.PositionOffset();
  // Multiplied on the right, the shake turns about the camera's own axes, while the position
  // offset above is in world axes.
  output_.rotation = output_.rotation * shake_.RotationOffset();

  // output_ is already filled in, so the game can still read the pose when it moves the camera
  // itself.
  if (!driveCamera) return;
  transform().SetPositionAndRotation(output_.position, output_.rotation);
  if (Camera* cam = GetComponent<Camera>()) {
    const CameraFraming* framing = engine().Find<CameraFraming>();
    // Framing changes only the lens; output_ keeps the authored field of view, so blends never
    // start from an adapted one.
    cam->fieldOfView = framing ? framing->FieldOfView(output_.fieldOfView, cam->aspect()) : output_.fieldOfView;
  }
}

// CameraRig ----------------------------------------------------------------------------------------
void CameraRig::Add(CameraBrain* b) {
  // A brain listed twice would be stepped twice a frame, running its blends and shakes at double
  // speed.
  if (std::find(brains_.begin(), brains_.end(), b) == brains_.end()) brains_.push_back(b);
}

void CameraRig::Remove(CameraBrain* b) { std::erase(brains_, b); }

void CameraRig::FixedStep() {
  // A handler of cameraActivated may disable a brain: walk a copy and re-check.
  std::vector<CameraBrain*> list = brains_;
  // The search compares pointers only and comes before b is read, so a brain removed by an earlier
  // handler is not touched.
  for (CameraBrain* b : list)
    if (std::find(brains_.begin(), brains_.end(), b) != brains_.end() &&
        b->updateMethod == CameraBrain::UpdateMethod::FixedUpdate)
      b->Step(engine().clock().fixedDeltaTime);
}

void CameraRig::LateUpdate() {
  std::vector<CameraBrain*> list = brains_;
  // updateMethod is read on each walk, so a brain that changes it moves to the other step without
  // registering again.
  for (CameraBrain* b : list)
    if (std::find(brains_.begin(), brains_.end(), b) != brains_.end() &&
        b->updateMethod == CameraBrain::UpdateMethod::LateUpdate)
      b->Step(engine().clock().deltaTime);
}

}  // namespace junk
