// The feedback effects: one emitter per kind, the look list, the celebration flash.
#include "game/util/fx_bursts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace junk {

namespace {

/// Colours of the confetti: the HUD's warm yellow, the upgrade green, a sky blue, a pink.
const std::vector<Color>& ConfettiColours() {
  static const std::vector<Color> colours = {Color::Hex(0xffd23fff), Color::Hex(0x4cd964ff), Color::Hex(0x3fa9f5ff),
                                             Color::Hex(0xff5c8aff), Color::Hex(0xffffffff)};
  return colours;
}

/// The settings of each kind's one particle system.
void Tune(ParticleSystem& ps, FxBursts::Kind kind) {
  ps.playOnAwake = false;
  ps.burstCount = 0;
  switch (kind) {
    case FxBursts::Kind::Sparks:  // hot, fast and short: they streak off the tool
      ps.shape = ParticleSystem::Shape::Cone;
      ps.coneAngle = 55;
      ps.shapeRadius = 0.05f;
      ps.startSpeed = 7;
      ps.speedRandomness = 0.5f;
      ps.startLifetime = 0.22f;
      ps.lifetimeRandomness = 0.4f;
      ps.startSize = 0.08f;
      ps.sizeRandomness = 0.3f;
      ps.endSizeScale = 0.4f;
      ps.gravityModifier = 1.6f;
      ps.colorOverLife = {{0, Color(1, 1, 0.85f, 1)}, {0.4f, Color(1, 0.65f, 0.2f, 1)}, {1, Color(0.9f, 0.25f, 0.05f, 0)}};
      ps.startColor = Color::White();
      ps.maxParticles = 400;
      break;
    case FxBursts::Kind::Dust:  // slow grey puffs that grow and fade
      ps.shapeRadius = 0.25f;
      ps.startSpeed = 0.7f;
      ps.speedRandomness = 0.5f;
      ps.startLifetime = 0.7f;
      ps.lifetimeRandomness = 0.3f;
      ps.startSize = 0.3f;
      ps.sizeRandomness = 0.4f;
      ps.endSizeScale = 2.2f;
      ps.gravityModifier = -0.05f;
      ps.drag = 2;
      ps.startColor = Color(0.72f, 0.66f, 0.58f, 0.35f);
      ps.endColor = Color(0.72f, 0.66f, 0.58f, 0);
      ps.maxParticles = 300;
      break;
    case FxBursts::Kind::Chips:  // bits of a frag's paint hopping off with it
      ps.shape = ParticleSystem::Shape::Cone;
      ps.coneAngle = 35;
      ps.shapeRadius = 0.2f;
      ps.startSpeed = 3.5f;
      ps.speedRandomness = 0.4f;
      ps.startLifetime = 0.45f;
      ps.lifetimeRandomness = 0.3f;
      ps.startSize = 0.11f;
      ps.sizeRandomness = 0.4f;
      ps.endSizeScale = 0.6f;
      ps.gravityModifier = 1.4f;
      ps.colorOverLife = {{0, Color::White()}, {0.7f, Color::White()}, {1, Color(1, 1, 1, 0)}};
      ps.maxParticles = 400;
      break;
    case FxBursts::Kind::Trail:  // soft dots left in the air behind a flight
      ps.shapeRadius = 0.04f;
      ps.startSpeed = 0.15f;
      ps.startLifetime = 0.3f;
      ps.startSize = 0.16f;
      ps.endSizeScale = 0.15f;
      ps.gravityModifier = 0;
      ps.startColor = Color(1, 0.95f, 0.75f, 0.45f);
      ps.endColor = Color(1, 0.8f, 0.4f, 0);
      ps.maxParticles = 1200;
      break;
    case FxBursts::Kind::Coins:  // a fountain of gold glints over the merchant
      ps.shape = ParticleSystem::Shape::Cone;
      ps.coneAngle = 30;
      ps.shapeRadius = 0.3f;
      ps.startSpeed = 6.5f;
      ps.speedRandomness = 0.3f;
      ps.startLifetime = 0.75f;
      ps.lifetimeRandomness = 0.25f;
      ps.startSize = 0.24f;
      ps.sizeRandomness = 0.3f;
      ps.endSizeScale = 0.5f;
      ps.gravityModifier = 1.5f;
      ps.colorOverLife = {{0, Color(1, 0.95f, 0.6f, 1)}, {0.5f, Color(1, 0.78f, 0.15f, 1)}, {1, Color(0.95f, 0.6f, 0.1f, 0)}};
      ps.maxParticles = 500;
      break;
    case FxBursts::Kind::Confetti:  // bright flakes thrown up that flutter down
      ps.shape = ParticleSystem::Shape::Cone;
      ps.coneAngle = 50;
      ps.shapeRadius = 0.5f;
      ps.startSpeed = 9;
      ps.speedRandomness = 0.35f;
      ps.startLifetime = 1.8f;
      ps.lifetimeRandomness = 0.3f;
      ps.startSize = 0.28f;
      ps.sizeRandomness = 0.35f;
      ps.endSizeScale = 0.8f;
      ps.gravityModifier = 0.45f;
      ps.drag = 1.6f;
      ps.startColors = ConfettiColours();
      ps.colorOverLife = {{0, Color::White()}, {0.75f, Color::White()}, {1, Color(1, 1, 1, 0)}};
      ps.maxParticles = 600;
      break;
    case FxBursts::Kind::Count:
      break;
  }
}

const char* KindName(FxBursts::Kind kind) {
  static const char* names[] = {"fx.sparks", "fx.dust", "fx.chips", "fx.trail", "fx.coins", "fx.confetti"};
  return names[static_cast<size_t>(kind)];
}

}  // namespace

