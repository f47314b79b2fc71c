// The trunk's pick-ups, sends, capacity changes and renovation mode.
#include "game/storage/trunk.h"

#include <algorithm>

#include "engine/gfx/mesh_renderer.h"
#include "engine/physics/physics.h"
#include "game/core/actor_control.h"
#include "game/core/pointer_arrows.h"
#include "game/core/layers.h"
#include "game/services/haptic.h"
#include "game/services/sound.h"
#include "game/storage/frag.h"

namespace junk {

// Pick-ups and tile laying are refused while the trunk is busy, so the flag is cleared here; a
// leftover from an interrupted send would block both. The upgrade listener set here lasts until
// OnDisable.
void Trunk::OnEnable() {
  SetBusy(false);
  if (upgrader) upgradeConn_ = upgrader->OnUpgrade.Subscribe([this](const TrunkUpgradeData& d) { OnUpgrade(d); });
}

void Trunk::OnDisable() { upgradeConn_.Disconnect(); }

void Trunk::Start() {
  fullPopUp = engine().Get<ActorControl>().GetFull();
  // The subscription only reports later upgrades, so the capacity already reached is read and
  // applied here by hand.
  if (upgrader) OnUpgrade(upgrader->GetCurrentUpgradeData());
  SetFullTrunkDel(true);
  eachDropEnded_ = EachDropAnimEnded.Subscribe([this](Frag* f) { OnEachDropAnimEnded(f); });
  SetArrowOffOnDrop(true);
  offFullPopUp_ = DropAnimStarted.Subscribe([this](int x) { OffFullPopUp_Del(x); });
  // The home position has to be recorded before StartRenovation first shifts the container, since
  // both the shift and the return are computed from it.
  if (Transform* c = Container()) containerBeackPos = c->localPosition();
}

// Repeated calls with the same value change nothing, so the listener is never connected twice and
// isFullTrunkDelSubs keeps matching the connection.
void Trunk::SetFullTrunkDel(bool on) {
  if (on == isFullTrunkDelSubs) return;
  if (on)
    fullTrunkDel_ = FullTrunk.Subscribe([this] { FullTrunk_Del(); });
  else
    fullTrunkDel_.Disconnect();
  isFullTrunkDelSubs = on;
}

void Trunk::SetArrowOffOnDrop(bool on) {
  if (on == offArrow_.Connected()) return;
  if (on)
    offArrow_ = DropAnimStarted.Subscribe([this](int x) { OffArrow_Del(x); });
  else
    offArrow_.Disconnect();
}

int Trunk::AmountCargoWithMinCart() const {
  return AmountCargo() + (miniCartStorage ? miniCartStorage->AmountCargo() : 0);
}

void Trunk::OnTriggerEnter(Collider& other) {
  if (other.CompareTag(FragTags::kCollect))
    OnFragTaken(other);
  else if (other.CompareTag("FragsPoint"))
    FragPlacing(other);
}

// A frag goes to the mini cart while that has room, otherwise to the trunk, and is left on the
// ground when both are full. In either case it joins the list at once and the flight follows, so
// capacity is used up at pick-up rather than on landing.
void Trunk::OnFragTaken(Collider& other) {
  if (renovation || IsBusy()) return;
  Frag* frag = other.GetComponent<Frag>();
  if (AnimatedFragStorage* mini = miniCartStorage.Get(); mini && !mini->isFull()) {
    // The mini cart is filled before the trunk.
    if (!frag) return;
    frag->OnTake();
    mini->AddFrag(frag);
    mini->FragMoveTo(frag, mini->Container(), mini->GetFragsTopPos(), 0.5f);
    return;
  }
  if (isFull() || !frag) return;
  frag->OnTake();
  AddFrag(frag);
  FragMoveTo(frag, Container(), GetFragsTopPos(), 0.5f);
}

// Tests the box collider's volume, turned with the trunk, and passes each hit through OnFragTaken,
// so the busy, renovation and capacity checks still apply. Without a box collider nothing is
// collected.
void Trunk::TakeAroundFrags() {
  auto* box = GetComponent<BoxCollider>();
  if (!box) return;
  const Quat rot = transform().rotation();
  const Vec3 center = transform().position() + rot * box->center();
  // Collectable frags all sit on their own layer, so the query never sees the rest.
  const auto hits = Physics::OverlapBox(center, box->size() * 0.5f, rot, 1u << GameLayers::kCollectFrag);
  // Taking one frag may affect the others found, so the hits are copied into Refs and each is
  // checked for validity just before use.
  std::vector<Ref<Collider>> found(hits.begin(), hits.end());
  for (auto& c : found)
    if (c.Valid() && c->CompareTag(FragTags::kCollect)) OnFragTaken(*c);
}

void Trunk::SendToAnotherStorage(FragStorage* storage) {
  if (!storage || AmountCargo() == 0) return;
  FragStorage::SendToAnotherStorage(storage);
  if (storage->AmountCargo() == 0) return;
  // The base hand-over appended the frag to the receiver's list, so the last entry there is the
  // one to fly.
  Frag* frag = storage->GetFrag(storage->AmountCargo() - 1);
  FragMoveTo(frag, storage->Container(), storage->GetFragsTopPos(), moveDelay);
}

// With a mini cart holding a, b, c, the reversal gives c, b, a. The base hand-over takes the top
// first, so the trunk receives a, b, c above its own frags. The following hand-over is top first
// again: c, b, a leave, then the trunk's own load.
void Trunk::SendAllToAnotherStorage(FragStorage* storage, ItemSendType sendType) {
  if (!storage) return;
  if (AnimatedFragStorage* mini = miniCartStorage.Get()) {
    // The mini cart's frags join the trunk's list oldest first, without a flight.
    mini->ReverseFrags();
    // Naming FragStorage bypasses any override in the mini cart's class.
    mini->FragStorage::SendAllToAnotherStorage(this, ItemSendType::Instant);
  }
  HandOverAll(storage, sendType);
}

Routine Trunk::AllFragsSendRoutine(FragStorage* storage, ItemSendType sendType) {
  return AnimatedSend(storage, sendType, HandedOver(storage));
}

void Trunk::OnEachDropAnimEnded(Frag* frag) {
  if (frag && frag->transform().parent() == Container()) Sound::Play(SoundMoment::FragLanded);  // not a frag landing at the merchant
  if (!frag || !frag->WillRemoved()) return;
  // A frag of a car that gives no money vanishes as it lands.
  RemoveFrag(frag);
  engine().Destroy(&frag->gameObject());
  // The room it took is free again: a trunk filled up by such frags alone would otherwise
  // stay "full" while empty, refusing every frag with nothing to sell.
  if (isFull() && AmountCargo() < MaxCargo) {
    SetFull(false);
    OffFullPopUp_Del(0);
  }
}

void Trunk::OnUpgrade(const TrunkUpgradeData& upgradeData) {
  MaxCargo = upgradeData.maxCargo;
  // Integer division rounds down: a trunk capacity of 31 gives the mini cart 15.
  if (miniCartStorage) miniCartStorage->MaxCargo = MaxCargo / 2;
  OffFullPopUp_Del(0);
  OffArrow_Del(0);
  SetFull(false);
  // Raised last, so listeners already see the new capacity and the cleared full state.
  OnUpgraded();
}

void Trunk::StartRenovation(bool isStart) {
  renovation = isStart;
  Transform* c = Container();
  if (isStart) {
    // Reaching the capacity with tiles must not show the full sign or point to the sell place, so
    // that listener is off until renovation ends.
    SetFullTrunkDel(false);
    // The tiles are carried in front of the character.
    if (c) c->setLocalPosition(containerBeackPos + Vec3(0, 0, 3.3f));
    MaxCargo = 2 * MaxCargo;
    // The quarter is taken from the doubled value: 30 becomes 60, and with a mini cart 60 + 15 =
    // 75.
    if (miniCartStorage) MaxCargo = MaxCargo + MaxCargo / 4;
    return;
  }
  SetFullTrunkDel(true);
  SetFull(false);
  if (c) c->setLocalPosition(containerBeackPos);
  if (upgrader) MaxCargo = upgrader->GetCurrentUpgradeData().maxCargo;
}

// Lays one carried tile per slot. A slot counts only if it is still open and its parent group has
// the index this trunk is set to fill; anything else is ignored without using up a tile.
void Trunk::FragPlacing(Collider& other) {
  if (IsBusy() || AmountCargo() == 0) return;
  Frag* slot = other.GetComponent<Frag>();
  auto* rend = other.GetComponent<MeshRenderer>();
  if (!slot || !rend || slot->inPlace) return;
  Transform* parent = slot->transform().parent();
  TileSlotGroup* group = parent ? parent->gameObject().GetComponent<TileSlotGroup>() : nullptr;
  if (!group || group->GetIndex() != indexPlacing) return;

  // The slot's own tile takes the place of the carried one: it starts on top of the stack and
  // flies down onto its slot.
  slot->gameObject().setLayer(0);
  // The slot's place is kept before the tile is lifted onto the stack below, because the event and
  // the flight both need it as their goal.
  const Vec3 p = slot->transform().position();
  rend->setEnabled(true);
  slot->inPlace = true;
  other.setEnabled(false);  // filled for good: no more contacts to sort out
  // The carried tile is popped only afterwards and still counts here: with 10 tiles the start lies
  // 10 * 0.04 = 0.4 above the container.
  if (Transform* c = Container())
    slot->transform().setPosition(c->position() + Vec3(0, static_cast<float>(AmountCargo()) * 0.04f, 0));
  if (Frag* carried = PopFrag()) engine().Destroy(&carried->gameObject());
  group->OnSlotFilled(*slot, AmountCargo());
  OnFragRenovation(p);
  // The last tile ends the whole laying run, which listeners learn through the same event as the
  // end of a send.
  if (AmountCargo() == 0) {
    SetBusy(false);
    DropAnimFinished(this);
  }
  slot->StartRoutine(PastFragInPoint(slot, p));
}

// Follows a quadratic curve from two nested mixes. The control point is 10 above the midpoint, so
// at u = 0.5 the tile is 5 above it. With t growing by 2 per second the flight takes half a
// second.
Routine Trunk::PastFragInPoint(Ref<Frag> frag, Vec3 point) {
  if (!frag) co_return;
  const Vec3 start = frag->transform().position();
  const Vec3 control = (start + point) * 0.5f + Vec3(0, 10, 0);
  float t = 0;
  co_await endOfFrame();
  while (frag && t < 1) {
    const float u = std::clamp(t, 0.f, 1.f);
    const Vec3 a = glm::mix(start, control, u), b = glm::mix(control, point, u);
    frag->transform().setPosition(glm::mix(a, b, u));
    t += 2.f * Time::deltaTime();
    co_await endOfFrame();
  }
  if (!frag) co_return;
  // The loop ends once t reaches 1 without drawing that point, so the exact slot position is set
  // here.
  frag->transform().setPosition(point);
  frag->UseParticle();
  Haptic::HapticWithInterval(HapticFeedback::Light, 0.1f);
}

bool Trunk::TryTakeDecorBox(Frag* item) {
  if (!item || AmountCargo() >= 100) return false;
  indexPlacing = -1;
  AddFrag(item);
  // AddFrag has already counted this box, hence the minus one: the first box goes to height 0, the
  // third to 2 * 0.9 = 1.8.
  FragMoveTo(item, Container(), Vec3(0, static_cast<float>(AmountCargo() - 1) * 0.9f, 0), moveDelay);
  item->transform().setLocalEulerAngles(Vec3(0, static_cast<float>(Random::Range(-10, 10)), 0));
  return true;
}

void Trunk::Drop_Decor(const Vec3& movePos, bool isPlaysing, std::function<void()> callback) {
  if (AmountCargo() == 0) return;
  StartRoutine(DropDecor(movePos, isPlaysing, std::move(callback)));
}

// The box leaves the list before its flight, so the count below covers only what is still carried.
// The callback runs for placed boxes only.
Routine Trunk::DropDecor(Vec3 movePos, bool isPlaysing, std::function<void()> callback) {
  Ref<Frag> frag = PopFrag();
  FragMoveTo(frag.Get(), nullptr, movePos, 0.15f);
  co_await wait(0.15f);
  if (AmountCargo() == 0) OnDropFinish();
  co_await endOfFrame();
  if (isPlaysing) {
    if (frag) engine().Destroy(&frag->gameObject());
    if (callback) callback();
    co_return;
  }
  if (frag)
    if (auto* cargo = frag->GetComponent<ReturnableCargo>()) cargo->RePosition();
}

void Trunk::SetMiniCart(AnimatedFragStorage* storage) {
  if (!storage) return;
  if (renovation) {
    // No storage is attached in this mode; half the current capacity is added instead, for example
    // 60 becomes 90.
    MaxCargo = MaxCargo + MaxCargo / 2;
  } else {
    miniCartStorage = storage;
    storage->MaxCargo = MaxCargo / 2;
  }
  storage->Activate();
  OffFullPopUp_Del(0);
  OffArrow_Del(0);
}

void Trunk::FullTrunk_Del() {
  if (fullPopUp) fullPopUp->SetActive(true);
  engine().Get<PointerArrows>().ArrowShowSellPos();
}

void Trunk::OffFullPopUp_Del(int) {
  if (fullPopUp) fullPopUp->SetActive(false);
}

void Trunk::OffArrow_Del(int) {
  engine().Get<PointerArrows>().ArrowOff();
}

}  // namespace junk
