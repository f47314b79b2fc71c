// The player's effort and upgrade effects.
#include "game/player/player_fx.h"

#include "engine/tween/tween.h"
#include "game/core/assets.h"
#include "game/core/actor_control.h"
#include "game/player/player.h"
#include "game/player/player_body.h"
#include "game/scraping/scrape.h"

namespace junk {

namespace {
constexpr float kFadeRate = 8.f;  // the red and the glow come and go in an eighth of a second
}

void PlayerFX::Awake() {
  if (!data) data = &GameAssets::Get().playerData;
  if (!player) player = GetComponent<Player>();
  if (!body) body = GetComponentInChildren<PlayerBody>(true);
  // The effects run only while the player is tired; a looping system set to play on its own
  // would smoke from the first frame.
  SetEmitting(smoke.Get(), false);
  SetEmitting(sweat.Get(), false);
}

std::vector<MeshRenderer*> PlayerFX::Slot(int index) const {
  if (PlayerBody* b = body.Get()) return b->SlotRenderers(index);
  if (index < 0 || index >= static_cast<int>(rend.size()) || !rend[index]) return {};
  return {rend[index].Get()};
}

void PlayerFX::SetEmitting(ParticleSystem* ps, bool on) {
  if (!ps || ps->isEmitting() == on) return;
  if (on) {
    ps->looping = true;
    ps->Play();
  } else {
    ps->Stop();
  }
}

void PlayerFX::FixedUpdate() {
  const float speed = data->MoveSpeed;
  if (speed < kToolRedSpeed) {
    if (Player* p = player.Get())
      if (Scrape* s = p->Scrape()) s->HardScrapeFeedback();
  }
  if (speed < kBodyRedSpeed) {
    BecomeRed();
    StartRoutine(NotEnoughPowerRoutine());
  }
  if (speed < kSmokeSpeed) {
    SetEmitting(smoke.Get(), true);
    SetEmitting(sweat.Get(), true);
  } else if (speed > kSmokeSpeed) {
    SetEmitting(smoke.Get(), false);
    SetEmitting(sweat.Get(), false);
  }
}

Routine PlayerFX::NotEnoughPowerRoutine() {
  co_await wait(0.5f);
  engine().Get<ActorControl>().SetActiveEnoughtIndicator(true);
  co_await whileTrue([this] { return data->MoveSpeed < kRecoverSpeed; });
  engine().Get<ActorControl>().SetActiveEnoughtIndicator(false);
}

void PlayerFX::BecomeRed() {
  if (isRed) return;
  StartRoutine(BodyRedRoutine(kBodySlot));
}

Routine PlayerFX::BodyRedRoutine(int slot) {
  isRed = true;
  // Each renderer of the slot goes from its own colour to red and back; a look put on while
  // the body is red comes in its own colour.
  std::vector<std::pair<Ref<MeshRenderer>, Color>> remembered;
  for (MeshRenderer* m : Slot(slot)) remembered.emplace_back(m, m->material().color());
  auto paint = [&](float t) {
    for (auto& [r, c] : remembered)
      if (MeshRenderer* m = r.Get()) m->material().setColor(Lerp(c, Color::Red(), t));
  };
  float t = 0;
  while (t < 1.f) {
    paint(t);
    t += kFadeRate * Time::deltaTime();
    co_await endOfFrame();
  }
  t = 1;
  paint(t);
  co_await whileTrue([this] { return data->MoveSpeed < kRecoverSpeed; });
  while (t > 0.f) {
    paint(t);
    t -= kFadeRate * Time::deltaTime();
    co_await endOfFrame();
  }
  for (auto& [r, c] : remembered)
    if (MeshRenderer* m = r.Get()) m->material().setColor(c);
  isRed = false;
}

void PlayerFX::OnTrunkUpgrade() {
  Transform& body = player ? player->transform() : transform();
  Tweens::Kill(body, /*complete=*/true);
  auto pulse = Tweens::Scale(body, body.localScale() * 1.5f, 0.25f);
  if (ScaleCurve.empty()) {
    pulse.SetEase(Ease::OutBack);
  } else {
    pulse.SetEase(ScaleCurve);
  }
  Ref<GameObject> owner = &body.gameObject();
  pulse.OnComplete([owner] {
    if (GameObject* g = owner.Get()) g->transform().setLocalScale(Vec3(1));
  });
  for (int slot : kGlowSlots) StartRoutine(EmissionRoutine(slot));
  if (GameObject* burst = partialUp.Get()) {
    // The template is kept inactive in the scene; its copy is the live burst.
    GameObject* copy = engine().Instantiate(*burst, body.position() + Vec3s::up, QuatIdentity());
    if (copy) copy->SetActive(true);
  }
}

Routine PlayerFX::EmissionRoutine(int slot) {
  // The slot is read every frame, so a look swapped during the flash glows too.
  auto glow = [this, slot](float t) {
    const float v = Clamp01(t);
    for (MeshRenderer* m : Slot(slot)) m->material().SetColor(MaterialProps::kEmission, Color(v, v, v, 1));
  };
  float t = 0;
  while (t < 1.f) {
    glow(t);
    t += kFadeRate * Time::deltaTime();
    co_await endOfFrame();
  }
  while (t > 0.f) {
    glow(t);
    t -= kFadeRate * Time::deltaTime();
    co_await endOfFrame();
  }
  glow(0);
}

}  // namespace junk
