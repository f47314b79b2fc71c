// The carts' storages: the cart's paced send and the mini cart's landings.
#include "game/storage/cart_storage.h"

#include <algorithm>

#include "game/storage/frag.h"

namespace junk {

void CartStorage::SendAllToAnotherStorage(FragStorage* storage, ItemSendType sendType) {
  if (!storage) return;
  sentCount_ = AmountCargo();
  FragStorage::SendAllToAnotherStorage(storage, sendType);
  StartRoutine(AllFragsSendRoutine(storage, sendType));
}

Routine CartStorage::AllFragsSendRoutine(FragStorage* storage, ItemSendType sendType) {
  // Only this send's frags fly; whatever the receiver held before stays where it is.
  std::vector<Ref<Frag>> work;
  const auto& list = storage->GetFrags();
  const size_t n = std::min(list.size(), static_cast<size_t>(sentCount_));
  work.assign(list.end() - static_cast<std::ptrdiff_t>(n), list.end());
  // Every frag flies, even when asked to be placed at once.
  if (sendType == ItemSendType::InstantNoAnim) sendType = ItemSendType::Instant;
  return AnimatedSend(storage, sendType, std::move(work));
}

void MiniCartStorage::Activate() {
  if (eachDropEnded_.Connected()) return;
  eachDropEnded_ = EachDropAnimEnded.Subscribe([this](Frag* f) { OnEachDropAnimEnded(f); });
}

void MiniCartStorage::FragMoveTo(Frag* frag, float moveSpeed) {
  AnimatedFragStorage::FragMoveTo(frag, Container(), GetFragsTopPos(), moveSpeed);
}

void MiniCartStorage::OnEachDropAnimEnded(Frag* frag) {
  if (!frag || !frag->WillRemoved()) return;
  RemoveFrag(frag);
  engine().Destroy(&frag->gameObject());
}

}  // namespace junk
