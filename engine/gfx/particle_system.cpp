// Particle emission and simulation.
#include "engine/gfx/particle_system.h"

#include <algorithm>

#include "engine/core/time.h"

namespace junk {

namespace {
// Creates particles and ages them on the CPU. Update passes the frame time to Simulate, which
// emits what is due and then moves the live particles. Bursts, the steady rate, EmitAt and trails
// all end in SpawnMany, which fills particles_ or, when nothing is drawn, only extends
// unseenLife_. Those two and emitting_ decide isPlaying, and its change to false during an update
// triggers stopAction.
constexpr float kGravity = 9.81f;

/// The turn that takes +Y to `up` (the identity for a zero or upward vector).
Quat TurnUpTo(const Vec3& up) {
  const float len = glm::length(up);
  if (len < 1e-6f) return QuatIdentity();
  const Vec3 to = up / len;
  const float d = glm::dot(Vec3(0, 1, 0), to);
  if (d > 0.9999f) return QuatIdentity();
  // Opposite vectors have a zero cross product, which gives no axis to normalise, so a half turn
  // about X is used.
  if (d < -0.9999f) return glm::angleAxis(kPi, Vec3(1, 0, 0));
  return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(Vec3(0, 1, 0), to)));
}

}  // namespace

void ParticleSystem::Awake() {
  // Each system gets its own stream from the game's seeded generator, so runs repeat.
  rng_.Seed(static_cast<uint64_t>(engine().rng().Range(0, 1 << 30)));
}

void ParticleSystem::Start() {
  // Not in Awake: the code that adds the system sets its fields after AddComponent returns.
  if (playOnAwake && !playedOnce_) Play();
}

bool ParticleSystem::Drawn() { return ParticleDrawing::Drawn(engine()); }

void ParticleSystem::Play() {
  time_ = 0;
  emitDebt_ = 0;
  emitting_ = true;
  playedOnce_ = true;
  trailFrom_ = transform().position();
  trailStarted_ = true;
  Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) {
    particles_.clear();
    unseenLife_ = 0;
  }
}

void ParticleSystem::Emit(int n) {
  if (n <= 0) return;
  Transform& t = transform();
  SpawnMany(n, t.position(), t.rotation(), t.lossyScale());
}

void ParticleSystem::EmitAt(const Vec3& point, int n, const Vec3& up) {
  if (n <= 0) return;
  SpawnMany(n, point, TurnUpTo(up), Vec3(1, 1, 1));
}

// With startLifetime 1 and lifetimeRandomness 0.5, an undrawn burst sets the timer to 1.5, the
// longest such a particle could live. Taking the maximum lets overlapping bursts end with the last
// one.
void ParticleSystem::SpawnMany(int n, const Vec3& origin, const Quat& rotation, const Vec3& scale) {
  if (!Drawn()) {
    // Nothing would see them: remember only how long they would have lived.
    unseenLife_ = std::max(unseenLife_, startLifetime * (1 + lifetimeRandomness));
    return;
  }
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn(origin, rotation, scale);
}

void ParticleSystem::Spawn(const Vec3& origin, const Quat& rotation, const Vec3& scale) {
  Particle p;
  Vec3 dir;
  Vec3 offset;
  if (shape == Shape::Sphere) {
    dir = rng_.InsideUnitSphere();
    if (glm::dot(dir, dir) < 1e-6f) dir = Vec3s::up;
    dir = glm::normalize(dir);
    offset = dir * shapeRadius * rng_.Value();
  } else {
    // A direction inside the cone around local up, starting on the base disc.
    float a = rng_.Range(0.f, 2 * kPi);
    // The square root spreads directions evenly over the cone's cross-section instead of crowding
    // them at the axis; the base disc below does the same. At 25 degrees the sideways part is at
    // most about 0.47 per unit of up.
    float spread = std::tan(coneAngle * kDeg2Rad) * std::sqrt(rng_.Value());
    dir = glm::normalize(Vec3(std::cos(a) * spread, 1, std::sin(a) * spread));
    float r = shapeRadius * std::sqrt(rng_.Value());
    offset = Vec3(std::cos(a) * r, 0, std::sin(a) * r);
  }
  // An amount of 0.2 gives a factor from 0.8 to 1.2; zero draws nothing from the generator.
  auto vary = [this](float amount) { return amount > 0 ? 1 + amount * rng_.Range(-1.f, 1.f) : 1.f; };
  // The shape's offsets follow the transform's scale, as its points would.
  p.position = origin + rotation * (offset * scale);
  p.velocity = rotation * dir * (startSpeed * vary(speedRandomness));
  // The floor keeps the lifetime positive even when the randomness reaches 1 or more.
  p.lifetime = std::max(startLifetime * vary(lifetimeRandomness), 1e-3f);
  p.startSize = startSize * vary(sizeRandomness);
  p.size = p.startSize;
  p.tint = startColors.empty() ? startColor : startColors[static_cast<size_t>(rng_.Range(0, static_cast<int>(startColors.size())))];
  p.color = LifeColor(p, 0);
  particles_.push_back(p);
}

