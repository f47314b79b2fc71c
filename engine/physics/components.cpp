// The physics components: Rigidbody and the colliders. They keep their settings and hand the Bullet
// work to the PhysicsWorld, which builds their objects lazily at the next step or query.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/bullet_util.h"
#include "engine/physics/physics.h"

namespace junk {

using namespace physics_detail;

// Rigidbody -----------------------------------------------------------------------------------
Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // `world_` is set only while the body is registered, so a body that was never enabled skips
  // this. Otherwise the world must drop its raw pointers to the body before the memory goes.
  if (world_) world_->Forget(*this);
}

void Rigidbody::OnEnable() { engine().Get<PhysicsWorld>().Register(*this); }

void Rigidbody::OnDisable() {
  if (world_) world_->Unregister(*this);
}

// Copies the settings alone. Velocities, pending forces and move targets, the Bullet body and the
// registration all start fresh in the copy.
std::unique_ptr<Component> Rigidbody::Clone() const {
  auto c = std::make_unique<Rigidbody>();
  c->s_ = s_;
  return c;
}

// Mass and the kinematic switch come through here and wait for a rebuild; gravity, drag and
// constraints go to the live body through ApplySettings.
void Rigidbody::Changed() {
  if (world_) world_->MarkDirty(*this);
}

void Rigidbody::setMass(float m) {
  // Written as !(m > 0) so that NaN is refused too. AddForce divides by the mass, so it must stay
  // positive.
  if (!(m > 0)) {
    Log::Warn("Rigidbody '", gameObject().name(), "': mass must be positive, got ", m, "; kept ", s_.mass);
    return;
  }
  if (s_.mass == m) return;
  s_.mass = m;
  Changed();
}

void Rigidbody::setIsKinematic(bool k) {
  if (s_.kinematic == k) return;
  s_.kinematic = k;
  Changed();
}

void Rigidbody::setUseGravity(bool g) {
  s_.useGravity = g;
  ApplySettings();
}

void Rigidbody::setDrag(float d) {
  // A negative drag becomes 0, and so does NaN, because std::max keeps its first argument when the
  // comparison fails.
  s_.drag = std::max(0.f, d);
  ApplySettings();
}

void Rigidbody::setAngularDrag(float d) {
  s_.angularDrag = std::max(0.f, d);
  ApplySettings();
}

void Rigidbody::setConstraints(uint32_t flags) {
  // Drops bits that are no freeze flag: 131 (128 + 2 + 1) is stored as 2, FreezePositionX.
  s_.constraints = flags & RigidbodyConstraints::FreezeAll;
  ApplySettings();
}

// Gives 0 for a frozen axis and 1 for a free one, to multiply into a velocity: FreezePositionY
// alone yields (1, 0, 1).
Vec3 Rigidbody::LinearFactor() const {
  uint32_t f = s_.constraints;
  return {f & RigidbodyConstraints::FreezePositionX ? 0.f : 1.f, f & RigidbodyConstraints::FreezePositionY ? 0.f : 1.f,
          f & RigidbodyConstraints::FreezePositionZ ? 0.f : 1.f};
}

Vec3 Rigidbody::AngularFactor() const {
  uint32_t f = s_.constraints;
  return {f & RigidbodyConstraints::FreezeRotationX ? 0.f : 1.f, f & RigidbodyConstraints::FreezeRotationY ? 0.f : 1.f,
          f & RigidbodyConstraints::FreezeRotationZ ? 0.f : 1.f};
}

// Without a built body this does nothing and the new values just stay in `s_`.
void Rigidbody::ApplySettings() {
  if (!body_ || !world_) return;
  // Bullet damps by (1 - damping)^dt per step; pick the damping that gives max(0, 1 - drag * dt).
  const float dt = std::max(world_->fixedDeltaTime(), 1e-4f);
  // With drag 2 and dt 0.02, keep is 0.96 and the damping is 1 - 0.96^50, about 0.87; Bullet's (1
  // - 0.87)^0.02 then gives 0.96 again. From drag 50 up at that dt, keep is 0 and the damping 1,
  // which stops the body in one step.
  auto damping = [dt](float drag) {
    float keep = std::max(0.f, 1.f - drag * dt);
    return std::clamp(1.f - std::pow(keep, 1.f / dt), 0.f, 1.f);
  };
  body_->setDamping(damping(s_.drag), damping(s_.angularDrag));
  body_->setLinearFactor(ToBt(LinearFactor()));
  body_->setAngularFactor(ToBt(AngularFactor()));
  if (s_.useGravity) {
    body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(s_.kinematic ? btVector3(0, 0, 0) : ToBt(world_->gravity()));
  } else {
    // Both lines are needed: the zero clears the pull already stored in the body, and the flag
    // keeps Bullet's world from writing its own gravity back.
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0, 0, 0));
  }
  // A frozen axis must not keep a velocity set before the freeze.
  body_->setLinearVelocity(body_->getLinearVelocity() * body_->getLinearFactor());
  body_->setAngularVelocity(body_->getAngularVelocity() * body_->getAngularFactor());
}

