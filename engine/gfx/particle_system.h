// ParticleSystem: simple CPU particle effects (dust when a frag breaks off, sparks, coins,
// confetti, trails behind flying frags).
//
// Timeline of one non-looping play of duration D:
//   Play()            time 0: `burstCount` particles at once, then `rateOverTime` per second
//   time D            emission stops; isPlaying stays true while particles live
//   last one dies     isPlaying becomes false (and the object is destroyed if stopAction asks)
//
// Three ways to emit:
//   Play / rateOverTime          from the transform, shaped by `shape`
//   EmitAt(point, n, up)         a burst somewhere else: one system serves every sale or bite
//                                of a kind, so a thousand frags never make a thousand emitters
//   trailSpacing > 0             a particle every `trailSpacing` metres the transform moves
//
// Drawing: particles exist to be seen. When the engine's frames are not drawn (a headless
// run; `ParticleDrawing::drawn` is false) no particle is made or simulated at all: a play only
// keeps its clock, so isPlaying and stopAction still end the effect when it would have ended.
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"

namespace junk {

/// Whether this engine's frames are drawn. The front end that opens a window leaves it on;
/// a headless run turns it off, and then particle effects cost nothing.
class ParticleDrawing : public EngineSystem {
 public:
  explicit ParticleDrawing(Engine& e) : EngineSystem(e) {}
  bool drawn = true;
  /// True unless this engine was told that nothing is drawn.
  static bool Drawn(Engine& e) {
    const ParticleDrawing* d = e.Find<ParticleDrawing>();
    return !d || d->drawn;
  }
};

struct Particle {
  Vec3 position{0, 0, 0};
  Vec3 velocity{0, 0, 0};
  float age = 0;
  float lifetime = 1;
  float size = 0.2f;
  /// The size it was born with (the size over life scales this).
  float startSize = 0.2f;
  Color color = Color::White();
  /// Its own start colour (one of `startColors`); colour over life is relative to it.
  Color tint = Color::White();
  /// 0 at birth, 1 at death.
  float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.f; }
};

/// One stop of a colour over life: `color` at normalized age `time`.
struct ColorKey {
  float time = 0;
  Color color = Color::White();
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
  /// When not empty, each particle starts with one of these, picked at random (confetti).
  std::vector<Color> startColors;
  /// Colour the particles fade to over their life (alpha 0 fades them out).
  Color endColor{1, 1, 1, 0};
  /// When not empty, the colour over life instead of startColor → endColor: keys in rising
  /// time, multiplied by the particle's own start colour. Alpha 0 at the end fades it out.
  std::vector<ColorKey> colorOverLife;
  /// Size multiplier at the end of life.
  float endSizeScale = 0.5f;
  /// Each particle's lifetime, speed and size vary by up to this fraction (0: all alike).
  float lifetimeRandomness = 0;
  float speedRandomness = 0;
  float sizeRandomness = 0;
  /// Multiplies world gravity (9.81 m/s² down).
  float gravityModifier = 1;
  /// Fraction of the velocity lost per second (confetti floats, sparks keep going).
  float drag = 0;
  Shape shape = Shape::Sphere;
  /// Sphere radius the particles start in; cone base radius.
  float shapeRadius = 0.2f;
  /// Half-angle of the cone in degrees; the cone opens along the transform's up.
  float coneAngle = 25;
  /// Particles emitted at once when a play starts.
  int burstCount = 20;
  float rateOverTime = 0;
  /// Trail mode: while emitting, one particle every this many metres the transform moves
  /// (laid along the way it went, so a fast mover leaves an unbroken line). 0: off.
  float trailSpacing = 0;
  int maxParticles = 1000;
  StopAction stopAction = StopAction::None;

  // Control --------------------------------------------------------------------------------
  /// Starts (or restarts) emitting from time 0.
  void Play();
  /// Stops emitting; with `clear` the live particles vanish too.
  void Stop(bool clear = false);
  /// Emits `n` particles now, playing or not.
  void Emit(int n);
  /// Emits `n` particles from `point` (world) as if the transform stood there with its up
  /// turned to `up`; the transform itself does not move. The count is capped by maxParticles.
  void EmitAt(const Vec3& point, int n, const Vec3& up = Vec3(0, 1, 0));
  void Clear() { particles_.clear(); }

  /// Emitting, or particles still alive (or, undrawn, particles that would be).
  bool isPlaying() const { return emitting_ || !particles_.empty() || unseenLife_ > 0; }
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
  void Spawn(const Vec3& origin, const Quat& rotation, const Vec3& scale);
  void SpawnMany(int n, const Vec3& origin, const Quat& rotation, const Vec3& scale);
  void LayTrail(const Vec3& to);
  Color LifeColor(const Particle& p, float k) const;
  bool Drawn();
  std::vector<Particle> particles_;
  float time_ = 0;
  float emitDebt_ = 0;
  /// Undrawn: how long the particles this play would have made still live.
  float unseenLife_ = 0;
  Vec3 trailFrom_{0, 0, 0};
  bool trailStarted_ = false;
  bool emitting_ = false;
  bool playedOnce_ = false;
  Rng rng_{0x5eed};
};

}  // namespace junk
