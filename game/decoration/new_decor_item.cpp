// A decoration box: taken into the trunk, put back when dropped unplaced, flown into a place.
#include "game/decoration/new_decor_item.h"

#include <algorithm>

#include "engine/gfx/particle_system.h"
#include "engine/physics/physics.h"
#include "game/core/actor_control.h"
#include "game/core/level_flow.h"
#include "game/decoration/decor_place_holder.h"
#include "game/decoration/new_decor_pos.h"
#include "game/player/player.h"
#include "game/storage/frag.h"

namespace junk {

std::unique_ptr<Component> NewDecorItem::Clone() const {
  auto c = std::make_unique<NewDecorItem>();
  c->FX_Paste = FX_Paste;
  c->isCollideAfterPlaysing = isCollideAfterPlaysing;
  return c;
}

void NewDecorItem::Awake() {
  if (!myCollider) myCollider = GetComponentInChildren<Collider>(true);
}

void NewDecorItem::Start() {
  startPos = transform().position();
  startRot = transform().rotation();
}

bool NewDecorItem::TakeBox() {
  auto* trunk = dynamic_cast<Trunk*>(engine().Get<ActorControl>().GetActorStorage());
  Frag* frag = GetComponent<Frag>();
  if (!trunk || !frag || !trunk->TryTakeDecorBox(frag)) return false;
  // The hands go onto the box (the trunk already holds it as a decoration box, index -1).
  if (Player* p = engine().FindObjectOfType<Player>(true)) p->OnTakeRenovationFrag(-1);
  if (Collider* c = myCollider.Get()) c->setEnabled(false);
  engine().Get<DecorCounts>().OnTakeDecorBox();
  return true;
}

void NewDecorItem::RePosition() {
  if (Collider* c = myCollider.Get()) c->setEnabled(true);
  transform().SetParent(nullptr, true);
  transform().SetPositionAndRotation(startPos, startRot);
}

void NewDecorItem::Touched(Collider* other) {
  if (inPos || !other || !other->CompareTag("Player")) return;
  // Taken back into the trunk: switching the collider off alone would leave the box lying
  // there for good, out of reach and out of the count.
  TakeBox();
}

void NewDecorItem::OnTriggerEnter(Collider& other) { Touched(&other); }

// The player's body is kinematic and a loose box is a plain collider: walking into one does not
// always report a contact (it never does when the player already stood against it as it was
// put there), so a box within reach of the player's feet is taken as a touch would take it.
void NewDecorItem::FixedUpdate() {
  Collider* c = myCollider.Get();
  if (inPos || !c || !c->enabled()) return;
  Transform* actor = engine().Get<ActorControl>().GetActorTr();
  if (!actor) return;
  Vec3 d = actor->position() - transform().position();
  if (std::abs(d.y) > 1.5f) return;
  d.y = 0;
  constexpr float kReach = 1.3f;
  if (glm::dot(d, d) < kReach * kReach) TakeBox();
}
void NewDecorItem::OnCollisionEnter(const Collision& c) { Touched(c.collider); }

void NewDecorItem::PasteInPlace(Transform* pos, GameObject* trueDecor) {
  inPos = true;
  if (pos) StartRoutine(PasteFlight(Ref<GameObject>(&pos->gameObject()), Ref<GameObject>(trueDecor)));
  OnPastInPlace();
  if (engine().Get<LevelFlow>().IsInHouseScene()) {
    if (Player* p = engine().FindObjectOfType<Player>(true)) p->SetRenovation(false);
    if (DecorPlaceHolder* h = currentHolder.Get()) {
      h->UnpackBox();
      h->Disable();
    }
  }
}

// The flight into the place, three times a second's length (1/3 s):
//   each frame, after the frame has drawn: position on the arc from where the box was, over a
//   point 10 m above the middle, to where the place is now; rotation turned as far
//   at the end: the puff, the box sits on the place; outside the house the furniture shows
//   and the box goes
Routine NewDecorItem::PasteFlight(Ref<GameObject> place, Ref<GameObject> trueDecor) {
  Transform& t = transform();
  t.SetParent(&place->transform(), true);
  const Quat from = t.rotation();
  const Quat to = place->transform().rotation();
  const Vec3 start = t.position();
  const Vec3 control = (start + place->transform().position()) * 0.5f + Vec3(0, 10, 0);
  float k = 0;
  while (k < 1) {
    co_await endOfFrame();
    if (!place) co_return;
    const float u = std::clamp(k, 0.f, 1.f);
    const Vec3 a = glm::mix(start, control, u), b = glm::mix(control, place->transform().position(), u);
    t.setPosition(glm::mix(a, b, u));
    t.setRotation(glm::slerp(from, to, u));
    k += Time::deltaTime() * 3.f;
  }
  if (ParticleSystem* fx = FX_Paste.Get()) fx->Play();
  t.setLocalPosition(Vec3(0));
  t.setRotation(to);
  if (isCollideAfterPlaysing)
    if (Collider* c = myCollider.Get()) c->setEnabled(true);
  if (!engine().Get<LevelFlow>().IsInHouseScene()) {
    if (GameObject* d = trueDecor.Get()) d->SetActive(true);
    gameObject().SetActive(false);
  }
}

}  // namespace junk
