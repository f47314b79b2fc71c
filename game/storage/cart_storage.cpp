// The carts' storages: the cart's paced send and the mini cart's landings.
#include "game/storage/cart_storage.h"

#include <algorithm>

#include "game/storage/frag.h"

namespace junk {

void CartStorage::SendAllToAnotherStorage(FragStorage* storage, ItemSendType sendType) {
  if (!storage) return;
  HandOverAll(storage, sendType);
}

Routine CartStorage::AllFragsSendRoutine(FragStorage* storage, ItemSendType sendType) {
  // Every frag flies, even when asked to be placed at once.
  if (sendType == ItemSendType::InstantNoAnim) sendType = ItemSendType::Instant;
  return AnimatedSend(storage, sendType, HandedOver(storage));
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
