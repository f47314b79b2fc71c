// FxBursts: the game's small feedback effects, for every object at once. Sparks and dust where
// the scrape tool bites, a frag's pop as it comes loose, trails behind frags flying to the
// trunk, coin bursts at a sale, a flash and confetti for an upgrade or a finished level, and
// the squash of a pick-up.
//
// One particle system per kind of effect serves every moment of that kind (EmitAt), and the
// squashes run from one list here instead of a component or a tween per object, capped at
// kMaxLooks: a magnet sweep over a thousand frags makes no emitter and no component.
//
// Nothing is drawn in a headless run (ParticleDrawing::drawn false): every call returns at
// once there, and looks never touch what the game plays with (a squash changes only the
// drawn pose, MeshRenderer::lookScale, never a collider).
#pragma once
#include <array>
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/sprite_renderer.h"

namespace junk {

class FxBursts : public EngineSystem {
 public:
  /// The particle systems, one per kind.
  enum class Kind { Sparks, Dust, Chips, Trail, Coins, Confetti, Count };
  /// How a squashed renderer moves: a frag's pop (squash, then a hop) or a pick-up's
  /// stretch and settle.
  enum class Look { Pop, Squash };

  static constexpr size_t kMaxLooks = 256;
  /// Sparks of at most this many bites a frame: a tool in a crowd of frags does not flare.
  static constexpr int kBitesPerFrame = 3;
  /// Trail points a frame over all flights (a sweep of hundreds thins out, never piles up).
  static constexpr int kTrailPointsPerFrame = 160;
  static constexpr float kPopSeconds = 0.38f;
  static constexpr float kSquashSeconds = 0.3f;
  static constexpr float kFlashSeconds = 0.45f;

  explicit FxBursts(Engine& e) : EngineSystem(e) {}
  /// After the tweens, so a look sits on top of a pose a tween set this frame.
  int Order() const override { return 150; }
  void BeginFrame() override;
  void Update() override;

  /// Whether anything is drawn; when not, every effect below does nothing.
  bool drawn() const { return ParticleDrawing::Drawn(engine()); }

  /// Sparks and a little dust where the tool touches a frag; `away` points off the car.
  void ScrapeBite(const Vec3& at, const Vec3& away);
  /// A frag coming loose: a squash and a hop of its drawn body, and chips of its colour.
  void FragPop(MeshRenderer* body);
  /// One point of the trail behind a flying frag.
  void Trail(const Vec3& at);
  /// Coins bursting out where a sale makes a coin.
  void CoinBurst(const Vec3& at);
  /// A flash and confetti (an upgrade bought, a level finished); `size` scales both.
  void Celebrate(const Vec3& at, float size = 1);
  /// The stretch and settle of something picked up (a coin, a gem, a frag on the stack).
  void PickupSquash(MeshRenderer* body);
  /// The same for every renderer under `object` (composed pick-ups).
  void PickupSquash(GameObject& object);

  // Read by tests and the debug panel.
  size_t runningLooks() const { return looks_.size(); }
  /// The particle system of `kind`, or null before its first effect (and always headless).
  ParticleSystem* emitter(Kind kind) const { return emitters_[static_cast<size_t>(kind)].Get(); }
  /// The flash of the last celebration, or null.
  SpriteRenderer* flash() const { return flash_.Get(); }

  /// The drawn pose of a look `t` seconds in: its scale on the object's axes and the lift.
  static void LookPose(Look look, float t, Vec3& scale, Vec3& offset);

 private:
  struct Running {
    Ref<MeshRenderer> body;
    Look look = Look::Pop;
    float t = 0;
  };
  ParticleSystem& Emitter(Kind kind);
  void StartLook(MeshRenderer* body, Look look);

  std::array<Ref<ParticleSystem>, static_cast<size_t>(Kind::Count)> emitters_;
  std::vector<Running> looks_;
  Ref<SpriteRenderer> flash_;
  float flashT_ = -1;
  float flashSize_ = 1;
  int bites_ = 0;
  int trailPoints_ = 0;
};

}  // namespace junk
