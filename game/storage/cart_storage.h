// The storages of the two carts: the cart that drives a load to the merchant, and the mini
// cart trailing the trunk, which takes frags before the trunk does.
#pragma once
#include "game/storage/frag_storage.h"

namespace junk {

/// The load bed of a cart. It takes a whole load from the trunk and hands it on to the merchant
/// with the usual paced flights.
class CartStorage : public AnimatedFragStorage {
 public:
  CartStorage() {
    moveDelay = 0.35f;
    countInStep = 1;
  }
  void SendAllToAnotherStorage(FragStorage* storage, ItemSendType sendType) override;

 protected:
  Routine AllFragsSendRoutine(FragStorage* storage, ItemSendType sendType) override;

 private:
};

/// The mini cart's bed. The trunk fills it first and empties it into itself when it sells.
class MiniCartStorage : public AnimatedFragStorage {
 public:
  /// Starts listening to its own landings (a frag that gives no money vanishes as it lands).
  void Activate() override;
  /// Flies `frag` onto this stack (arc height 5) over `moveSpeed` seconds.
  void FragMoveTo(Frag* frag, float moveSpeed);

 private:
  void OnEachDropAnimEnded(Frag* frag);
  ScopedConnection eachDropEnded_;
};

}  // namespace junk