Vec3 Rigidbody::velocity() const {
  // Stashed values win over the body, so a velocity set while a rebuild is pending reads back at
  // once.
  if (velocitySet_ || !body_) return velocity_;
  return ToGlm(body_->getLinearVelocity());
}

// One flag covers both velocities, so both are copied even if the caller changes one; otherwise
// the other would read as an outdated field. The flag must be raised last, since the getters
// return the fields themselves once it is set. A second call keeps the first stash.
void Rigidbody::StashVelocities() {
  if (velocitySet_) return;
  velocity_ = velocity();
  angularVelocity_ = angularVelocity();
  velocitySet_ = true;
}

void Rigidbody::setVelocity(const Vec3& v) {
  if (world_) world_->Wake(*this);
  if (body_ && !dirty_ && !s_.kinematic) {
    body_->setLinearVelocity(ToBt(v * LinearFactor()));
    // A zero velocity does not activate the body, so stopping a sleeping body leaves it asleep in
    // Bullet.
    if (glm::dot(v, v) > 0) body_->activate(true);
    return;
  }
  // Not simulated yet (or about to be rebuilt): the body picks this up when it is built.
  StashVelocities();
  velocity_ = v * LinearFactor();
}

Vec3 Rigidbody::angularVelocity() const {
  if (velocitySet_ || !body_) return angularVelocity_;
  return ToGlm(body_->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  if (world_) world_->Wake(*this);
  if (body_ && !dirty_ && !s_.kinematic) {
    body_->setAngularVelocity(ToBt(w * AngularFactor()));
    if (glm::dot(w, w) > 0) body_->activate(true);
    return;
  }
  // Stash first, then overwrite: in the other order the stash would copy the body's present spin
  // over the new value.
  StashVelocities();
  angularVelocity_ = w * AngularFactor();
}

// Only adds to sums kept for the next step; Bullet is not touched here. The mass is read at the
// time of the call: at mass 2, an acceleration of 10 adds 20 to `force_` and an impulse of 6 adds
// 3 to `dv_`, and a later setMass does not rescale them.
void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (world_) world_->Wake(*this);
  switch (mode) {
    case ForceMode::Force: force_ += f; break;
    case ForceMode::Acceleration: force_ += f * s_.mass; break;
    case ForceMode::Impulse: dv_ += f / s_.mass; break;
    case ForceMode::VelocityChange: dv_ += f; break;
  }
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  if (world_) world_->Wake(*this);
  switch (mode) {
    case ForceMode::Force: torque_ += t; break;
    // An angular acceleration held for one step is a velocity change of a * dt.
    case ForceMode::Acceleration: dw_ += t * (world_ ? world_->fixedDeltaTime() : 0.02f); break;
    // Kept apart from `dw_`, because turning it into a spin takes the body's inertia, not just a
    // division by the mass.
    case ForceMode::Impulse: torqueImpulse_ += t; break;
    case ForceMode::VelocityChange: dw_ += t; break;
  }
}

void Rigidbody::MovePosition(const Vec3& p) {
  // Holds one target, not a sum: of two calls before a step, the later one wins.
  movePos_ = p;
  if (world_) world_->Wake(*this);
}

void Rigidbody::MoveRotation(const Quat& q) {
  moveRot_ = glm::normalize(q);
  if (world_) world_->Wake(*this);
}

Vec3 Rigidbody::position() const {
  if (!body_) return transform().position();
  return ToGlm(body_->getWorldTransform().getOrigin());
}

Quat Rigidbody::rotation() const {
  if (!body_) return transform().rotation();
  return ToGlm(body_->getWorldTransform().getRotation());
}

