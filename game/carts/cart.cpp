// The cart's offer, hand-over and trip to the merchant; the mini cart's activation and
// following.
#include "game/carts/cart.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "game/core/level_flow.h"
#include "game/core/localized_text.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/economy/merchant.h"
#include "game/player/player.h"
#include "game/services/ads.h"
#include "game/services/analytics.h"
#include "game/storage/trunk.h"
#include "game/ui/upgrade_buttons.h"

namespace junk {

namespace {
// How far short of the merchant a cart stops, and its driving pace.
constexpr float kStopShort = 4.f;
constexpr float kSecondsPerUnit = 0.1f;
constexpr float kTurn = 0.8f;

IGameActor* ActorOf(Collider& other) { return other.gameObject().GetComponentInParent<IGameActor>(); }

RVBoosterUI* HudOffer(Engine& e) { return e.FindObjectOfType<RVBoosterUI>(true); }

/// Words the shared booster offer while a cart offers itself, and gives them back after.
void LabelOffer(RVBoosterUI& offer, const char* id) {
  RectTransform* panel = offer.panel.Get();
  Text* label = panel ? panel->gameObject().GetComponentInChildren<Text>(true) : nullptr;
  if (label) Localize(label, id);
}
}  // namespace

void CartActivator::Activate() {
  if (Animator* a = anim.Get()) {
    a->Play("Activate");
    return;
  }
  Tweens::PunchScale(transform(), Vec3(0.15f, 0.25f, 0.15f), 0.5f, 6, 0.5f).SetTarget(this);
}

// Cart ---------------------------------------------------------------------------------------------

FragStorage* Cart::Storage() const { return storage.Get(); }

Cart::Leg Cart::TripLeg(const Vec3& from, const Vec3& destination) {
  const float dist = glm::length(destination - from);
  if (dist <= kStopShort) return {from, 0.f};
  const Vec3 stop = destination + (from - destination) / dist * kStopShort;
  return {stop, glm::length(stop - from) * kSecondsPerUnit};
}

void Cart::Start() {
  if (Collider* body = cartCollider.Get()) body->setEnabled(false);
  if (Merchant* m = engine().FindObjectOfType<Merchant>()) destination = m->transform().position();
  defRotation = transform().rotation();
  defPosition = transform().position();
  if (!popUp) popUp = HudOffer(engine());
  hideConn_ = engine().Get<LevelFlow>().RenovationStarted.Subscribe([this] { Hide(); });
  if (!freetUse) OnActivate();
}

void Cart::OnDestroy() {
  // Connections end with the members; an offer still bound to this cart is let go.
  offerConn_.Disconnect();
}

void Cart::OnActivate() {
  if (isActive) return;
  Activated();
  removeSaveConn_ = engine().Get<LevelFlow>().RenovationStarted.Subscribe([this] { RemoveSaveDate(); });
  const auto key = keys::CartTaken.Of(ID);
  if (freetUse && !key.Has()) engine().Get<Analytics>().TutorDuration("First_cart");
  key.Set(0);
  if (CartActivator* a = cartActivator.Get()) a->Activate();
  HideOffer();
  isActive = true;
  if (Collider* body = cartCollider.Get()) body->setEnabled(true);
  if (Collider* zone = trigger.Get()) {
    // Off for a moment, so a player already standing in the zone is seen entering it again.
    zone->setEnabled(false);
    Ref<Collider> z = zone;
    Tweens::DelayedCall(0.1f, [z] {
      if (z) z->setEnabled(true);
    }).SetTarget(this);
  }
}

void Cart::OnTriggerEnter(Collider& other) {
  IGameActor* actor = ActorOf(other);
  if (!actor) return;
  if (!isActive) {
    ++actorCollidersInZone_;
    ShowOffer();
    return;
  }
  // The cart's body touching the actor reports here too: only the open zone takes a load.
  Collider* zone = trigger.Get();
  if (onTrip_ || (zone && !zone->enabled())) return;
  FragStorage* from = actor->Storage();
  CartStorage* bed = storage.Get();
  if (!from || !bed || from->IsBusy()) return;
  const auto* trunk = dynamic_cast<const Trunk*>(from);
  const int load = trunk ? trunk->AmountCargoWithMinCart() : from->AmountCargo();
  if (load <= 0) return;
  if (zone) zone->setEnabled(false);
  onTrip_ = true;
  dropConn_ = from->DropAnimFinished.Subscribe([this](FragStorage* s) { OnStorageDropFinish(s); });
  from->SendAllToAnotherStorage(bed, FragStorage::ItemSendType::Sequental);
}

void Cart::OnTriggerExit(Collider& other) {
  // The player brings several colliders (body, push sphere, trunk) and turning round can swing
  // the trunk back in after the body has left: the offer goes with the last of them.
  if (isActive || !ActorOf(other)) return;
  actorCollidersInZone_ = std::max(0, actorCollidersInZone_ - 1);
  if (actorCollidersInZone_ == 0) HideOffer();
}

void Cart::ShowOffer() {
  RVBoosterUI* offer = popUp.Get();
  if (!offer) return;
  offerConn_ = offer->AddBtnListener([this] { OfferTapped(); });
  LabelOffer(*offer, "hud.cart.offer");
  offer->Show();
}

void Cart::HideOffer() {
  const bool offered = offerConn_.Connected();
  offerConn_.Disconnect();
  RVBoosterUI* offer = popUp.Get();
  if (!offer) return;
  offer->Hide();
  if (offered) LabelOffer(*offer, "hud.booster");
}

void Cart::OfferTapped() {
  // The tutorial cart comes free the first time; after that it costs a rewarded video.
  if (!keys::CartTaken.Of(ID).Has()) {
    OnActivate();
    return;
  }
  Ref<Cart> self = this;
  if (!Ads::ShowReward([self] {
        if (self) self->OnActivate();
      }))
    Log::Info("Cart: no rewarded video to offer");
}

void Cart::OnStorageDropFinish(FragStorage* /*from*/) {
  dropConn_.Disconnect();
  StartRoutine(GoToSellFrags());
}

// The trip, for a cart 10 units from the merchant (stop 4 short: 6 units, 0.6 s each way):
//   0.0  load handed over          0.2  turns toward the merchant (0.8 s)
//   0.9  drives off                1.5  at the merchant: its body enters the sell place and
//                                       the load flies onto the table
//   2.5  drives back               3.1  home; turns back (0.8 s), the zone opens again
Routine Cart::GoToSellFrags() {
  if (RunStats* stats = engine().Find<RunStats>()) ++stats->cartTrips;
  co_await wait(0.2f);
  Transform& t = transform();
  Vec3 look = destination - defPosition;
  look.y = 0;
  const Quat facing = glm::length(look) > 1e-5f ? LookRotation(glm::normalize(look)) : defRotation;
  t.setRotation(defRotation);
  Tweens::RotateQuaternion(t, facing, kTurn).SetTarget(this);
  const Leg leg = TripLeg(defPosition, destination);
  Tweens::Move(t, leg.stop, leg.duration).SetDelay(0.7f).SetEase(Ease::InOutQuad).SetTarget(this);
  co_await wait(leg.duration + 1.7f);
  Ref<Cart> self = this;
  Tweens::Move(t, defPosition, leg.duration)
      .SetEase(Ease::InOutQuad)
      .OnComplete([self] {
        if (self) Tweens::RotateQuaternion(self->transform(), self->defRotation, kTurn).SetTarget(self.Get());
      })
      .SetTarget(this);
  co_await wait(leg.duration);
  onTrip_ = false;
  if (Collider* zone = trigger.Get()) zone->setEnabled(true);
}

void Cart::Hide() {
  Transform* parent = transform().parent();
  GameObject& go = parent ? parent->gameObject() : gameObject();
  go.SetActive(false);
}

void Cart::RemoveSaveDate() {
  if (!isActive) return;
  keys::CartTaken.Of(ID).Delete();
  removeSaveConn_.Disconnect();
}

// Mini cart ----------------------------------------------------------------------------------------

FragStorage* MiniCart::Storage() const { return storage.Get(); }

void MiniCart::Start() {
  if (Player* p = engine().FindObjectOfType<Player>()) trunk = p->trunk;
  if (!popUp) popUp = HudOffer(engine());
  OnActivate();
  moving = &MiniCart::MoveInBack;
  renovationConn_ = engine().Get<LevelFlow>().RenovationStarted.Subscribe([this] { OnRenovationState(); });
}

void MiniCart::OnActivate() {
  Log::Info("Activate");
  removeSaveConn_ = engine().Get<LevelFlow>().FinishedLevel.Subscribe([this] { RemoveSaveDate(); });
  if (freetUse && !keys::MiniCartTaken.Has()) engine().Get<Analytics>().TutorDuration("First_trailer");
  keys::MiniCartTaken.Set(0);
  if (CartActivator* a = cartActivator.Get()) a->Activate();
  if (RVBoosterUI* offer = popUp.Get()) offer->Hide();
  if (Collider* zone = trigger.Get()) zone->setEnabled(false);
  if (GameObject* zone = sellZone.Get()) zone->SetActive(false);
  Ref<MiniCart> self = this;
  Tweens::DelayedCall(1.f, [self] {
    if (self) self->Follow();
  }).SetTarget(this);
}

void MiniCart::Follow() {
  Trunk* t = trunk.Get();
  if (!t) {
    Log::Warn("MiniCart: no trunk to follow");
    return;
  }
  target = &t->gameObject();
  t->SetMiniCart(storage.Get());
  Activated();
  if (engine().Get<LevelFlow>().GetLevelStage() == LevelStage::Renovation)
    if (GameObject* m = model.Get()) m->SetActive(false);
}

void MiniCart::Update() {
  if (target) (this->*moving)();
}

void MiniCart::MoveInBack() {
  GameObject* g = target.Get();
  if (!g) return;
  const Vec3 to = g->transform().position();
  Vec3 dir = transform().position() - to;
  const float len = glm::length(dir);
  dir = len < 0.00001f ? Vec3(0, 0, 0) : dir / len;
  transform().setPosition(to + dir * targetDist);
  transform().LookAt(to, Vec3s::up);
}

void MiniCart::MoveInFront() {
  GameObject* g = target.Get();
  if (!g) return;
  const Vec3 to = g->transform().position();
  transform().setPosition(to + g->transform().forward() * 2.f);
  transform().LookAt(to, Vec3s::up);
}

void MiniCart::OnRenovationState() {
  moving = &MiniCart::MoveInFront;
  if (IsCartActivated())
    if (GameObject* m = model.Get()) m->SetActive(false);
}

void MiniCart::OnTriggerEnter(Collider& other) {
  Player* p = other.gameObject().GetComponentInParent<Player>();
  if (!p) return;
  trunk = p->trunk;
  if (RVBoosterUI* offer = popUp.Get()) offer->Show();
}

void MiniCart::OnTriggerExit(Collider& other) {
  if (!other.gameObject().GetComponentInParent<Player>()) return;
  if (RVBoosterUI* offer = popUp.Get()) offer->Hide();
}

void MiniCart::RemoveSaveDate() {
  if (!IsCartActivated()) return;
  keys::MiniCartTaken.Delete();
  removeSaveConn_.Disconnect();
}

}  // namespace junk
