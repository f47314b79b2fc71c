// Frag storages: ordered stacks of frags in a container node (the trunk, carts, the assist
// car, the merchant, the trash can), the hand-over of frags between them and the events that
// drive selling, zones and the HUD.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "game/core/actor.h"

namespace junk {

class Frag;

/// The ordered frag container. The list only refers to frags; the scene owns them. Frags
/// whose flight has started are children of `container`.
class FragStorage : public Component {
 public:
  /// How the frags of a whole-load send travel.
  enum class ItemSendType : int32_t {
    Instant = 0,        ///< every frag starts its flight in the same frame
    Sequental = 1,      ///< `countInStep` frags start, then a 0.06 s pause, repeated
    InstantNoAnim = 2,  ///< every frag is placed on the receiver's stack at once
  };

  /// Node under which stored frags are stacked (authored).
  Ref<GameObject> container;
  /// Vertical step of the stack.
  float fragHeight = 0.04f;
  /// Capacity. Nothing stops AddFrag beyond it; `FullTrunk` fires when it is reached exactly.
  int32_t MaxCargo = 30;

  /// A send began; argument = number of frags sent.
  Event<int> DropAnimStarted;
  /// One flight started by this storage has landed (or a frag was placed without one).
  Event<Frag*> EachDropAnimEnded;
  /// A send (or a tile-laying or decor drop run) has ended.
  Event<FragStorage*> DropAnimFinished;
  /// The list just reached MaxCargo.
  Event<> FullTrunk;
  Event<Frag*> ItemAdded;
  Event<Frag*> ItemRemoved;
  Event<Frag*> ItemSent;

  /// The stacking node, or null when none is set.
  Transform* Container() const { return container ? &container->transform() : nullptr; }
  int AmountCargo() const { return static_cast<int>(myFrags.size()); }
  bool IsBusy() const { return isBusy_; }
  bool isFull() const { return isFull_; }

  /// Local position in `container` for the next frag: children already there count, so frags
  /// still flying in are counted too.
  virtual Vec3 GetFragsTopPos() const;
  /// Appends a frag (ignores null); raises ItemAdded, and FullTrunk on reaching MaxCargo.
  virtual void AddFrag(Frag* frag);
  virtual void AddFrag(const std::vector<Frag*>& frags);
  /// Removes and returns the top frag (null when empty).
  virtual Frag* PopFrag();
  /// Removes every frag, in order, raising ItemRemoved for each.
  virtual std::vector<Frag*> PopFrags();
  /// Removes the first occurrence of `frag`; ItemRemoved is raised even when it was absent.
  virtual void RemoveFrag(Frag* frag);
  /// Destroys the first AmountCargo children of the container and empties the list silently.
  virtual void RemoveItems();
  /// Hands the top frag to `storage` (bookkeeping only here).
  virtual void SendToAnotherStorage(FragStorage* storage);
  /// Hands every frag to `storage` (top first), then becomes busy and raises DropAnimStarted.
  /// Animating storages then fly the frags and end the busy state.
  virtual void SendAllToAnotherStorage(FragStorage* storage, ItemSendType sendType);

  /// The frag at `index`, or null out of range (or when it has been destroyed).
  Frag* GetFrag(int index) const;
  /// Turns the stack upside down (the mini cart hands its oldest frag over first).
  void ReverseFrags();
  /// The live list, oldest first; the last entry is the top.
  const std::vector<Ref<Frag>>& GetFrags() const { return myFrags; }

  // Raisers for storages whose drop is driven from outside.
  void OnDropStart(int count);
  void OnItemDrop(Frag* frag);
  void OnDropFinish();

 protected:
  /// The flying part of a whole-load send; the base has none and stays busy.
  virtual Routine AllFragsSendRoutine(FragStorage* storage, ItemSendType sendType);
  void OnFullTrunk();
  void SetBusy(bool b) { isBusy_ = b; }
  void SetFull(bool f) { isFull_ = f; }

  std::vector<Ref<Frag>> myFrags;

 private:
  bool isBusy_ = false;
  bool isFull_ = false;
};

/// A storage that flies frags along arcs: the trunk, the carts, the mini cart and the
/// assist car's storage share these routines.
class AnimatedFragStorage : public FragStorage {
 public:
  /// Flight duration of sends (shortened by the speed-up of long sends).
  float moveDelay = 0.35f;
  /// Frags per batch in sends.
  int countInStep = 1;

  /// Starts a flight of `frag` to `pos` inside `target` (or to a world position when
  /// `target` is null) lasting `moveSpeed` seconds; EachDropAnimEnded of this storage fires
  /// on landing.
  RoutineHandle FragMoveTo(Frag* frag, Transform* target, const Vec3& pos, float moveSpeed);
  /// Shows a storage that appears when attached (the mini cart); others do nothing.
  virtual void Activate() {}

 protected:
  /// Height of the arc's control point above the midpoint.
  virtual float ArcHeight() const { return 5.f; }
  /// Waited after the last batch of a send before the busy state ends.
  virtual float SendEndDelay() const { return moveDelay; }
  /// Work after a send has ended.
  virtual void AfterSend() {}
  /// Extra work in the first step of a send.
  virtual void OnSendStarted() {}

  /// The animated send over `work` (in flight order) to `storage`.
  Routine AnimatedSend(FragStorage* storage, ItemSendType sendType, std::vector<Ref<Frag>> work);
  /// Hands the whole load to `storage` and starts the flying part of the send.
  void HandOverAll(FragStorage* storage, ItemSendType sendType);
  /// The frags the last HandOverAll gave `storage`: the end of its list, so whatever the
  /// receiver held before stays put.
  std::vector<Ref<Frag>> HandedOver(FragStorage* storage) const;
  /// Long sends speed up after a second: more frags per batch, shorter flights.
  Routine SpeedUpDropProcess();
  Routine FragMoveToRoutine(Ref<Frag> frag, Transform* target, Vec3 pos, float moveSpeed);

 private:
  int sentCount_ = 0;  // frags handed over by the current whole-load send
};


}  // namespace junk
