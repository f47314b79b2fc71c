// The assist car's storage: taking over the trunk's load, its own pick-ups and its sends.
#include "game/vehicles/scrape_car_storage.h"

#include "engine/physics/physics.h"
#include "game/core/actor_control.h"
#include "game/core/pointer_arrows.h"
#include "game/storage/frag.h"

namespace junk {

void ScrapeCarStorage::TakeFromOtherStorage(FragStorage* otherStorage, float multiplyCargo) {
  if (!otherStorage) return;
  // The fraction is cut off: 25 with a multiplier of 1.5 gives 37. The capacity is set before the
  // load is moved in, so the transfer meets the new limit.
  MaxCargo = static_cast<int32_t>(static_cast<float>(otherStorage->MaxCargo) * multiplyCargo);
  fullPopUp = engine().Get<ActorControl>().GetFull();
  fullTrunkDel_ = FullTrunk.Subscribe([this] { FullTrunk_Del(); });
  eachDropEnded_ = EachDropAnimEnded.Subscribe([this](Frag* f) { OnEachDropAnimEnded(f); });
  otherStorage->SendAllToAnotherStorage(this, ItemSendType::InstantNoAnim);
  // A load that already fills the bed shows the popup and the sell arrow straight away, without
  // waiting for a pick-up.
  if (AmountCargo() >= MaxCargo) {
    SetFull(true);
    FullTrunk_Del();
  }
}

void ScrapeCarStorage::GiveToOtherStorage(FragStorage* otherStorage) {
  // Disconnected first, so that handing the load back cannot set off this car's full or landing
  // handlers. Without a target the load stays here.
  fullTrunkDel_.Disconnect();
  eachDropEnded_.Disconnect();
  if (!otherStorage) return;
  SendAllToAnotherStorage(otherStorage, ItemSendType::InstantNoAnim);
}

void ScrapeCarStorage::SendAllToAnotherStorage(FragStorage* storage, ItemSendType sendType) {
  if (!storage) return;
  HandOverAll(storage, sendType);
}

Routine ScrapeCarStorage::AllFragsSendRoutine(FragStorage* storage, ItemSendType sendType) {
  return AnimatedSend(storage, sendType, HandedOver(storage));
}

// Takes down what FullTrunk_Del put up, since the bed is now being emptied.
void ScrapeCarStorage::OnSendStarted() {
  if (fullPopUp) fullPopUp->SetActive(false);
  engine().Get<PointerArrows>().ArrowOff();
}

void ScrapeCarStorage::FullTrunk_Del() {
  if (fullPopUp) fullPopUp->SetActive(true);
  engine().Get<PointerArrows>().ArrowShowSellPos();
}

void ScrapeCarStorage::OnTriggerEnter(Collider& other) {
  if (other.CompareTag(FragTags::kCollect)) OnFragTaken(other);
}

void ScrapeCarStorage::OnFragTaken(Collider& other) {
  // A refused frag is left untouched, so a later contact can still pick it up.
  if (IsBusy() || isFull()) return;
  Frag* frag = other.GetComponent<Frag>();
  if (!frag) return;
  frag->OnTake();
  AddFrag(frag);
  FragMoveTo(frag, Container(), GetFragsTopPos(), 0.5f);
}

void ScrapeCarStorage::OnEachDropAnimEnded(Frag* frag) {
  // A frag of a car that gives no money vanishes as it lands.
  if (!frag || !frag->WillRemoved() || frag->transform().parent() != Container()) return;
  // Taken out of the storage before it is destroyed, so the count below no longer includes it: at
  // a capacity of 37, going from 37 to 36 clears the full state.
  RemoveFrag(frag);
  engine().Destroy(&frag->gameObject());
  if (isFull() && AmountCargo() < MaxCargo) SetFull(false);
}

}  // namespace junk