void Rigidbody::setPosition(const Vec3& p) {
  transform().setPosition(p);
  if (!body_) return;
  // Starts from the present transform so that the rotation survives; setRotation keeps the origin
  // the same way.
  btTransform w = body_->getWorldTransform();
  w.setOrigin(ToBt(p));
  body_->setWorldTransform(w);
  // Bullet derives a kinematic body's velocity from the gap between these two transforms. Were
  // only one moved, a 10 m teleport at a 0.02 s step would count as 500 m/s.
  body_->setInterpolationWorldTransform(w);
  (void)transform().position();
  // Read after the transform was written, so the recorded version includes this teleport's own
  // change.
  seenVersion_ = transform().version();
  Teleported();
}

void Rigidbody::setRotation(const Quat& q) {
  transform().setRotation(q);
  if (!body_) return;
  btTransform w = body_->getWorldTransform();
  w.setRotation(ToBt(glm::normalize(q)));
  body_->setWorldTransform(w);
  body_->setInterpolationWorldTransform(w);
  (void)transform().position();
  seenVersion_ = transform().version();
  Teleported();
}

// Needs a built body, which both callers check first, and must run after the Bullet transforms are
// set, since the wake refreshes the broadphase box from the new pose.
void Rigidbody::Teleported() {
  // A teleport carries no velocity, but the body must settle where it landed.
  if (!s_.kinematic) body_->activate(true);
  if (world_) world_->Wake(*this, true);
}

void Rigidbody::Sleep() {
  if (!body_) return;
  // Asks the built Bullet body rather than `s_.kinematic`, which may already have changed while
  // the rebuild is pending.
  if (body_->isKinematicObject()) {
    if (world_) world_->SleepKinematic(*this);
    return;
  }
  body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (!body_) return;
  if (!body_->isKinematicObject()) body_->activate(true);
  if (world_) world_->Wake(*this);
}

// A body not built yet counts as awake.
bool Rigidbody::IsSleeping() const { return body_ && !body_->isActive(); }

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

// Collider ------------------------------------------------------------------------------------
namespace {
// Starts at 1, leaving out 0, the field's default. Clones draw a new id through the constructor,
// and the atomic keeps ids distinct across threads.
std::atomic<uint64_t> g_nextColliderId{1};
}

Collider::Collider() : id_(g_nextColliderId++) {}

Collider::~Collider() {
  if (world_) world_->Forget(*this);
}

void Collider::OnEnable() { engine().Get<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
  if (world_) world_->Unregister(*this);
}

// Does not depend on `world_`, as a disabled collider can still have ignored pairs. Find may
// return null, whereas Get would create the world during teardown.
void Collider::OnDestroy() {
  // Pairs ignored through IgnoreCollision end with the collider.
  if (PhysicsWorld* w = engine().Find<PhysicsWorld>()) w->ForgetIgnores(*this);
}

void Collider::setIsTrigger(bool t) {
  if (trigger_ == t) return;
  trigger_ = t;
  ShapeChanged();
}

void Collider::setTriggerLayers(uint32_t layers) {
  if (triggerLayers_ == layers) return;
  triggerLayers_ = layers;
  // A solid collider only stores the value; switching it to a trigger later marks it dirty anyway.
  if (trigger_) ShapeChanged();
}

void Collider::ShapeChanged() {
  if (world_) world_->MarkDirty(*this);
}