ParticleSystem& FxBursts::Emitter(Kind kind) {
  Ref<ParticleSystem>& slot = emitters_[static_cast<size_t>(kind)];
  // Made in the active scene: it goes with a level and is made again in the next one.
  if (!slot) {
    // Only a drawn game makes these, so they must not draw from the game's generator (a new
    // particle system seeds itself from it): a window run stays in step with a headless
    // recording it replays.
    const Rng kept = engine().rng();
    GameObject* go = engine().CreateObject(KindName(kind));
    auto* ps = go->AddComponent<ParticleSystem>();
    engine().rng() = kept;
    Tune(*ps, kind);
    slot = ps;
  }
  return *slot.Get();
}

void FxBursts::BeginFrame() {
  bites_ = 0;
  trailPoints_ = 0;
}

void FxBursts::ScrapeBite(const Vec3& at, const Vec3& away) {
  if (!drawn() || bites_ >= kBitesPerFrame) return;
  ++bites_;
  const Vec3 up = glm::length(away) > 1e-4f ? glm::normalize(away) + Vec3(0, 0.6f, 0) : Vec3(0, 1, 0);
  Emitter(Kind::Sparks).EmitAt(at, 7, up);
  Emitter(Kind::Dust).EmitAt(at, 2, Vec3(0, 1, 0));
}

void FxBursts::FragPop(MeshRenderer* body) {
  if (!drawn() || !body) return;
  StartLook(body, Look::Pop);
  ParticleSystem& chips = Emitter(Kind::Chips);
  chips.startColor = body->EffectiveColor(MaterialProps::kColor);
  chips.startColor.a = 1;
  chips.EmitAt(body->transform().position(), 5, Vec3(0, 1, 0));
}

void FxBursts::Trail(const Vec3& at) {
  if (!drawn() || trailPoints_ >= kTrailPointsPerFrame) return;
  ++trailPoints_;
  Emitter(Kind::Trail).EmitAt(at, 1, Vec3(0, 1, 0));
}

void FxBursts::CoinBurst(const Vec3& at) {
  if (!drawn()) return;
  Emitter(Kind::Coins).EmitAt(at, 10, Vec3(0, 1, 0));
}

