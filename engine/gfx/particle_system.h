// ParticleSystem: simple CPU particle bursts (dust when a frag breaks off, sparks, coins).
// It simulates in the ordinary frame, window or not, so gameplay can ask whether an effect
// still plays; the renderer only draws the particles.
//
// Timeline of one non-looping play of duration D:
//   Play()            time 0: `burstCount` particles at once, then `rateOverTime` per second
//   time D            emission stops; isPlaying stays true while particles live
//   last one dies     isPlaying becomes false (and the object is destroyed if stopAction asks)
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"

namespace junk {

struct Particle {
  Vec3 position{0, 0, 0};
  Vec3 velocity{0, 0, 0};
  float age = 0;
  float lifetime = 1;
  float size = 0.2f;
  Color color = Color::White();
  /// 0 at birth, 1 at death.
  float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.f; }
};

class ParticleSystem : public Copyable<ParticleSystem> {
 public:
  enum class Shape { Sphere, Cone };
  enum class StopAction { None, Destroy, Disable };

  // Settings -------------------------------------------------------------------------------
  float duration = 1;
  bool looping = false;
  /// Starts playing on the first frame after creation (unless played before that).
  bool playOnAwake = true;
  float startLifetime = 1;
  float startSpeed = 4;
  float startSize = 0.25f;
  Color startColor = Color::White();
  /// Colour the particles fade to over their life (alpha 0 fades them out).
  Color endColor{1, 1, 1, 0};
  /// Size multiplier at the end of life.
  float endSizeScale = 0.5f;
  /// Multiplies world gravity (9.81 m/s² down).
  float gravityModifier = 1;
  Shape shape = Shape::Sphere;
  /// Sphere radius the particles start in; cone base radius.
  float shapeRadius = 0.2f;
  /// Half-angle of the cone in degrees; the cone opens along the transform's up.
  float coneAngle = 25;
  /// Particles emitted at once when a play starts.
  int burstCount = 20;
  float rateOverTime = 0;
  int maxParticles = 1000;
  StopAction stopAction = StopAction::None;

  // Control --------------------------------------------------------------------------------
  /// Starts (or restarts) emitting from time 0.
  void Play();
  /// Stops emitting; with `clear` the live particles vanish too.
  void Stop(bool clear = false);
  /// Emits `n` particles now, playing or not.
  void Emit(int n);
  void Clear() { particles_.clear(); }

  /// Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Seconds since the play started.
  float time() const { return time_; }

  /// Advances the simulation by `dt` seconds (the frame does this; tests may call it).
  void Simulate(float dt);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Spawn();
  std::vector<Particle> particles_;
  float time_ = 0;
  float emitDebt_ = 0;
  bool emitting_ = false;
  bool playedOnce_ = false;
  Rng rng_{0x5eed};
};

}  // namespace junk