// Walks from the collider's own object upward, so the nearest body wins. Unlike attachedRigidbody,
// it skips an enabled body that has not registered with the world yet.
Rigidbody* Collider::FindBody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    for (auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->world_ && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

Rigidbody* Collider::attachedRigidbody() const {
  // Once built, the answer is the body the collider was built for, even if its parents have
  // changed since the last sync.
  if (built_) return body_;
  for (const Transform* t = &transform(); t; t = t->parent())
    for (auto& comp : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

Bounds Collider::bounds() const {
  const Transform& t = transform();
  Vec3 scale = t.lossyScale();
  Quat rot = t.rotation();
  // A mirrored (negative) scale must not give negative extents; the centre below keeps the sign,
  // so it moves to the mirrored side.
  Vec3 half = ScaledHalfExtents(glm::abs(scale));
  glm::mat3 m = glm::mat3_cast(rot);
  Vec3 ext{0, 0, 0};
  // Adds up how far each rotated half axis reaches along the world axes; the abs keeps opposite
  // signs from cancelling. Half extents (1, 2, 0.5) turned 90 degrees about Z give (2, 1, 0.5).
  for (int col = 0; col < 3; ++col) ext += glm::abs(m[col]) * half[col];
  return {t.position() + rot * (LocalCenter() * scale), ext};
}

// Box -----------------------------------------------------------------------------------------
void BoxCollider::setSize(const Vec3& s) {
  if (s == size_) return;
  size_ = s;
  ShapeChanged();
}

void BoxCollider::setCenter(const Vec3& c) {
  if (c == center_) return;
  center_ = c;
  ShapeChanged();
}

std::unique_ptr<Component> BoxCollider::Clone() const {
  auto c = std::make_unique<BoxCollider>();
  CopyBaseTo(*c);
  c->size_ = size_;
  c->center_ = center_;
  return c;
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale) const {
  // A box flattened by a tween (scale 0 on an axis) still needs a little thickness.
  Vec3 half = glm::max(ScaledHalfExtents(scale), Vec3(1e-4f));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // Bullet keeps the margin inside the box; a margin wider than the box would turn it inside out.
  float minHalf = std::min({half.x, half.y, half.z});
  // A box 0.02 thick has a minHalf of 0.01 and gets a margin of 0.005; from a minHalf of 0.08 up,
  // the 0.04 cap holds.
  box->setMargin(std::min(0.04f, minHalf * 0.5f));
  return box;
}

// Sphere --------------------------------------------------------------------------------------
void SphereCollider::setRadius(float r) {
  // Clamped before the comparison, so a negative radius on a sphere already at 0 causes no
  // rebuild.
  r = std::max(0.f, r);
  if (r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

void SphereCollider::setCenter(const Vec3& c) {
  if (c == center_) return;
  center_ = c;
  ShapeChanged();
}

std::unique_ptr<Component> SphereCollider::Clone() const {
  auto c = std::make_unique<SphereCollider>();
  CopyBaseTo(*c);
  c->radius_ = radius_;
  c->center_ = center_;
  return c;
}

Vec3 SphereCollider::ScaledHalfExtents(const Vec3& scale) const {
  // Radius 0.5 under scale (1, 3, 2) gives 1.5 on every axis: the sphere stays round.
  return Vec3(radius_ * std::max({scale.x, scale.y, scale.z}));
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vec3& scale) const {
  return std::make_unique<btSphereShape>(std::max(ScaledHalfExtents(scale).x, 1e-4f));
}

// Capsule -------------------------------------------------------------------------------------
void CapsuleCollider::setRadius(float r) {
  r = std::max(0.f, r);
  if (r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::setHeight(float h) {
  h = std::max(0.f, h);
  if (h == height_) return;
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
  // The axis is used as an index into Vec3, so a value outside 0..2 must never be stored.
  if (axis < 0 || axis > 2) {
    Log::Warn("CapsuleCollider '", gameObject().name(), "': direction must be 0, 1 or 2, got ", axis);
    return;
  }
  if (axis == direction_) return;
  direction_ = axis;
  ShapeChanged();
}

void CapsuleCollider::setCenter(const Vec3& c) {
  if (c == center_) return;
  center_ = c;
  ShapeChanged();
}

std::unique_ptr<Component> CapsuleCollider::Clone() const {
  auto c = std::make_unique<CapsuleCollider>();
  CopyBaseTo(*c);
  c->radius_ = radius_;
  c->height_ = height_;
  c->direction_ = direction_;
  c->center_ = center_;
  return c;
}

Vec3 CapsuleCollider::ScaledHalfExtents(const Vec3& scale) const {
  const int a = direction_, b = (a + 1) % 3, c = (a + 2) % 3;
  float r = radius_ * std::max(scale[b], scale[c]);
  // The capsule can't be shorter than its two caps: with too small a height it becomes a sphere of
  // radius r.
  float halfHeight = std::max(height_ * scale[a] * 0.5f, r);
  Vec3 half(r);
  half[a] = halfHeight;
  return half;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vec3& scale) const {
  Vec3 half = ScaledHalfExtents(scale);
  float r = std::max(half[(direction_ + 1) % 3], 1e-4f);
  // Bullet's height leaves out the caps. Radius 0.5 and height 2 along Y, scaled by (1, 2, 1),
  // give half extents (0.5, 2, 0.5) and a cylinder of 4 - 1 = 3. The max matters when r was raised
  // to 1e-4 above a tiny half height.
  float cylinder = std::max(0.f, half[direction_] * 2.f - 2.f * r);
  switch (direction_) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default: return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

}  // namespace junk