void FxBursts::Celebrate(const Vec3& at, float size) {
  if (!drawn()) return;
  Emitter(Kind::Confetti).EmitAt(at, static_cast<int>(90 * std::clamp(size, 0.3f, 2.f)), Vec3(0, 1, 0));
  if (!flash_) {
    GameObject* go = engine().CreateObject("fx.flash");
    auto* s = go->AddComponent<SpriteRenderer>();
    s->shape = SpriteShape::SoftGlow;
    s->facing = SpriteRenderer::Facing::Camera;
    s->sortingOrder = 5;
    s->intensity = 1.6f;
    flash_ = s;
  }
  flash_->transform().setPosition(at);
  flash_->color = Color(1, 0.97f, 0.8f, 0);
  flash_->setEnabled(true);
  flashT_ = 0;
  flashSize_ = size;
}

void FxBursts::PickupSquash(MeshRenderer* body) {
  if (drawn() && body) StartLook(body, Look::Squash);
}

void FxBursts::PickupSquash(GameObject& object) {
  if (!drawn()) return;
  for (MeshRenderer* r : object.GetComponentsInChildren<MeshRenderer>()) StartLook(r, Look::Squash);
}

void FxBursts::StartLook(MeshRenderer* body, Look look) {
  for (Running& r : looks_)
    if (r.body.Get() == body) {
      r.look = look;
      r.t = 0;
      return;
    }
  if (looks_.size() >= kMaxLooks) return;  // a sweep of hundreds: the rest land plainly
  looks_.push_back({Ref<MeshRenderer>(body), look, 0});
}

void FxBursts::LookPose(Look look, float t, Vec3& scale, Vec3& offset) {
  scale = Vec3(1, 1, 1);
  offset = Vec3(0, 0, 0);
  if (look == Look::Pop) {
    // 0 .. 0.1 s: squashed flat as it tears loose. Then the hop: it springs up stretched,
    // lands with a small squash and settles, a swing that dies out as it comes down.
    constexpr float kSquash = 0.1f;
    constexpr float kDepth = 0.35f;
    if (t < kSquash) {
      const float k = std::sin(kPi * 0.5f * t / kSquash);
      scale = Vec3(1 + 0.6f * kDepth * k, 1 - kDepth * k, 1 + 0.6f * kDepth * k);
      return;
    }
    const float u = Clamp01((t - kSquash) / (kPopSeconds - kSquash));
    offset.y = 0.45f * std::sin(kPi * u);
    const float a = -kDepth * std::cos(3 * kPi * u) * (1 - u);
    scale = Vec3(1 - 0.6f * a, 1 + a, 1 - 0.6f * a);
    return;
  }
  // A pick-up: stretched up, squashed, settled: a damped swing of 1.5 periods.
  const float u = Clamp01(t / kSquashSeconds);
  const float s = 0.3f * std::sin(2 * kPi * 1.5f * u) * (1 - u);
  scale = Vec3(1 - 0.5f * s, 1 + s, 1 - 0.5f * s);
}

void FxBursts::Update() {
  const float dt = Time::deltaTime();
  if (!looks_.empty()) {
    size_t w = 0;
    for (size_t i = 0; i < looks_.size(); ++i) {
      Running r = looks_[i];
      MeshRenderer* body = r.body.Get();
      if (!body) continue;
      r.t += dt;
      const float length = r.look == Look::Pop ? kPopSeconds : kSquashSeconds;
      if (r.t >= length) {
        body->lookScale = Vec3(1, 1, 1);
        body->lookOffset = Vec3(0, 0, 0);
        continue;
      }
      LookPose(r.look, r.t, body->lookScale, body->lookOffset);
      looks_[w++] = r;
    }
    looks_.resize(w);
  }
  if (flashT_ >= 0) {
    SpriteRenderer* s = flash_.Get();
    if (!s) {
      flashT_ = -1;
      return;
    }
    flashT_ += dt;
    const float u = Clamp01(flashT_ / kFlashSeconds);
    // Quick to full brightness, then a wide soft fade.
    const float alpha = u < 0.15f ? u / 0.15f : 1 - (u - 0.15f) / 0.85f;
    s->color.a = 0.85f * alpha * alpha;
    const float size = flashSize_ * (2 + 6 * std::sqrt(u));
    s->size = Vec2(size, size);
    if (u >= 1) {
      s->setEnabled(false);
      flashT_ = -1;
    }
  }
}

}  // namespace junk
