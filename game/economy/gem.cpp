// Gems: the bounce out of the spot they are spawned at, the pick-up flight, and saving the
// gems lying in the level.
#include "game/economy/gem.h"

#include <algorithm>
#include <string>

#include "engine/physics/physics.h"
#include "engine/store/prefs.h"
#include "game/core/save_book.h"
#include "game/core/wallet.h"
#include "game/util/fx_bursts.h"

namespace junk {

namespace {

SavedKey<float> GemKey(int index, int axis) { return keys::GemPos.Of(index, axis); }

// The one handler every gem's Taking is given: one more gem for the player.
void AddOneGem() {
  Engine::Current().Get<Wallet>().UpdateGem(1);
}

}  // namespace

std::unique_ptr<Component> Gem::Clone() const {
  // The copy must use its own colliders and body, not the template's: Awake finds them.
  auto c = std::make_unique<Gem>();
  c->setEnabled(enabled());
  c->FX = FX;
  c->FX_aura = FX_aura;
  return c;
}

void Gem::Awake() {
  for (Collider* c : gameObject().GetComponents<Collider>()) {
    if (c->isTrigger() && !myTrigger) myTrigger = c;
    if (!c->isTrigger() && !myCollider) myCollider = c;
  }
  if (!body) body = GetComponent<Rigidbody>();
}

void Gem::Start() {
  takingConn_ = Taking.Subscribe(&AddOneGem);
  StartRoutine(StartPhysics());
}

Routine Gem::StartPhysics() {
  if (Collider* t = myTrigger.Get()) t->setEnabled(false);
  const Vec3 offset(static_cast<float>(Random::Range(-2, 2)), 0.5f, static_cast<float>(Random::Range(-2, 2)));
  StartRoutine(GravityAnim(transform().position() + offset));
  if (Rigidbody* b = body.Get()) {
    b->AddTorque(Vec3(0, 40, 0), ForceMode::Force);
    b->setVelocity(Vec3(Random::Range(-0.3f, 0.3f), 0, Random::Range(-0.3f, 0.3f)));
  }
  co_await wait(0.8f);
  if (Collider* t = myTrigger.Get(); t && !taking_) t->setEnabled(true);
  co_await wait(4.f);
  if (Rigidbody* b = body.Get()) b->setIsKinematic(true);
}

Routine Gem::GravityAnim(Vec3 pos) {
  // The arc is worked out in the parent's space, so a gem dropped under a moving parent
  // lands where it should relative to it.
  Transform* parent = transform().parent();
  if (parent) pos = parent->InverseTransformPoint(pos);
  const Vec3 start = transform().localPosition();
  const Vec3 control = (start + pos) * 0.5f + Vec3(0, 7, 0);
  float t = 0;
  co_await endOfFrame();
  while (t < 1) {
    if (taking_) co_return;
    const float u = std::clamp(t, 0.f, 1.f);
    const float v = 1 - u;
    transform().setLocalPosition(v * v * start + 2 * v * u * control + u * u * pos);
    t += Time::deltaTime() / 0.7f;
    co_await endOfFrame();
  }
  if (taking_) co_return;
  transform().setLocalPosition(pos);
  if (Rigidbody* b = body.Get()) b->setAngularVelocity(b->angularVelocity() / 3.f);
}

void Gem::OnTriggerEnter(Collider& other) {
  if (taking_ || !other.CompareTag("Player")) return;
  StartRoutine(TakeGem(&other.gameObject(), 5));
}

void Gem::Take_Game(Transform* player) {
  if (taking_ || !player) return;
  StartRoutine(TakeGem(&player->gameObject(), Random::Range(1.f, 3.f)));
}

Routine Gem::TakeGem(Ref<GameObject> player, float speed) {
  taking_ = true;
  if (Collider* t = myTrigger.Get()) t->setEnabled(false);
  if (Collider* c = myCollider.Get()) c->setEnabled(false);
  // Without its colliders the body would fall through the floor under the flight.
  if (Rigidbody* b = body.Get()) b->setIsKinematic(true);
  engine().Get<FxBursts>().PickupSquash(gameObject());
  float t = 0;
  const Vec3 start = transform().position();
  Vec3 target = start;
  while (t < 0.95f) {
    if (player) target = player->transform().position() + Vec3(0, 1, 0);
    transform().setPosition(glm::mix(start, target, std::clamp(t, 0.f, 1.f)));
    t += Time::deltaTime() * speed;
    co_await endOfFrame();
  }
  engine().Destroy(&gameObject());
  Taking();
  if (GameObject* fx = FX.Get()) {
    if (GameObject* burst = engine().Instantiate(*fx, transform().position(), QuatIdentity())) {
      burst->SetActive(true);
      engine().Destroy(burst, 3.f);
    }
    if (GameObject* aura = FX_aura.Get(); aura && player) {
      Transform& at = player->transform();
      if (GameObject* glow = engine().Instantiate(*aura, at.position() + Vec3(0, 0.5f, 0), QuatIdentity(), &at)) {
        glow->SetActive(true);
        engine().Destroy(glow, 3.f);
      }
    }
  }
}

void Gem::Save() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  std::vector<Gem*> gems;
  for (Gem* g : e->FindObjectsOfType<Gem>())
    if (!g->gameObject().IsDestroying() && !g->taking_) gems.push_back(g);
  const int previous = keys::GemCount.Get();
  const int count = static_cast<int>(gems.size());
  keys::GemCount.Set(count);
  for (int i = 0; i < count; ++i) {
    const Vec3 p = gems[i]->transform().position();
    for (int j = 0; j < 3; ++j) GemKey(i, j).Set(p[j]);
  }
  // A later save with fewer gems leaves no stale positions behind.
  for (int i = count; i < previous; ++i)
    for (int j = 0; j < 3; ++j) GemKey(i, j).Delete();
}

std::vector<Gem*> Gem::Load(const GameObject& tmpl) {
  std::vector<Gem*> out;
  Engine* e = Engine::CurrentOrNull();
  if (!e) return out;
  // A damaged count cannot flood the level with gems.
  const int count = std::clamp(keys::GemCount.Get(), 0, 10000);
  Vec3 p(0, 0, 0);  // a missing coordinate keeps the previous gem's value
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < 3; ++j) {
      const SavedKey<float> key = GemKey(i, j);
      if (!key.Has()) continue;
      p[j] = key.Get();
      key.Delete();
    }
    GameObject* go = e->Instantiate(tmpl, p, QuatIdentity());
    if (!go) continue;
    go->SetActive(true);
    if (Gem* g = go->GetComponent<Gem>()) out.push_back(g);
  }
  keys::GemCount.Delete();
  return out;
}

}  // namespace junk
