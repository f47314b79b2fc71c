// The trunk: the player's frag storage, carried behind the character. It picks up the
// collectable frags the player walks over, flies them onto its stack, hands its whole load
// to a receiver (merchant, cart, trash can, assist car) and, in the later stages, carries
// renovation tiles and decor boxes.
#pragma once
#include <functional>

#include "game/core/upgrade_item.h"
#include "game/storage/frag_storage.h"

namespace junk {

class Collider;

/// Carried cargo that goes back where it came from when the trunk drops it without placing it
/// (a decoration box, game/decoration): it must stay there to be taken again, never be lost.
class ReturnableCargo : public Component {
 public:
  virtual void RePosition() = 0;
};

class Trunk : public AnimatedFragStorage {
 public:
  /// The trunk-full sign; taken from the game coordinator at start when it has one.
  Ref<GameObject> fullPopUp;
  /// The trunk capacity upgrade line (the capacity stays as authored without one).
  Ref<TrunkUpgrade> upgrader;
  /// The container's local position at start (home of the stack).
  Vec3 containerBeackPos{0, 0, 0};
  /// Renovation mode: ground pick-ups are refused, the capacity is doubled.
  bool renovation = false;
  /// FullTrunk_Del listens to the own FullTrunk.
  bool isFullTrunkDelSubs = false;
  /// The attached mini cart storage, filled before the trunk.
  Ref<AnimatedFragStorage> miniCartStorage;
  /// Index of the renovation point group whose slots this trunk may fill (-1: decor boxes).
  int indexPlacing = -1;

  /// After every capacity change by the upgrade line.
  Event<> OnUpgraded;
  /// A renovation tile was laid at this slot position.
  Event<Vec3> OnFragRenovation;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;

  /// The attached mini cart storage (null when none).
  AnimatedFragStorage* MiniCart() const { return miniCartStorage.Get(); }
  /// Frags carried, the mini cart's included.
  int AmountCargoWithMinCart() const;

  /// Takes the frag of `other` (a ground pick-up, or a restored carried frag).
  void OnFragTaken(Collider& other);
  /// Picks up every collectable frag under the trunk (those left while it was busy).
  void TakeAroundFrags();
  void SendToAnotherStorage(FragStorage* storage) override;
  void SendAllToAnotherStorage(FragStorage* storage, ItemSendType sendType) override;
  /// A new capacity from the trunk upgrade line.
  void OnUpgrade(const TrunkUpgradeData& upgradeData);
  /// Enters or leaves renovation mode.
  void StartRenovation(bool isStart);
  /// Takes a decor box's frag; false when 100 or more are carried.
  bool TryTakeDecorBox(Frag* item);
  /// Drops the top decor box at a world position; `callback` runs when it is placed. A box
  /// dropped without being placed (`isPlaysing` false) goes back where it came from.
  void Drop_Decor(const Vec3& movePos, bool isPlaysing, std::function<void()> callback);
  /// Attaches a mini cart storage (in renovation mode it only adds capacity).
  void SetMiniCart(AnimatedFragStorage* storage);
  void SetFragIndex(int index) { indexPlacing = index; }
  int GetPlaycingIndex() const { return indexPlacing; }
  bool GetScraping() const { return renovation; }

  /// Shows the full sign and points the guide arrow at the sell place.
  void FullTrunk_Del();
  void OffFullPopUp_Del(int);
  void OffArrow_Del(int);
  /// Whether dropping frags switches the guide arrow off (a tutorial arrow turns it off).
  void SetArrowOffOnDrop(bool on);
  /// Makes the trunk endless (for test runs only).
  void MaxCargoForTest() { MaxCargo = 2147483647; }

 protected:
  float ArcHeight() const override { return 8.f; }
  float SendEndDelay() const override { return moveDelay + 0.5f; }
  void AfterSend() override { TakeAroundFrags(); }
  Routine AllFragsSendRoutine(FragStorage* storage, ItemSendType sendType) override;

 private:
  void OnEachDropAnimEnded(Frag* frag);
  /// A renovation slot touched the trunk: the top tile is laid on it.
  void FragPlacing(Collider& other);
  /// Flies a laid slot's tile from the stack onto its slot in half a second.
  static Routine PastFragInPoint(Ref<Frag> frag, Vec3 point);
  Routine DropDecor(Vec3 movePos, bool isPlaysing, std::function<void()> callback);
  void SetFullTrunkDel(bool on);

  ScopedConnection fullTrunkDel_;
  ScopedConnection eachDropEnded_;
  ScopedConnection offArrow_;
  ScopedConnection offFullPopUp_;
  ScopedConnection upgradeConn_;
};

}  // namespace junk
