// Coins: the touch, the flight to the character and the money credited on the way.
#include "game/economy/money3d.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/core/wallet.h"
#include "game/economy/money_collect_text.h"
#include "game/services/sound.h"
#include "game/util/fx_bursts.h"

namespace junk {

std::unique_ptr<Component> Money3D::Clone() const {
  auto c = std::make_unique<Money3D>();
  c->setEnabled(enabled());
  c->actor = actor;
  c->price = price;
  c->MoneyEffect = MoneyEffect;
  c->CanTake = CanTake;
  return c;
}

void Money3D::Start() { actor = Layers::NameToLayer("Actor"); }

void Money3D::ActivatePhysics() {
  for (Collider* c : gameObject().GetComponents<Collider>()) c->setEnabled(true);
  if (auto* body = GetComponent<Rigidbody>()) body->setIsKinematic(false);
  CanTake = true;
}

void Money3D::OnTriggerEnter(Collider& other) {
  if (!CanTake || taking_) return;
  if (actor < 0 || other.gameObject().layer() != actor) return;
  taking_ = true;
  // Nothing else may touch it on its way, and the pile must not pull it back down.
  for (Collider* c : gameObject().GetComponents<Collider>()) c->setEnabled(false);
  if (auto* body = GetComponent<Rigidbody>()) body->setIsKinematic(true);
  StartRoutine(OnTaken(&other.gameObject()));
}

Routine Money3D::OnTaken(Ref<GameObject> player) {
  float t = 0;
  const Vec3 start = transform().position();
  engine().Get<Wallet>().UpdateMoney(price, false);
  Sound::Play(SoundMoment::Coin);
  engine().Get<FxBursts>().PickupSquash(gameObject());
  if (MoneyCollectText* label = MoneyCollectText::Instance()) label->OnMoneyTake(price, start);
  Vec3 target = start;
  while (t < 0.9f) {
    // The last known spot is kept if the player object goes away mid-flight.
    if (player) target = player->transform().position() + Vec3(0, 1, 0);
    transform().setPosition(glm::mix(start, target, std::clamp(t, 0.f, 1.f)));
    t += 4 * Time::deltaTime();
    co_await endOfFrame();
  }
  if (GameObject* fx = MoneyEffect.Get()) {
    if (GameObject* copy = engine().Instantiate(*fx, transform().position(), QuatIdentity())) {
      copy->SetActive(true);
      engine().Destroy(copy, 3.f);
    }
  }
  Taken(this);
  Tweens::Kill(&gameObject());
  engine().Destroy(&gameObject());
}

}  // namespace junk