Color ParticleSystem::LifeColor(const Particle& p, float k) const {
  if (colorOverLife.empty()) {
    // Without a gradient a palette colour still fades toward endColor's alpha.
    if (startColors.empty()) return Lerp(startColor, endColor, k);
    Color end = p.tint;
    end.a = endColor.a;
    return Lerp(p.tint, end, k);
  }
  const ColorKey* lo = &colorOverLife.front();
  const ColorKey* hi = lo;
  // Finds the keys on either side of k. With keys at 0, 0.5 and 1 and k = 0.6, lo is 0.5, hi is 1
  // and the blend is 0.2. Before the first key or after the last, both point to the same key and
  // its colour holds.
  for (const ColorKey& key : colorOverLife) {
    if (key.time <= k) lo = &key;
    if (key.time >= k) {
      hi = &key;
      break;
    }
    hi = &key;
  }
  const float span = hi->time - lo->time;
  const Color c = span > 1e-6f ? Lerp(lo->color, hi->color, Clamp01((k - lo->time) / span)) : lo->color;
  return {c.r * p.tint.r, c.g * p.tint.g, c.b * p.tint.b, c.a * p.tint.a};
}

void ParticleSystem::LayTrail(const Vec3& to) {
  if (!trailStarted_) {
    trailFrom_ = to;
    trailStarted_ = true;
    return;
  }
  const Vec3 way = to - trailFrom_;
  const float length = glm::length(way);
  if (length < trailSpacing) return;
  const int n = static_cast<int>(length / trailSpacing);
  const Vec3 step = way / length * trailSpacing;
  Transform& t = transform();
  if (!Drawn()) {
    // One call is enough, since the timer takes a maximum and not a sum.
    SpawnMany(1, to, t.rotation(), Vec3(1, 1, 1));  // only keeps the clock
  } else {
    for (int i = 1; i <= n; ++i) SpawnMany(1, trailFrom_ + step * static_cast<float>(i), t.rotation(), t.lossyScale());
  }
  // Advances only by the whole steps laid, so the remainder counts next time: with spacing 0.5 and
  // a move of 1.3, two particles are laid and 0.3 is left over.
  trailFrom_ += step * static_cast<float>(n);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  if (emitting_) {
    time_ += dt;
    if (rateOverTime > 0) {
      // Carries the fraction between steps, so low rates still emit: rate 10 with dt 0.25 owes
      // 2.5, emits 2 and keeps 0.5.
      emitDebt_ += rateOverTime * dt;
      int n = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(n);
      Emit(n);
    }
    if (trailSpacing > 0) LayTrail(transform().position());
    if (time_ >= duration) {
      if (looping) {
        // Keeps the overshoot, so loops do not drift later with each round.
        time_ -= duration;
        Emit(burstCount);
      } else {
        emitting_ = false;
      }
    }
  } else {
    trailStarted_ = false;
  }
  unseenLife_ = std::max(0.f, unseenLife_ - dt);
  if (particles_.empty()) return;
  const Vec3 g = Vec3(0, -kGravity * gravityModifier, 0);
  // Clamped at zero because a large drag times dt would otherwise reverse the velocity.
  const float keep = drag > 0 ? std::max(0.f, 1 - drag * dt) : 1.f;
  // Compacts in place: w never passes i, so survivors move down in their old order and the tail is
  // cut off below.
  size_t w = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
    float k = p.normalizedAge();
    p.color = LifeColor(p, k);
    p.size = p.startSize * Lerp(1.f, endSizeScale, k);
    particles_[w++] = p;
  }
  particles_.resize(w);
}

void ParticleSystem::Update() {
  bool was = isPlaying();
  Simulate(Time::deltaTime());
  // Acts only on the update in which playing ends. A system used solely through Emit or EmitAt was
  // never played, so it is not destroyed or disabled between bursts.
  if (!was || isPlaying() || !playedOnce_) return;
  // The effect has just finished.
  if (stopAction == StopAction::Destroy) engine().Destroy(&gameObject());
  if (stopAction == StopAction::Disable) gameObject().SetActive(false);
}

}  // namespace junk
