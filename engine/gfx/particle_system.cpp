// Particle emission and simulation.
#include "engine/gfx/particle_system.h"

#include "engine/core/time.h"

namespace junk {

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::Awake() {
  // Each system gets its own stream from the game's seeded generator, so runs repeat.
  rng_.Seed(static_cast<uint64_t>(engine().rng().Range(0, 1 << 30)));
}

void ParticleSystem::Start() {
  // Not in Awake: the code that adds the system sets its fields after AddComponent returns.
  if (playOnAwake && !playedOnce_) Play();
}

void ParticleSystem::Play() {
  time_ = 0;
  emitDebt_ = 0;
  emitting_ = true;
  playedOnce_ = true;
  Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int n) {
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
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
    float spread = std::tan(coneAngle * kDeg2Rad) * std::sqrt(rng_.Value());
    dir = glm::normalize(Vec3(std::cos(a) * spread, 1, std::sin(a) * spread));
    float r = shapeRadius * std::sqrt(rng_.Value());
    offset = Vec3(std::cos(a) * r, 0, std::sin(a) * r);
  }
  Transform& t = transform();
  p.position = t.TransformPoint(offset);
  p.velocity = t.TransformDirection(dir) * startSpeed;
  p.lifetime = startLifetime;
  p.size = startSize;
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  if (emitting_) {
    time_ += dt;
    if (rateOverTime > 0) {
      emitDebt_ += rateOverTime * dt;
      int n = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(n);
      Emit(n);
    }
    if (time_ >= duration) {
      if (looping) {
        time_ -= duration;
        Emit(burstCount);
      } else {
        emitting_ = false;
      }
    }
  }
  const Vec3 g = Vec3(0, -kGravity * gravityModifier, 0);
  size_t w = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    float k = p.normalizedAge();
    p.color = Lerp(startColor, endColor, k);
    p.size = startSize * Lerp(1.f, endSizeScale, k);
    particles_[w++] = p;
  }
  particles_.resize(w);
}

void ParticleSystem::Update() {
  bool was = isPlaying();
  Simulate(Time::deltaTime());
  if (!was || isPlaying() || !playedOnce_) return;
  // The effect has just finished.
  if (stopAction == StopAction::Destroy) engine().Destroy(&gameObject());
  if (stopAction == StopAction::Disable) gameObject().SetActive(false);
}

}  // namespace junk
