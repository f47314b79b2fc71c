// The assist car's frag storage: while the car is driven it holds the trunk's whole load with
// a capacity taken from the trunk's, picks up the collectable frags the car drives over, sells
// at the merchant like the trunk and gives everything back to the trunk when the ride ends.
#pragma once
#include "game/storage/frag_storage.h"

namespace junk {

class Collider;

class ScrapeCarStorage : public AnimatedFragStorage {
 public:
  /// The trunk-full sign, taken from the actor control when the car is taken.
  Ref<GameObject> fullPopUp;

  /// The player gets in: the capacity becomes `otherStorage`'s x `multiplyCargo` (truncated)
  /// and its whole load (a mini cart's included) moves in at once.
  void TakeFromOtherStorage(FragStorage* otherStorage, float multiplyCargo);
  /// The ride is over: every frag goes back to `otherStorage` at once, top first.
  void GiveToOtherStorage(FragStorage* otherStorage);
  void SendAllToAnotherStorage(FragStorage* storage, ItemSendType sendType) override;
  /// Shows the full sign and points the guide arrow at the sell place.
  void FullTrunk_Del();

  /// Takes the frag of `other` when it is a collectable one and there is room.
  void OnFragTaken(Collider& other);
  void OnTriggerEnter(Collider& other) override;

 protected:
  Routine AllFragsSendRoutine(FragStorage* storage, ItemSendType sendType) override;
  void OnSendStarted() override;

 private:
  void OnEachDropAnimEnded(Frag* frag);

  ScopedConnection fullTrunkDel_;
  ScopedConnection eachDropEnded_;
};

}  // namespace junk
